#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFile;

namespace dv {
class ReplaceJournal;
}

namespace dv {

// Copies files so that no destination is ever half-written: every copy is first written in full to a
// hidden temporary file beside its destination and synced, and only commit() renames the staged files
// into place. A process killed or a disk that fills up while staging leaves every destination as it was;
// the temporary files of an interrupted run are overwritten by the next one.
//
// With a journal folder (the program folder) the renames of commit() happen all or none across a kill:
// see ReplaceJournal.
//
// The sources stay open until commit() (or destruction), so the locks that the table engine holds on
// them while a backup reads them are not dropped early (closing any descriptor of a file releases the
// process's POSIX locks on it).
class BackupCopier {
public:
    BackupCopier();
    // Journaled in `journalFolder`; `intent` names the operation in the report of a recovery.
    BackupCopier(const QString& journalFolder, const QString& intent);
    ~BackupCopier(); // removes staged files that were not committed
    BackupCopier(const BackupCopier&) = delete;
    BackupCopier& operator=(const BackupCopier&) = delete;

    // Stages one copy. False, with nothing staged, when the source cannot be read or the temporary file
    // cannot be written in full.
    bool stage(const QString& from, const QString& to);
    // Stages every file below a folder, keeping its subfolders; returns how many failed. A missing
    // source folder stages nothing.
    int stageFolder(const QString& from, const QString& to);

    // Renames every staged file into place; returns the destinations that could not be replaced.
    QStringList commit();
    // Drops every staged file.
    void discard();

    int stagedCount() const { return int(m_staged.size()); }
    // Told the size of every piece written while staging (for a progress bar).
    void setCopied(std::function<void(qint64 bytes)> copied) { m_copied = std::move(copied); }

    // The hidden file in which a copy to `to` is staged.
    static QString tempPathFor(const QString& to);

private:
    struct Staged {
        QString temp;
        QString target;
    };
    QList<Staged> m_staged;
    std::unique_ptr<ReplaceJournal> m_journal;
    QList<std::shared_ptr<QFile>> m_sources;
    std::function<void(qint64)> m_copied;
};

} // namespace dv
