/*
 * Works on the shared customer view Tblvevo for the customer window: it reorders and searches to
 * the nearest match, inserts and deletes rows, writes every row to a semicolon CSV file, and
 * merges text/vevo.xls. The merge first imports the sheet into the working table vevo1.db. It then
 * walks that table through a view and updates or appends customers keyed by the normalised code,
 * inside one transaction over both tables. Both long jobs report through the progress callback and
 * end by reporting zero.
 */
#include "conditions/customerlist.h"

#include "data/spreadsheet/csvwriter.h"
#include "data/datamodule.h"
#include "data/messages.h"
#include "data/spreadsheet/tablebridge.h"
#include "data/tables.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <cmath>

namespace dv {

namespace {

const QString kCustomerTable = QStringLiteral("vevo.db");
const QString kWorkTable = QStringLiteral("vevo1.db");

// Turns a cell or field value into plain text. Null gives empty text. A whole double below 1e15 in
// magnitude prints as an integer, so 123.0 gives "123". Any other double uses the shortest
// C-locale form, so 12.5 gives "12.5". Other types are trimmed.
QString valueText(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return QString();
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
        return QLocale::c().toString(d, 'g', QLocale::FloatingPointShortest);
    }
    return v.toString().trimmed();
}

} // namespace

CustomerList::CustomerList(DataModule& dm, Messages& messages, const Paths& paths)
    : exportFolder(QDir::homePath()), m_dm(dm), m_messages(messages), m_paths(paths)
{
}

View& CustomerList::customers() const
{
    return m_dm.view(QStringLiteral("Tblvevo"));
}

void CustomerList::report(int percent) const
{
    if (progress) progress(percent);
}

void CustomerList::seekCode(const QString& text)
{
    View& v = customers();
    // The order is set before the search, so the nearest match is looked up on the index field
    // just chosen.
    v.setIndexFieldNames({QStringLiteral("Vevokod")});
    v.findNearest({text});
}

void CustomerList::seekName(const QString& text)
{
    View& v = customers();
    v.setIndexFieldNames({QStringLiteral("Vevonev")});
    v.findNearest({text});
}

void CustomerList::addNew()
{
    customers().insert();
}

bool CustomerList::deleteCurrent()
{
    View& v = customers();
    // An empty table has nothing to delete. An Abort from the deletion and an unchanged record
    // count both report that nothing changed.
    if (v.isEmpty()) return false;
    const int before = v.recordCount();
    try {
        v.deleteRecord();
    } catch (const Abort&) {
        return false;
    }
    return v.recordCount() < before;
}

QString CustomerList::normalCode(const QString& text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    // Trims the text and reads it as a double, so "00123" becomes 123 and prints as "123". Text
    // that is no number, or is infinite or NaN, gives empty text.
    if (!ok || !std::isfinite(d)) return QString();
    return valueText(d);
}

QString CustomerList::exportCsv()
{
    View& v = customers();
    const QString path = QDir(exportFolder).filePath(exportFileName());
    QFile file(path);
    // A failure to open and a later write failure show the same message, and both return empty
    // text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_messages.error(QStringLiteral("A file már nyitott!\n        Kérem zárja be!"));
        return QString();
    }
    // a byte-order mark lets spreadsheet programs read the accented texts as UTF-8
    file.write("\xEF\xBB\xBF");
    CsvWriter out(&file, QLatin1Char(';'));
    bool ok = out.writeRow({QStringLiteral("Kunde Nr."), QStringLiteral("Kunde name"),
                            QStringLiteral("Postfach"), QStringLiteral("Stadt"), QStringLiteral("Straße"),
                            QStringLiteral("Telefon Nr."), QStringLiteral("Fax Nr."), QStringLiteral("Orv"),
                            QStringLiteral("Movaris"), QStringLiteral("LM")});
    static const QStringList fields{"Vevokod", "Vevonev", "Isz", "Varos",   "Utca",
                                    "Tel",     "Fax",     "ORV", "MOVARIS", "LM"};
    // Column positions are looked up once. The header row and this field list must stay in the
    // same order.
    QList<int> index;
    for (const QString& f : fields)
        index.append(v.fieldIndex(f));
    const int count = v.recordCount();
    for (int row = 0; row < count && ok; ++row) {
        QStringList line;
        for (int i : index)
            line.append(v.formatValue(i, v.valueAt(row, i)));
        ok = out.writeRow(line);
        // Progress is reported after each row. With 200 rows, the first row gives 0 and the last
        // gives 100.
        report(count ? (row + 1) * 100 / count : 100);
    }
    file.close();
    // The file is closed before its error state is read, so a failure while flushing also counts.
    ok = ok && file.error() == QFileDevice::NoError;
    // Leaves the view on its first record and the bar at zero, whether or not the write succeeded.
    v.first();
    report(0);
    if (!ok) {
        m_messages.error(QStringLiteral("A file már nyitott!\n        Kérem zárja be!"));
        return QString();
    }
    return path;
}

bool CustomerList::importWorkbook()
{
    Engine& engine = m_dm.engine();
    const QString workbook =
        Engine::findFile(m_paths.sub(QStringLiteral("text")), QStringLiteral("vevo.xls"));
    if (workbook.isEmpty()) {
        m_messages.inform(QStringLiteral("Vevo.xls fehlen!"));
        return false;
    }
    // The working table is dropped first, so a failed import cannot leave an older copy behind to
    // be merged.
    engine.deleteTable(QStringLiteral("diploma"), kWorkTable);
    try {
        TableBridge(engine).importTableTo(workbook, QStringLiteral("import"), QStringLiteral("diploma"), kWorkTable);
        m_messages.inform(QStringLiteral("Import ist koplet!"));
    } catch (const DataError&) {
        // An import error is only reported. The existence check below decides whether the merge
        // goes on.
        m_messages.error(QStringLiteral("Fehler!! vevo.xls fehlen. "));
    }
    if (!engine.tableExists(QStringLiteral("diploma"), kWorkTable)) return false;

    // the merge: one unit over both tables, through views so the customer table's widths and
    // defaults apply to what the sheet brings
    ViewDef sourceDef;
    sourceDef.name = QStringLiteral("vevo1");
    sourceDef.tableFile = kWorkTable;
    View source(engine, sourceDef);
    ViewDef targetDef;
    targetDef.name = QStringLiteral("Tblvevo1");
    targetDef.tableFile = kCustomerTable;
    if (const TableDef* t = tables::find(kCustomerTable)) targetDef.fields = t->fields;
    targetDef.indexFields = {QStringLiteral("Vevokod")};
    View target(engine, targetDef);

    Transaction tx(engine, QList<Transaction::Table>{{QStringLiteral("diploma"), kCustomerTable},
                                                     {QStringLiteral("diploma"), kWorkTable}});
    source.open();
    target.open();
    // A column the sheet lacks reads as empty text.
    auto text = [&source](const char* name) {
        const int i = source.fieldIndex(QString::fromLatin1(name));
        return i < 0 ? QString() : valueText(source.field(i).value());
    };
    const int count = source.recordCount();
    int done = 0;
    for (source.first(); !source.eof(); source.next()) {
        const QString code = normalCode(text("vevokod"));
        ++done;
        report(count ? done * 100 / count : 100);
        // Progress is counted before the skip, so rows without a code still advance the bar.
        if (code.isEmpty()) continue; // a row without a numeric code names no customer
        // The row is found by the normalised code on the Vevokod index, so "00123" updates
        // customer "123".
        if (target.findKey({code})) {
            target.edit();
        } else {
            // Only a new row receives the code; an existing customer keeps its key.
            target.append();
            target.setValue(QStringLiteral("Vevokod"), code);
        }
        target.setValue(QStringLiteral("Vevonev"), text("vevonev"));
        target.setValue(QStringLiteral("Varos"), text("varos"));
        target.setValue(QStringLiteral("Isz"), text("isz"));
        target.setValue(QStringLiteral("Utca"), text("utca"));
        target.post();
    }
    tx.commit();
    source.close();
    target.close();
    // The shared customer view is refreshed only when it is open, so the window then shows the
    // merged rows.
    if (customers().isOpen()) customers().refresh();
    report(0);
    return true;
}

} // namespace dv
