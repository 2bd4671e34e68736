/*
 * Moves master data between spreadsheets, CSV files and the database. It exports the price list to
 * a workbook or CSV in the text folder. It imports workbooks into "preis" tables and uses them to
 * update prices, groups and weights in "arlista". It also replaces or merges "diploma" tables from
 * their "1" copies. Errors are caught, reported through Messages and returned as false or -1; each
 * success is announced with inform.
 */
#include "masterdata/masterdataimport.h"

#include "data/paradox/codepage.h"
#include "data/engine/engine.h"
#include "data/engine/serverconnection.h"
#include "data/messages.h"
#include "data/engine/tablefile.h"
#include "data/spreadsheet/tablebridge.h"
#include "data/tables.h"
#include "data/engine/view.h"


#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <cmath>
#include <exception>
#include <optional>

namespace dv {

namespace {

const QString Diploma = QStringLiteral("diploma");
const QString Preis = QStringLiteral("preis");
const QString ImportDone = QStringLiteral("Az importálás  sikeresen befejeződött!");
const QString ReplaceDone = QStringLiteral("Az importálás sikeresen befejeződött!");
const QString ReplaceFailed = QStringLiteral("Hiba az importálásban!");
const QString UpdateFailed = QStringLiteral("Hiba a frissítésben");

// A sheet of a workbook in place of a table of `location`: the columns the system declares for that file
// keep their kinds, and the old table stays whole when the copy fails.
// Every cell is checked first (TableBridge::BadCell names the row and the field); `textAllowed` columns may
// hold a text that is no number, a row the caller skips.
void replacingImport(Engine& engine, const Progress& progress, const QString& workbook, const QString& sheet,
                     const QString& location, const QString& fileName, const QStringList& textAllowed = {})
{
    // The progress text stays shown for the length of the import.
    ProgressScope shown(progress, QStringLiteral("Importálás folyamatban"));
    TableBridge bridge(engine);
    bridge.setProgress(progress);
    // The import replaces the whole table and takes its column layout from tables::find for the
    // file name.
    bridge.importTableTo(workbook, sheet, location, fileName,
                                      {.replace = true, .layout = tables::find(fileName), .textAllowed = textAllowed});
}

QByteArray cp1250(const QString& text)
{
    // The CSV and dif files are written in code page 1250.
    CodePage cp(1250);
    return cp.encode(text);
}

// A price cell: a number, or a text that reads as one; empty otherwise.
std::optional<double> priceOf(const RowReader& st, int col)
{
    // A null cell has no price.
    if (st.isNull(col))
        return std::nullopt;
    bool ok = false;
    const double v = st.text(col).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    // Once the text checks out, the stored number is returned, not the value parsed from its text.
    return st.number(col); // a number cell as stored, not as printed
}

QString cellText(const QVariant& v)
{
    // An invalid or null value becomes an empty cell.
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

} // namespace

MasterDataImport::MasterDataImport(Engine& engine, Messages& messages, Paths paths, QChar decimalSeparator)
    : m_engine(engine), m_messages(messages), m_paths(std::move(paths)), m_decimal(decimalSeparator)
{
}

// Worked number: 0.29 * 100 is 28.999999999999996, plus 1e-7 is about 29.0000001, which truncates
// to 29. For -0.29 the tolerance is subtracted, giving -29.
qint64 MasterDataImport::hundredths(double value)
{
    // A hair of tolerance so that a price stored as 0.29 (0.28999...) is 29 hundredths, as written.
    return qint64(std::trunc(value * 100.0 + (value < 0 ? -1e-7 : 1e-7)));
}

QString MasterDataImport::number(double v) const
{
    // Up to 15 significant digits, with '.' replaced by the separator: 0.1 becomes "0,1" when the
    // separator is a comma.
    QString s = QString::number(v, 'g', 15);
    return s.replace(QLatin1Char('.'), m_decimal);
}

QString MasterDataImport::textFolder() const
{
    // Both folder helpers create their folder if it is missing and return its path.
    const QString f = m_paths.sub(QStringLiteral("text"));
    QDir().mkpath(f);
    return f;
}

QString MasterDataImport::preisFolder() const
{
    const QString f = m_engine.locationFolder(Preis);
    QDir().mkpath(f);
    return f;
}

bool MasterDataImport::exportExcel()
{
    const QString path = QDir(textFolder()).filePath(QStringLiteral("arlista.xls"));
    try {
        // Any existing workbook is removed first; whether the removal worked is not checked.
        QFile::remove(path);
        ProgressScope shown(m_progress, QStringLiteral("Exportálás folyamatban"));
        TableBridge bridge(m_engine);
        bridge.setProgress(m_progress);
        bridge.exportTableOf(Diploma, QStringLiteral("arlista.db"), path, QStringLiteral("arlista"));
    } catch (const std::exception&) {
        m_messages.error(QStringLiteral("Hiba az exportálásban!\n        Kérem ellenorizze létezik-e\n"
                                        "..\\daverevok\\text  könyvtár!"));
        return false;
    }
    m_messages.inform(QStringLiteral("Az exportálás sikeresen befejeződött!\nExport process Complete!"));
    return true;
}

bool MasterDataImport::importExcel()
{
    // The price folder is created before the old "arlista.px" in it is removed.
    preisFolder();
    try {
        QFile::remove(QDir(preisFolder()).filePath(QStringLiteral("arlista.px")));
        // Reads sheet "arlista" of text/arlista.xls into "arlista.db" of the price location. A
        // BadCell shows its own text; any other exception points to the file path.
        replacingImport(m_engine, m_progress, QDir(m_paths.sub(QStringLiteral("text"))).filePath(QStringLiteral("arlista.xls")),
                        QStringLiteral("arlista"), Preis, QStringLiteral("arlista.db"));
    } catch (const TableBridge::BadCell& e) {
        m_messages.error(e.text());
        return false;
    } catch (const std::exception&) {
        m_messages.error(QStringLiteral("Kérem ellenőrizze a file elérési útvonalát!!"));
        return false;
    }
    m_messages.inform(ImportDone);
    return true;
}

bool MasterDataImport::exportCsv(View& shown)
{
    QFile file(QDir(textFolder()).filePath(QStringLiteral("arlista.csv")));
    // An open that fails is reported as a file that is already open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_messages.error(QStringLiteral("A file már nyitott!\n        Kérem zárja be!"));
        return false;
    }
    static const char* const fields[] = {"BSNR",   "BSNR2", "ARTIKEL", "BEZEICHN", "Grupp", "PREIS",
                                         "Kpreis", "PE",    "Kpe",     "Nemet",    "Szerb"};
    // Field positions are looked up once. A missing field has index -1 and gives an empty cell in
    // every line.
    QList<int> index;
    for (const char* f : fields)
        index.append(shown.fieldIndex(QString::fromLatin1(f)));
    QString text;
    const int rows = shown.recordCount();
    for (int r = 0; r < rows; ++r) {
        QStringList line;
        for (int i : index) {
            const QVariant v = i >= 0 ? shown.valueAt(r, i) : QVariant();
            // Double cells use the configured decimal separator. Fields are joined by ';' and
            // lines end in CRLF; the whole text is written in one go at the end.
            line.append(v.typeId() == QMetaType::Double ? number(v.toDouble()) : cellText(v));
        }
        text += line.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    file.write(cp1250(text));
    return true;
}

bool MasterDataImport::updatePrices(bool groups, PriceUpdate* result)
{
    const QString text = textFolder();
    // The old "ar.db" is deleted before "ar.xls" is looked for, so a missing workbook leaves no
    // "ar.db" behind.
    m_engine.deleteTable(Preis, QStringLiteral("ar.db"));
    const QString xls = Engine::findFile(text, QStringLiteral("ar.xls"));
    if (xls.isEmpty()) {
        m_messages.error(QStringLiteral("Ar.xls file nem létezik!"));
        return false;
    }
    // dif.csv gets one line per price change ("key;old;new" in hundredths shown as prices) and one
    // per group change ("key;old group;new group").
    QFile dif(QDir(text).filePath(QStringLiteral("dif.csv")));
    PriceUpdate r;
    try {
        preisFolder();
        // a blank or non-numeric price is a row skipped below; any other bad cell stops the update here
        replacingImport(m_engine, m_progress, xls, QStringLiteral("import"), Preis, QStringLiteral("ar.db"), {QStringLiteral("ar")});
        // dif.csv is opened only after the import succeeds; a failed open throws and ends with
        // UpdateFailed.
        if (!dif.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw DataError(dif.errorString());
        // This announces the import; the summary of the update follows at the end.
        m_messages.inform(ImportDone);

        // All workbook rows are read into memory in rowid order before the transaction on the
        // diploma tables opens.
        struct Row {
            QString key;
            double price;
            QVariant group;
        };
        QList<Row> rows;
        auto ar = m_engine.table(Preis, QStringLiteral("ar.db"));
        // Keys are trimmed text and groups are read as integers; rows without a usable price only
        // raise r.skipped.
        ar->query(QStringLiteral("SELECT BSNR, ar, grupp FROM %1 ORDER BY rowid").arg(ar->qualifiedName()), {},
                 [&](const RowReader& st) {
                     // a blank or non-numeric price is no price: the row changes nothing and is counted apart
                     const auto price = priceOf(st, 1);
                     if (!price) {
                         ++r.skipped;
                         return true;
                     }
                     rows.append({st.value(0, FieldType::Text).toString().trimmed(), *price,
                                  st.value(2, FieldType::Integer)});
                     return true;
                 });

        QString lines;
        // One transaction covers both tables: "reszosszesit" is emptied and then refilled with the
        // keys whose price changed.
        Transaction tx(m_engine, {{Diploma, QStringLiteral("arlista.db")}, {Diploma, QStringLiteral("reszosszesit.db")}});
        const QString a = tx.name(Diploma, QStringLiteral("arlista.db"));
        const QString resz = tx.name(Diploma, QStringLiteral("reszosszesit.db"));
        tx.exec(QStringLiteral("DELETE FROM %1").arg(resz));
        for (const Row& row : rows) {
            bool found = false;
            double price = 0;
            int group = 0;
            qint64 rowid = 0;
            // Only the first "arlista" row with this BSNR is looked at.
            tx.rows(QStringLiteral("SELECT rowid, PREIS, Grupp FROM %1 WHERE BSNR = ?").arg(a), {row.key},
                     [&](const RowReader& st) {
                         found = true;
                         rowid = st.int64(0);
                         price = st.number(1);
                         group = int(st.int64(2));
                         return false;
                     });
            // A key missing from "arlista" is not counted anywhere.
            if (!found)
                continue;
            const qint64 oldCut = hundredths(price), newCut = hundredths(row.price);
            // Prices are compared in whole hundredths, and group 100 never changes. Example: 1.234
            // against 1.239 gives 123 and 123, so no update; 1.23 against 1.24 gives 123 and 124,
            // so PREIS takes the workbook price in full.
            if (std::llabs(oldCut - newCut) >= 1 && group != 100) {
                tx.exec(QStringLiteral("UPDATE %1 SET PREIS = ? WHERE rowid = ?").arg(a), {row.price, rowid});
                lines += QStringList{row.key, number(oldCut / 100.0), number(newCut / 100.0)}.join(QLatin1Char(';')) +
                         QStringLiteral("\r\n");
                // a key listed twice in the workbook is reviewed once
                tx.exec(QStringLiteral("INSERT INTO %1 (BSNR, Darab) VALUES (?, 1) ON CONFLICT DO NOTHING").arg(resz), {row.key});
                ++r.prices;
            }
            // matched counts every found key, changed or not.
            ++r.matched;
            // The group is replaced only when groups are requested, the workbook group is a valid
            // value and it differs; group 100 rows are left alone here too.
            if (groups && group != 100 && row.group.isValid() && row.group.toInt() != group) {
                lines += QStringList{row.key, QString::number(group), QString::number(row.group.toInt())}.join(
                             QLatin1Char(';')) +
                         QStringLiteral("\r\n");
                tx.exec(QStringLiteral("UPDATE %1 SET Grupp = ? WHERE rowid = ?").arg(a), {row.group.toInt(), rowid});
                ++r.groups;
            }
        }
        // The second price through the index "BSNR3" (on BSNR2): the first part of that number.
        for (const Row& row : rows) {
            // Epreis changes are not counted in the summary. A workbook key listed twice can write
            // twice, and the last write stays.
            tx.rows(QStringLiteral("SELECT rowid, Epreis, Grupp FROM %1 WHERE BSNR2 = ? ORDER BY BSNR2, BSNR LIMIT 1").arg(a),
                     {row.key}, [&](const RowReader& st) {
                         const qint64 rowid = st.int64(0);
                         const double old = st.number(1);
                         // The same hundredths and group-100 rules as for PREIS apply.
                         if (std::llabs(hundredths(old) - hundredths(row.price)) >= 1 && int(st.int64(2)) != 100)
                             tx.exec(QStringLiteral("UPDATE %1 SET Epreis = ? WHERE rowid = ?").arg(a), {row.price, rowid});
                         return false;
                     });
        }
        // dif.csv is written only after the commit, so it lists changes that were stored.
        tx.commit();
        dif.write(cp1250(lines));
        dif.close();
    } catch (const TableBridge::BadCell& e) {
        // Every exit path calls releaseUnused.
        m_engine.releaseUnused();
        m_messages.error(e.text());
        return false;
    } catch (const std::exception&) {
        m_engine.releaseUnused();
        m_messages.error(UpdateFailed);
        return false;
    }
    m_engine.releaseUnused();
    if (result)
        *result = r;
    QString shown = QStringLiteral("%1 pozíció találat!\n%2 ár frissítve.\n%3 árucsoport frissítve.")
                       .arg(r.matched)
                       .arg(r.prices)
                       .arg(r.groups);
    // The skipped line is added only when some rows were skipped.
    if (r.skipped > 0)
        shown += QStringLiteral("\n%1 sor kihagyva: üres vagy hibás ár.").arg(r.skipped);
    m_messages.inform(shown);
    return true;
}

int MasterDataImport::updateWeights(View& shown)
{
    textFolder();
    // Same pattern as the price update: the old "suly.db" goes first, and suly.xls is looked for
    // in the text folder.
    m_engine.deleteTable(Preis, QStringLiteral("suly.db"));
    const QString xls = Engine::findFile(m_paths.sub(QStringLiteral("text")), QStringLiteral("suly.xls"));
    if (xls.isEmpty()) {
        m_messages.error(QStringLiteral("Suly.xls file nem létezik!"));
        return -1;
    }
    QHash<QString, double> weights; // trimmed BSNR -> weight, the first row of each number
    try {
        preisFolder();
        replacingImport(m_engine, m_progress, xls, QStringLiteral("import"), Preis, QStringLiteral("suly.db"));
        m_messages.inform(ImportDone);
        Transaction tx(m_engine, {{Preis, QStringLiteral("suly.db")}});
        const QString s = tx.name(Preis, QStringLiteral("suly.db"));
        // BSNR is trimmed in the imported table so the keys match the trimmed lookup below.
        tx.exec(QStringLiteral("UPDATE %1 SET BSNR = trim(BSNR)").arg(s));
        // Ordering by BSNR and rowid makes the earliest row of each number the one kept.
        tx.rows(QStringLiteral("SELECT BSNR, suly FROM %1 ORDER BY BSNR, rowid").arg(s), {}, [&](const RowReader& st) {
            const QString k = st.value(0, FieldType::Text).toString();
            if (!weights.contains(k))
                weights.insert(k, st.number(1));
            return true;
        });
        tx.commit();
    } catch (const TableBridge::BadCell& e) {
        m_engine.releaseUnused();
        m_messages.error(e.text());
        return -1;
    } catch (const std::exception&) {
        m_engine.releaseUnused();
        m_messages.error(UpdateFailed);
        return -1;
    }
    // The matching runs in a second stage with its own transaction on "arlista"; a failure here
    // ends with UpdateFailed and -1.
    int count = 0;
    try {
        const int bsnr = shown.fieldIndex(QStringLiteral("BSNR"));
        const int bsnr2 = shown.fieldIndex(QStringLiteral("BSNR2"));
        QList<std::pair<QString, double>> changes;
        const int rows = shown.recordCount();
        for (int r = 0; r < rows; ++r) {
            // A shown row is looked up by its BSNR as shown, then by its BSNR2. A zero weight is
            // never written. The update always goes by the row's BSNR, even when the match came
            // through BSNR2.
            const QString key = shown.valueAt(r, bsnr).toString();
            auto it = weights.constFind(key);
            if (it == weights.constEnd())
                it = weights.constFind(shown.valueAt(r, bsnr2).toString());
            if (it != weights.constEnd() && it.value() != 0) {
                changes.append({key, it.value()});
                ++count;
            }
        }
        Transaction tx(m_engine, {{Diploma, QStringLiteral("arlista.db")}});
        const QString a = tx.name(Diploma, QStringLiteral("arlista.db"));
        // The weight is written into "Kpreis".
        for (const auto& [key, w] : changes)
            tx.exec(QStringLiteral("UPDATE %1 SET Kpreis = ? WHERE BSNR = ?").arg(a), {w, key});
        tx.commit();
    } catch (const std::exception&) {
        m_engine.releaseUnused();
        m_messages.error(UpdateFailed);
        return -1;
    }
    m_engine.releaseUnused();
    // The count is the number of shown rows that got a weight, not the number of table rows
    // updated.
    m_messages.inform(QStringLiteral("Frissitve %1 record!").arg(count));
    return count;
}

bool MasterDataImport::replaceFrom(const QString& target, const QString& source, const QStringList& columns)
{
    try {
        // Every column is checked against both tables before any SQL is built: a copy by position needs
        // the field in both, a copy by name the column in both (an unknown double-quoted name would be
        // read by SQLite as a text constant and fill every row with it).
        QStringList cols, from;
        {
            auto t = m_engine.table(Diploma, target);
            auto s = m_engine.table(Diploma, source);
            for (const QString& column : columns) {
                // "#3" gives n = 3, the fourth column of each table; when it is missing the
                // message names field 4.
                if (column.startsWith(QLatin1Char('#'))) { // "#n": the n-th column of each table
                    const int n = column.mid(1).toInt();
                    if (n >= t->columns().size() || n >= s->columns().size())
                        throw DataError(QStringLiteral("%1 has no field %2").arg(source).arg(n + 1));
                    // Column names come from each table's own metadata, quoted with quoteIdent,
                    // never from the caller's text.
                    cols.append(quoteIdent(t->columns().at(n).name));
                    from.append(quoteIdent(s->columns().at(n).name));
                } else {
                    const int ti = t->columnIndex(column), si = s->columnIndex(column);
                    if (ti < 0 || si < 0)
                        throw DataError(QStringLiteral("%1 has no column %2").arg(ti < 0 ? target : source, column));
                    cols.append(quoteIdent(t->columns().at(ti).name));
                    from.append(quoteIdent(s->columns().at(si).name));
                }
            }
        }
        // The DELETE and the INSERT share one transaction, committed only after both ran.
        Transaction tx(m_engine, {{Diploma, target}, {Diploma, source}});
        tx.exec(QStringLiteral("DELETE FROM %1").arg(tx.name(Diploma, target)));
        // Source rows are copied in rowid order into the checked columns, by position in each
        // list.
        tx.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 ORDER BY rowid")
                    .arg(tx.name(Diploma, target), cols.join(QLatin1Char(',')), from.join(QLatin1Char(',')),
                         tx.name(Diploma, source)));
        tx.commit();
    } catch (const std::exception&) {
        m_messages.error(ReplaceFailed);
        return false;
    }
    m_messages.inform(ReplaceDone);
    return true;
}

bool MasterDataImport::replaceTypes()
{
    // "#0" to "#10": the first 11 columns, copied by position.
    QStringList first11;
    for (int i = 0; i < 11; ++i)
        first11.append(QStringLiteral("#%1").arg(i));
    return replaceFrom(QStringLiteral("tipus.DB"), QStringLiteral("tipus1.DB"), first11);
}

bool MasterDataImport::replaceSets()
{
    // Sets and module rows are copied by column name, so both tables need each listed column.
    return replaceFrom(QStringLiteral("garnitura.DB"), QStringLiteral("garnitur1.DB"),
                       {"Garkod", "Modulkod", "Meretkod", "Darab", "Getriebe"});
}

bool MasterDataImport::replaceModuleRows()
{
    return replaceFrom(QStringLiteral("modul.DB"), QStringLiteral("modul1.DB"),
                       {"Modulkod", "BSNR", "TSBSNR", "Min", "Max", "Szinkod", "Nyitaskod", "Mennyiseg"});
}

bool MasterDataImport::mergeModuleNames()
{
    try {
        const QString target = QStringLiteral("modulnev.db"), source = QStringLiteral("modulnev1.DB");
        Transaction tx(m_engine, {{Diploma, target}, {Diploma, source}});
        auto t = m_engine.table(Diploma, target);
        auto s = m_engine.table(Diploma, source);
        // every field is copied by position: a source with fewer fields is not a module-name table
        if (s->columns().size() < t->columns().size())
            throw DataError(QStringLiteral("%1 has too few fields").arg(source));
        const QString tn = tx.name(Diploma, target), sn = tx.name(Diploma, source);
        // n is the target's field count; any extra source fields are ignored.
        const int n = int(t->columns().size());
        const QString tKey = quoteIdent(t->columns().at(0).name), sKey = quoteIdent(s->columns().at(0).name);
        // set pairs every target field except the first, the key, with the source field in the
        // same position.
        QStringList set, tCols, sCols;
        for (int i = 0; i < n; ++i) {
            tCols.append(quoteIdent(t->columns().at(i).name));
            sCols.append(quoteIdent(s->columns().at(i).name));
            if (i > 0)
                set.append(QStringLiteral("%1 = src.%2").arg(tCols.last(), sCols.last()));
        }
        // The existing row of a code keeps its place and takes the other fields of the last row of that code.
        if (!set.isEmpty())
            tx.exec(QStringLiteral("UPDATE %1 SET %2 FROM (SELECT * FROM %3 AS x WHERE x.rowid = (SELECT max(y.rowid) FROM"
                                   " %3 AS y WHERE trim(y.%4) = trim(x.%4))) AS src WHERE %1.%5 = trim(src.%4)")
                        .arg(tn, set.join(QStringLiteral(", ")), sn, sKey, tKey));
        // Worked example for the UPDATE above: source rows " M1" at rowid 5 and "M1" at rowid 9
        // share the trimmed code M1, so row 9 supplies the fields for a target row keyed "M1".
        // This INSERT then adds every source row whose trimmed key has no target row, copying all
        // its fields as they are, key included.
        tx.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 AS src WHERE NOT EXISTS (SELECT 1 FROM %1 AS m"
                               " WHERE m.%5 = trim(src.%6)) ORDER BY src.rowid")
                    .arg(tn, tCols.join(QLatin1Char(',')), sCols.join(QLatin1Char(',')), sn, tKey, sKey));
        // Both statements are committed together; an exception from either ends in ReplaceFailed.
        tx.commit();
    } catch (const std::exception&) {
        m_messages.error(ReplaceFailed);
        return false;
    }
    m_messages.inform(ReplaceDone);
    return true;
}

} // namespace dv
