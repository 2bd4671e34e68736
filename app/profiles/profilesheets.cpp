/*
 * Keeps three tables in step: the reference positions, the named profiles, and a sheet table with
 * one part-number row per profile and position. Each method opens a Transaction over the tables it
 * names, builds its SQL with table names resolved through nameOf, and commits at the end. Readers
 * open a Transaction too but write nothing. The current profile lives in the Profil field of the
 * data module's Tbltarol view, not in these tables. createProfile and deleteProfile write it only
 * after their own transaction has closed.
 */
#include "profiles/profilesheets.h"

#include "data/datamodule.h"
#include "profiles/profiletables.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace dv {

namespace {

using T = ProfileTables;

// Resolves a table file to the name the SQL statements use, through the transaction and the
// profile tables' location.
QString nameOf(Transaction& tx, const QString& file)
{
    return tx.name(T::location(), file);
}

} // namespace

ProfileSheets::ProfileSheets(DataModule& dm) : m_dm(dm) {}

int ProfileSheets::addPosition()
{
    Transaction tx(m_dm.engine(), {T::table(T::converter()), T::table(T::sheets()), T::table(T::names())});
    const QString conv = nameOf(tx, T::converter());
    const QString sheets = nameOf(tx, T::sheets());
    const QString names = nameOf(tx, T::names());
    // Numbers the new position one past the highest Sorsz. On an empty position table COALESCE
    // gives 0, so the first position is 1. Positions 1, 2 and 5 give 6.
    const int position =
        T::scalar(tx, QStringLiteral("SELECT COALESCE(MAX(Sorsz), 0) + 1 FROM %1").arg(conv), {}, FieldType::Integer).toInt();
    tx.exec(QStringLiteral("INSERT INTO %1 (Sorsz) VALUES (?)").arg(conv), {position});
    // Adds one "*" row at the new position for each profile in the names table, with Ind taken
    // from that profile's Sorsz.
    tx.exec(QStringLiteral("INSERT INTO %1 (Ind, Sorsz, Bsnr) SELECT Sorsz, ?, ? FROM %2 ORDER BY Sorsz").arg(sheets, names),
            {position, noPart()});
    tx.commit();
    return position;
}

void ProfileSheets::deletePosition(int position)
{
    Transaction tx(m_dm.engine(), {T::table(T::converter()), T::table(T::sheets())});
    // Sheet rows go first, then the position itself. An unknown position deletes nothing and is
    // not reported.
    tx.exec(QStringLiteral("DELETE FROM %1 WHERE Sorsz = ?").arg(nameOf(tx, T::sheets())), {position});
    tx.exec(QStringLiteral("DELETE FROM %1 WHERE Sorsz = ?").arg(nameOf(tx, T::converter())), {position});
    tx.commit();
}

int ProfileSheets::createProfile(const QString& name)
{
    int profile = 0;
    {
        Transaction tx(m_dm.engine(), {T::table(T::converter()), T::table(T::sheets()), T::table(T::names())});
        const QString names = nameOf(tx, T::names());
        // Names longer than 25 characters keep only their first 25.
        tx.exec(QStringLiteral("INSERT INTO %1 (Nev) VALUES (?)").arg(names), {name.left(25)});
        // SQLite's last_insert_rowid gives the rowid of the name row just inserted, and that rowid
        // becomes the profile number.
        profile = T::scalar(tx, QStringLiteral("SELECT last_insert_rowid()"), {}, FieldType::Integer).toInt();
        // The new profile gets one "*" row per existing position, so its sheet starts as long as
        // the position list.
        tx.exec(QStringLiteral("INSERT INTO %1 (Ind, Sorsz, Bsnr) SELECT ?, Sorsz, ? FROM %2 ORDER BY Sorsz, rowid")
                    .arg(nameOf(tx, T::sheets()), nameOf(tx, T::converter())),
                {profile, noPart()});
        tx.commit();
    }
    // This runs outside the block, so the transaction has already been committed when the Tbltarol
    // view is written.
    setCurrentProfile(profile);
    return profile;
}

ProfileSheets::DeleteResult ProfileSheets::deleteProfile(int profile)
{
    // This check comes before any table is touched, so the current profile is left as it is.
    if (profile == StartProfile)
        return DeleteResult::StartProfileKept;
    {
        Transaction tx(m_dm.engine(), {T::table(T::sheets()), T::table(T::names())});
        const QString names = nameOf(tx, T::names());
        // An unknown number returns without commit, and the current profile is not changed.
        if (!T::scalar(tx, QStringLiteral("SELECT 1 FROM %1 WHERE Sorsz = ?").arg(names), {profile}, FieldType::Integer).isValid())
            return DeleteResult::Missing;
        tx.exec(QStringLiteral("DELETE FROM %1 WHERE Ind = ?").arg(nameOf(tx, T::sheets())), {profile});
        tx.exec(QStringLiteral("DELETE FROM %1 WHERE Sorsz = ?").arg(names), {profile});
        tx.commit();
    }
    setCurrentProfile(StartProfile);
    return DeleteResult::Deleted;
}

ProfileSheets::CopyResult ProfileSheets::copyProfile(int source, int target)
{
    if (source == target)
        return CopyResult::SameProfile;
    Transaction tx(m_dm.engine(), {T::table(T::sheets())});
    const QString sheets = nameOf(tx, T::sheets());
    // Each source row is upserted: an UPDATE on (Ind, Sorsz), then an INSERT only when that UPDATE
    // changed no row. Source positions 1, 2, 3 and target positions 1, 2 give two updates and one
    // insert. Target rows at positions the source lacks stay as they were.
    const auto rows = T::select(tx, QStringLiteral("SELECT Sorsz, Bsnr FROM %1 WHERE Ind = ? ORDER BY Sorsz, rowid").arg(sheets),
                                {source}, {FieldType::Integer, FieldType::Text});
    for (const QVariantList& r : rows) {
        tx.exec(QStringLiteral("UPDATE %1 SET Bsnr = ? WHERE Ind = ? AND Sorsz = ?").arg(sheets), {r[1], target, r[0]});
        if (tx.changes() == 0)
            tx.exec(QStringLiteral("INSERT INTO %1 (Ind, Sorsz, Bsnr) VALUES (?, ?, ?)").arg(sheets), {target, r[0], r[1]});
    }
    tx.commit();
    return CopyResult::Copied;
}

int ProfileSheets::currentProfile() const
{
    // Opens the Tbltarol view on first use. If a row is being edited, that row is read; otherwise
    // the view moves to its first row.
    View& t = m_dm.view(QStringLiteral("Tbltarol"));
    if (!t.isOpen())
        t.open();
    if (!t.isEditing())
        t.first();
    return t.value(QStringLiteral("Profil")).toInt();
}

void ProfileSheets::setCurrentProfile(int profile)
{
    // If the view is not already editing, its first row is put into edit mode. If an edit is under
    // way, the new profile goes into that row and is posted along with it.
    View& t = m_dm.view(QStringLiteral("Tbltarol"));
    if (!t.isOpen())
        t.open();
    if (!t.isEditing()) {
        t.first();
        t.edit();
    }
    t.setValue(QStringLiteral("Profil"), profile);
    t.post();
}

QList<ProfileSheets::Profile> ProfileSheets::profiles() const
{
    Transaction tx(m_dm.engine(), {T::table(T::names())});
    // Rows are ordered by name, and the number breaks ties between equal names.
    const auto rows = T::select(tx, QStringLiteral("SELECT Sorsz, Nev FROM %1 ORDER BY Nev, Sorsz").arg(nameOf(tx, T::names())),
                                {}, {FieldType::Integer, FieldType::Text});
    QList<Profile> out;
    for (const QVariantList& r : rows)
        out.append({r[0].toInt(), r[1].toString()});
    return out;
}

QString ProfileSheets::profileName(int profile) const
{
    Transaction tx(m_dm.engine(), {T::table(T::names())});
    // An unknown profile gives an empty string, because the invalid scalar result converts to an
    // empty QString.
    return T::scalar(tx, QStringLiteral("SELECT Nev FROM %1 WHERE Sorsz = ?").arg(nameOf(tx, T::names())), {profile},
                     FieldType::Text)
        .toString();
}

QList<int> ProfileSheets::positions() const
{
    Transaction tx(m_dm.engine(), {T::table(T::converter())});
    const auto rows = T::select(tx, QStringLiteral("SELECT Sorsz FROM %1 ORDER BY Sorsz, rowid").arg(nameOf(tx, T::converter())),
                                {}, {FieldType::Integer});
    QList<int> out;
    for (const QVariantList& r : rows)
        out.append(r[0].toInt());
    return out;
}

QList<ProfileSheets::SheetRow> ProfileSheets::sheet(int profile) const
{
    Transaction tx(m_dm.engine(), {T::table(T::sheets())});
    const auto rows = T::select(tx, QStringLiteral("SELECT Sorsz, Bsnr FROM %1 WHERE Ind = ? ORDER BY Sorsz, rowid")
                                        .arg(nameOf(tx, T::sheets())),
                                {profile}, {FieldType::Integer, FieldType::Text});
    QList<SheetRow> out;
    for (const QVariantList& r : rows)
        out.append({r[0].toInt(), r[1].toString()});
    return out;
}

int ProfileSheets::positionCount() const
{
    return int(positions().size());
}

int ProfileSheets::sheetRowCount(int profile) const
{
    return int(sheet(profile).size());
}

QString ProfileSheets::partNameField(int language)
{
    // 0 picks BEZEICHN, 1 and 2 both pick Nemet, and every other value, including 3 and negatives,
    // picks Szerb.
    switch (language) {
    case 0: return QStringLiteral("BEZEICHN");
    case 1:
    case 2: return QStringLiteral("Nemet");
    default: return QStringLiteral("Szerb");
    }
}

QString ProfileSheets::positionNameField(int language)
{
    switch (language) {
    case 0: return QStringLiteral("Megnevezes");
    case 1:
    case 2: return QStringLiteral("Nemet");
    default: return QStringLiteral("Szerb");
    }
}

ProfileSheets::Part ProfileSheets::partAtOrAfterArticle(const QString& article, int language) const
{
    const QString parts = QStringLiteral("arlista.db");
    Transaction tx(m_dm.engine(), {T::table(parts)});
    // Takes the first article that does not sort before the given one, with BSNR breaking ties.
    // Typing "AB" against articles AA and AC returns the AC part. No match gives a default Part
    // with an empty bsnr.
    const auto rows = T::select(tx,
                                QStringLiteral("SELECT BSNR, %2 FROM %1 WHERE ARTIKEL >= ? ORDER BY ARTIKEL, BSNR LIMIT 1")
                                    .arg(nameOf(tx, parts), partNameField(language)),
                                {article}, {FieldType::Text, FieldType::Text});
    if (rows.isEmpty())
        return {};
    return {rows[0][0].toString(), rows[0][1].toString()};
}

bool ProfileSheets::saveLines(const QString& path, const QStringList& lines)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    for (const QString& line : lines)
        out << line << '\n';
    out.flush();
    return file.commit();
}

} // namespace dv
