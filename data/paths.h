#pragma once

#include <QString>
#include <QStringList>

namespace dv {

class Engine;

// The folders of one installation, derived from the table locations: the program folder is the
// location "diploma" without its last six characters (the data folder name), and the stock folder
// name is the last six characters of location "data".
struct Paths {
    QString program;   // ends with a slash
    QString dataName;  // "adatok" or the chosen six-character folder
    QString stockName;
    QString preis;     // the folder of location "preis"

    static Paths fromLocations(const QString& diploma, const QString& data, const QString& preis);

    QString data() const { return program + dataName; }
    QString stock() const { return program + stockName; }
    QString sub(const QString& folder) const { return program + folder; }
    QString file(const QString& folder, const QString& name) const { return program + folder + QLatin1Char('/') + name; }
};

// The table locations of the per-user configuration (locations.ini in the daverev configuration folder).
class Locations {
public:
    static QString configFile();
    static QString defaultProgramFolder();

    // Reads the file; false when it is missing or names no "diploma" location.
    bool load();
    void save() const;

    QString diploma;
    QString preis;
    QString data;
    // The PostgreSQL server holding the shared tables (a libpq connection URI without a password), or
    // empty for a single seat on files.
    QString server;
    // The seat's number on that server ([server] seat=N): its own tables live there in its own schemas.
    // 0 on files, and for a seat that joined before seats had numbers (its own tables stay files).
    int seat = 0;

    // Locations of a program folder laid out as the installation lays it out.
    static Locations forProgramFolder(const QString& programFolder, const QString& dataName = QStringLiteral("adatok"));
    Paths paths() const;
    // Points the engine at the locations. Before any table is read, what a killed process left half done
    // in the installation is completed or undone (ReplaceJournal::recover); returns one line per
    // recovery, for the user.
    QStringList applyTo(Engine& engine) const;
};

} // namespace dv
