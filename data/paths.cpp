/*
 * Turns the per-user location settings into folders and engine locations. folderText normalizes a
 * path so that the suffix arithmetic in fromLocations can rely on it. Locations loads and saves
 * the INI file. applyTo first repairs what killed processes left behind, through journal recovery
 * and removal of leftover staging copies, and only then sets up conversion, locations, server and
 * seat.
 */
#include "data/paths.h"

#include "data/replacejournal.h"

#include "data/engine/engine.h"
#include "data/paradoxconversion.h"
#include "data/engine/filereplace.h"
#include "data/tables.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace dv {

static QString folderText(const QString& path)
{
    QString p = QDir::cleanPath(QDir::fromNativeSeparators(path));
    // A lone "/" is kept; any other path loses its trailing slashes, so right(6) takes the folder
    // name itself.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

Paths Paths::fromLocations(const QString& diploma, const QString& data, const QString& preis)
{
    Paths p;
    const QString d = folderText(diploma);
    // For "/opt/dv/adatok" (14 characters) program becomes "/opt/dv/" and dataName "adatok". For a
    // path shorter than six characters, max gives 0, so program is empty and then becomes "/".
    p.program = d.left(std::max<qsizetype>(0, d.size() - 6));
    if (!p.program.endsWith(QLatin1Char('/')))
        p.program += QLatin1Char('/');
    p.dataName = d.right(6);
    // With no data location, stockName equals dataName.
    const QString s = folderText(data.isEmpty() ? diploma : data);
    p.stockName = s.right(6);
    // An empty preis gives program + "preis", for example "/opt/dv/preis".
    p.preis = preis.isEmpty() ? p.program + QStringLiteral("preis") : folderText(preis);
    return p;
}

QString Locations::configFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/daverev/locations.ini");
}

QString Locations::defaultProgramFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/daverev");
}

bool Locations::load()
{
    if (!QFileInfo::exists(configFile()))
        return false;
    QSettings s(configFile(), QSettings::IniFormat);
    diploma = s.value(QStringLiteral("diploma/path")).toString();
    preis = s.value(QStringLiteral("preis/path")).toString();
    data = s.value(QStringLiteral("data/path")).toString();
    server = s.value(QStringLiteral("server/uri")).toString();
    // The seat is read only when a server is set; otherwise it stays 0.
    seat = server.isEmpty() ? 0 : s.value(QStringLiteral("server/seat")).toInt();
    // A file with no diploma path still fills the other fields, but it counts as not loaded.
    return !diploma.isEmpty();
}

void Locations::save() const
{
    QDir().mkpath(QFileInfo(configFile()).absolutePath());
    QSettings s(configFile(), QSettings::IniFormat);
    s.setValue(QStringLiteral("diploma/path"), diploma);
    s.setValue(QStringLiteral("preis/path"), preis);
    s.setValue(QStringLiteral("data/path"), data);
    // An empty server removes the whole group, so no old seat number is left behind.
    if (server.isEmpty())
        s.remove(QStringLiteral("server"));
    else {
        s.setValue(QStringLiteral("server/uri"), server);
        // A seat of 0 removes the key instead of writing 0, which load would read the same way.
        if (seat > 0)
            s.setValue(QStringLiteral("server/seat"), seat);
        else
            s.remove(QStringLiteral("server/seat"));
    }
    s.sync();
}

Locations Locations::forProgramFolder(const QString& programFolder, const QString& dataName)
{
    // The path is absolute and has no trailing slash, so joining with '/' gives a single
    // separator.
    const QString p = folderText(QDir(programFolder).absolutePath());
    Locations l;
    l.diploma = p + QLatin1Char('/') + dataName;
    l.preis = p + QStringLiteral("/preis");
    l.data = l.diploma;
    return l;
}

Paths Locations::paths() const
{
    return Paths::fromLocations(diploma, data, preis);
}

QStringList Locations::applyTo(Engine& engine) const
{
    QStringList recovered;
    const QString program = paths().program;
    if (!program.isEmpty() && QFileInfo(program).isDir())
        recovered = ReplaceJournal::recover(program);
    // copies that a killed import left half built under a '~' name
    QStringList left;
    // data often equals diploma, so one folder may be scanned more than once; names are added only
    // once.
    for (const QString& folder : {diploma, preis, data})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            for (const QString& name : removeLeftStagings(folder))
                if (!left.contains(name))
                    left.append(name);
    if (!left.isEmpty())
        recovered.append(QStringLiteral("An interrupted import left an unfinished copy, now removed: %1")
                             .arg(left.join(QStringLiteral(", "))));
    // The converter is installed before any location is set.
    installParadoxConversion(engine);
    engine.setLocation(QStringLiteral("diploma"), diploma);
    engine.setLocation(QStringLiteral("preis"), preis);
    // An empty data location falls back to diploma, as in fromLocations.
    engine.setLocation(QStringLiteral("data"), data.isEmpty() ? diploma : data);
    if (!server.isEmpty()) {
        engine.setServer(server, tables::onServer);
        if (seat > 0) {
            engine.setSeat(seat, tables::ownBySeat);
            // a seat made before a table of seats existed gets it empty, as a new seat does
            for (const TableDef& def : tables::seatOnly())
                if (!engine.tableExists(QStringLiteral("diploma"), def.fileName))
                    engine.createTable(QStringLiteral("diploma"), def);
        }
    }
    return recovered;
}

} // namespace dv
