#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace dv::crash {

// What a temporary installation holds after a run: every table file opened through the engine (as the
// program's next start would, which also plays back a journal left by a killed process), checked with
// SQLite's integrity check, and reduced to a digest of its schema and rows; every file of the backup
// folder reduced to a digest of its bytes. Two states compare equal when every digest does.
class InstallationState {
public:
    // Table files are the *.db files below `programFolder`; temporary files of an interrupted operation
    // (names starting with '~' or '.') are listed as leftovers, not compared.
    static InstallationState read(const QString& programFolder, const QString& backupFolder);

    QMap<QString, QByteArray> digests; // "adatok/arlista.db", "backup/rendeles.db" ... (lower case)
    QStringList problems;              // tables that do not open or fail the integrity check
    QStringList leftovers;

    bool sameAs(const InstallationState& other) const { return digests == other.digests; }
    // The keys whose digest differs from `other` (present in only one of them too).
    QStringList differences(const InstallationState& other) const;
};

} // namespace dv::crash
