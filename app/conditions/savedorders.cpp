/*
 * Keeps the saved orders of the order summary in three tables of the "diploma" data: headers,
 * lines and the summary they are copied from. Each write runs inside a Transaction over the tables
 * it touches and ends with commit. Views named through DataModule are refreshed afterwards, so
 * open windows show the new rows. The m_open, m_openNumber and m_openName marker links openCurrent
 * to save: while it is set, save overwrites that order's lines instead of numbering a new one.
 * saveAsNew, removeCurrent and each successful save clear the marker.
 */
#include "conditions/savedorders.h"

#include "data/spreadsheet/csvwriter.h"
#include "conditions/customerlist.h"
#include "data/datamodule.h"
#include "data/engine/serverconnection.h"
#include "data/messages.h"
#include "data/spreadsheet/tablebridge.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace dv {

namespace {

// Data name passed with each table file to Transaction, which resolves the table name used in SQL.
const QString kData = QStringLiteral("diploma");
const QString kHeaders = QStringLiteral("Rkapcs.db");
const QString kLines = QStringLiteral("rendeles.db");
const QString kOrderSummary = QStringLiteral("osszesit.db");
const QString kPartialSummary = QStringLiteral("reszosszesit.db");

// Views may be closed when a window first uses them; this opens them on demand and leaves open
// ones untouched.
void openIfClosed(View& v)
{
    if (!v.isOpen()) v.open();
}

} // namespace

SavedOrders::SavedOrders(DataModule& dm, Messages& messages, const Paths& paths)
    : exportFolder(QDir::homePath()), m_dm(dm), m_messages(messages), m_paths(paths)
{
    // The list filter keeps orders whose trimmed Vevokod equals the current entry's customer. It
    // only narrows the list while setSelection(true) is on. With no entry record, only orders
    // whose code trims to empty pass.
    list().setFilter([this](View& v) {
        return v.field(QStringLiteral("Vevokod")).asString().trimmed() == entryCustomer();
    });
}

View& SavedOrders::customers() const
{
    return m_dm.view(QStringLiteral("Tblvevo"));
}
View& SavedOrders::saveView() const
{
    return m_dm.view(QStringLiteral("tblrkapcs"));
}
View& SavedOrders::list() const
{
    return m_dm.view(QStringLiteral("Tblmkapcs"));
}
View& SavedOrders::lines() const
{
    return m_dm.view(QStringLiteral("Tblrendel"));
}

void SavedOrders::report(int percent) const
{
    if (progress) progress(percent);
}

// Empty when Tbltarol is closed or has no record, so callers need not check the entry view
// themselves.
QString SavedOrders::entryCustomer() const
{
    View& t = m_dm.view(QStringLiteral("Tbltarol"));
    return t.isOpen() && !t.isEmpty() ? t.value(QStringLiteral("Vevo")).toString().trimmed() : QString();
}

void SavedOrders::saveAsNew()
{
    // Only the marker is cleared; the opened order stays stored and the next save numbers a new
    // one.
    m_open = false;
}

void SavedOrders::writeLines(int number, bool replace)
{
    Engine& e = m_dm.engine();
    // Both tables are named so the DELETE and INSERT below commit together.
    Transaction tx(e, QList<Transaction::Table>{{kData, kLines}, {kData, kOrderSummary}});
    const QString lineTable = tx.name(kData, kLines);
    // When replacing, the old lines of this number go first, so the copy below does not add to
    // them.
    if (replace) tx.exec(QStringLiteral("DELETE FROM %1 WHERE Rszam = ?").arg(lineTable), {number});
    // Every summary row becomes one line under the given number, in BSNR order. The number is cast
    // so Rszam is stored as an integer.
    tx.exec(QStringLiteral("INSERT INTO %1 (Rszam, BSNR, Darab) SELECT CAST(? AS INTEGER), BSNR, Darab FROM %2 ORDER BY BSNR")
                .arg(lineTable, tx.name(kData, kOrderSummary)),
            {number});
    tx.commit();
}

SavedOrders::SaveResult SavedOrders::save()
{
    View& cust = customers();
    openIfClosed(cust);
    // With an opened order a save may go ahead without a customer, because it only rewrites that
    // order's lines.
    if (cust.isEmpty() && !m_open) {
        m_messages.inform(QStringLiteral("Nincs vevő kiválasztva!"));
        return SaveResult::NoCustomer;
    }
    Engine& e = m_dm.engine();
    SaveResult result;
    QString headName;
    int headNumber = 0;
    if (!m_open) {
        const QString code = cust.value(QStringLiteral("Vevokod")).toString();
        View& entry = m_dm.view(QStringLiteral("Tbltarol"));
        // Prof of the new header is true only when an entry record exists and its Konv is set.
        const bool converted =
            entry.isOpen() && !entry.isEmpty() && entry.value(QStringLiteral("Konv")).toBool();
        int number = 0;
        {
            // header and every line together, or nothing
            Transaction tx(
                e, QList<Transaction::Table>{{kData, kHeaders}, {kData, kLines}, {kData, kOrderSummary}});
            int positions = 0;
            // The callback returns false after the first row, which carries the count.
            tx.rows(QStringLiteral("SELECT count(*) FROM %1").arg(tx.name(kData, kOrderSummary)), {},
                     [&](const RowReader& r) {
                         positions = int(r.int64(0));
                         return false;
                     });
            // An empty summary stores nothing and shows nothing. progress and setPrintHead are not
            // called for it.
            if (positions == 0) return SaveResult::Nothing;
            // the order's number: a server sequence on a server seat, never given twice
            number = int(tx.nextNumber(kData, kHeaders));
            tx.exec(QStringLiteral("INSERT INTO %1 (Rszam, Vevokod, Datum, Prof) VALUES (?, ?, ?, ?)")
                        .arg(tx.name(kData, kHeaders)),
                    {number, code, QDate::currentDate(), converted});
            // The lines are written under the number just taken, so a header is never committed
            // without its lines.
            writeLines(number, false);
            tx.commit();
        }
        report(100);
        // Set only after the transaction has committed; a thrown DataError leaves m_lastNumber
        // unchanged.
        m_lastNumber = number;
        m_messages.inform(QStringLiteral("Broj porudzbine: %1").arg(number));
        result = SaveResult::Created;
        headName = cust.value(QStringLiteral("Vevonev")).toString();
        headNumber = number;
        // The save window's view is moved to the new header, so it shows the order just stored.
        View& sv = saveView();
        openIfClosed(sv);
        sv.refresh();
        sv.locate(QStringLiteral("Rszam"), number);
    } else if (m_messages.askYesNo(QStringLiteral("Porudzbina\nispravijate?"))) {
        writeLines(m_openNumber, true);
        report(100);
        m_lastNumber = m_openNumber;
        result = SaveResult::Overwritten;
        headName = m_openName;
        headNumber = m_openNumber;
    } else {
        result = SaveResult::Declined;
        headName = m_openName;
        headNumber = m_openNumber;
    }
    // Only a write clears the marker and refreshes the summary and lines views; Declined keeps the
    // order open.
    if (result == SaveResult::Created || result == SaveResult::Overwritten) {
        m_open = false;
        View& summary = m_dm.view(QStringLiteral("tblkigyujt"));
        if (summary.isOpen()) {
            summary.refresh();
            summary.first();
        }
        if (lines().isOpen()) lines().refresh();
    }
    report(0);
    // Each outcome except NoCustomer and Nothing hands the header to the print window, Declined
    // included.
    if (setPrintHead) setPrintHead(headName, QString::number(headNumber));
    return result;
}

void SavedOrders::activateOpenWindow()
{
    View& cust = customers();
    openIfClosed(cust);
    // The list must be open before setSelection so its filter can be switched off below.
    openIfClosed(list());
    View& entry = m_dm.view(QStringLiteral("Tbltarol"));
    if (!cust.isEmpty() && entry.isOpen() && !entry.isEmpty()) {
        entry.edit();
        // The entry's customer becomes the current customer's code, so a later Selekcija narrows
        // to that customer.
        entry.setValue(QStringLiteral("Vevo"), cust.value(QStringLiteral("Vevokod")).toString().trimmed());
        entry.post();
    }
    // Activation always shows every order, whatever selection was on before.
    setSelection(false);
    report(0);
}

void SavedOrders::chooseCustomer(const QString& code)
{
    View& cust = customers();
    openIfClosed(cust);
    // Locate moves Tblvevo to the chosen code. The entry record is updated only if one exists.
    cust.locate(QStringLiteral("Vevokod"), code);
    View& entry = m_dm.view(QStringLiteral("Tbltarol"));
    if (entry.isOpen() && !entry.isEmpty()) {
        entry.edit();
        entry.setValue(QStringLiteral("Vevo"), code.trimmed());
        entry.post();
    }
    // Refreshing re-applies the list filter, which reads the entry's customer just written.
    list().refresh();
}

void SavedOrders::setSelection(bool on)
{
    View& l = list();
    openIfClosed(l);
    // Refreshing after the switch applies or drops the filter at once.
    l.setFiltered(on);
    l.refresh();
}

bool SavedOrders::selection() const
{
    return list().filtered();
}

bool SavedOrders::openCurrent()
{
    View& l = list();
    openIfClosed(l);
    // An empty list leaves the marker, the partial summary and the conditions untouched.
    if (l.isEmpty()) return false;
    View& cust = customers();
    openIfClosed(cust);
    // A non-numeric Rszam converts to 0, which matches no lines.
    const int number = l.value(QStringLiteral("Rszam")).toInt();
    const QString name = l.value(QStringLiteral("nev")).toString();
    // The customer's code and name come from the current Tblvevo record. Both are empty when there
    // is none, which later leads to the "no conditions" message.
    const QString code =
        cust.isEmpty() ? QString() : cust.value(QStringLiteral("Vevokod")).toString().trimmed();
    const QString customerName =
        cust.isEmpty() ? QString() : cust.value(QStringLiteral("Vevonev")).toString();

    // Marks are cleared and conditions loaded before the partial summary is replaced.
    if (clearFreshWindowMarks) clearFreshWindowMarks();
    if (loadConditions) loadConditions(code, name);
    {
        // the partial summary becomes the order's lines in one step; a part listed twice is summed
        Engine& e = m_dm.engine();
        Transaction tx(e, QList<Transaction::Table>{{kData, kPartialSummary}, {kData, kLines}});
        const QString partial = tx.name(kData, kPartialSummary);
        // The partial summary is emptied inside the same transaction, so a failure keeps its old
        // rows.
        tx.exec(QStringLiteral("DELETE FROM %1").arg(partial));
        // The upsert needs a unique key on BSNR in the partial summary. With lines (7, 3) and (7,
        // 2) for one part, the second adds to the first and gives one row (7, 5). Lines without
        // BSNR are skipped.
        tx.exec(QStringLiteral("INSERT INTO %1 AS p (BSNR, Darab) SELECT BSNR, Darab FROM %2 WHERE Rszam = ? AND "
                               "BSNR IS NOT NULL "
                               "ORDER BY rowid ON CONFLICT(BSNR) DO UPDATE SET Darab = coalesce(p.Darab, 0) + "
                               "coalesce(excluded.Darab, 0)")
                    .arg(partial, tx.name(kData, kLines)),
                {number});
        tx.commit();
    }
    report(100);
    // The marker is set only after the commit; a thrown DataError leaves the previous opened order
    // in place.
    m_open = true;
    m_openNumber = number;
    m_openName = name;
    View& partial = m_dm.view(QStringLiteral("Tblreszossz"));
    if (partial.isOpen()) {
        partial.refresh();
        partial.first();
    }
    if (setPrintHead) setPrintHead(name, QString::number(number));
    report(0);
    // Runs last, so its messages follow the load above.
    applySavedDiscounts(code, customerName);
    return true;
}

void SavedOrders::applySavedDiscounts(const QString& code, const QString& customerName)
{
    // Cleared first so every early return leaves conditionsName empty.
    m_conditionsName.clear();
    Engine& e = m_dm.engine();
    // The earlier import is dropped before a workbook is looked for, so a customer without one
    // keeps no stale rows.
    e.deleteTable(QStringLiteral("preis"), QStringLiteral("rabat.db"));
    // workbooks are named by the code as a whole number
    const QString whole = CustomerList::normalCode(code);
    // Codes whose normal form holds a '.' or an 'e', such as "12.5" or "1e3", find no workbook.
    const bool usable =
        !whole.isEmpty() && !whole.contains(QLatin1Char('.')) && !whole.contains(QLatin1Char('e'));
    const QString workbook =
        usable ? Engine::findFile(m_paths.sub(QStringLiteral("rabat")), whole + QStringLiteral(".xls"))
               : QString();
    if (workbook.isEmpty()) {
        m_messages.inform(QStringLiteral("Keine Konditonen von Kunde!\n%1 %2").arg(code, customerName));
        return;
    }
    // Rows are collected first and written in a separate transaction, so a bad file changes no
    // discounts.
    QList<QPair<int, double>> saved;
    try {
        TableBridge(e).importTableTo(workbook, QStringLiteral("rabat"), QStringLiteral("preis"),
                                     QStringLiteral("rabat.db"));
        ViewDef d;
        d.name = QStringLiteral("tblrabi");
        d.location = QStringLiteral("preis");
        d.tableFile = QStringLiteral("rabat.db");
        View copy(e, d);
        copy.open();
        const int pg = copy.fieldIndex(QStringLiteral("PG"));
        const int rab = copy.fieldIndex(QStringLiteral("rab"));
        // A workbook without PG or rab columns counts as a bad file, as does any DataError from
        // the import.
        if (pg < 0 || rab < 0) throw DataError(QStringLiteral("rabat: PG and rab expected"));
        for (int row = 0; row < copy.recordCount(); ++row) {
            bool okPg = false, okRab = false;
            const int group = copy.valueAt(row, pg).toInt(&okPg);
            const double discount = copy.valueAt(row, rab).toDouble(&okRab);
            // a discount outside the table's range would bypass its rule; such rows are left out
            if (okPg && okRab && discount >= 0 && discount <= 100) saved.append({group, discount});
        }
    } catch (const DataError&) {
        m_messages.error(QStringLiteral("Bitte kontrollieren Sie den File!!"));
        return;
    }
    {
        // Resetting and applying happen in one transaction, so the group table never shows a
        // half-applied set.
        Transaction tx(e, QList<Transaction::Table>{{kData, QStringLiteral("rabat.db")}});
        const QString groups = tx.name(kData, QStringLiteral("rabat.db"));
        // Groups 1 to 199 and above 900 start from 0; other groups keep their current Rab unless a
        // saved row names them.
        tx.exec(QStringLiteral("UPDATE %1 SET Rab = 0 WHERE (PG BETWEEN 1 AND 199) OR PG > 900").arg(groups));
        // Each saved row sets both the group and its negative, e.g. (150, 12.5) sets PG 150 and PG
        // -150 to 12.5. A later row with the same group overwrites an earlier one.
        for (const auto& [group, discount] : saved)
            tx.exec(QStringLiteral("UPDATE %1 SET Rab = ? WHERE PG = ? OR PG = ?").arg(groups),
                    {discount, group, -group});
        tx.commit();
    }
    View& groupView = m_dm.view(QStringLiteral("Tblrabat"));
    if (groupView.isOpen()) groupView.refresh();
    // Set only after the discounts are written, so the name beside the conditions means they were
    // applied.
    m_conditionsName = customerName;
}

bool SavedOrders::removeCurrent()
{
    View& l = list();
    openIfClosed(l);
    if (l.isEmpty()) return false;
    if (!m_messages.askYesNo(QStringLiteral("Biztos törölni akarja?"))) return false;
    // The marker is cleared before the order is deleted, so a deleted order can never be
    // overwritten by a save.
    m_open = false;
    const int number = l.value(QStringLiteral("Rszam")).toInt();
    Engine& e = m_dm.engine();
    // Lines and header go in one transaction, lines first, so no header is left without its lines.
    Transaction tx(e, QList<Transaction::Table>{{kData, kLines}, {kData, kHeaders}});
    tx.exec(QStringLiteral("DELETE FROM %1 WHERE Rszam = ?").arg(tx.name(kData, kLines)), {number});
    tx.exec(QStringLiteral("DELETE FROM %1 WHERE Rszam = ?").arg(tx.name(kData, kHeaders)), {number});
    tx.commit();
    l.refresh();
    if (lines().isOpen()) lines().refresh();
    return true;
}

QString SavedOrders::exportCsv()
{
    // The file name is fixed, so each export replaces the previous one in exportFolder.
    const QString path = QDir(exportFolder).filePath(exportFileName());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_messages.error(QStringLiteral("A file már nyitott!\n        Kérem zárja be!"));
        return QString();
    }
    // The UTF-8 byte order mark goes before any row, so the accented headers read correctly when
    // opened.
    file.write("\xEF\xBB\xBF");
    CsvWriter out(&file, QLatin1Char(';'));
    bool ok = out.writeRow(
        QStringLiteral("Vevő sz.;Vevő neve;R.szám;Megnevezés;Rendelési szám;Cs.E.;BSNR;db;B.ár(€);"
                       "B.ár2(€);Dátum;Á.csop")
            .split(QLatin1Char(';')));
    View& l = list();
    View& ln = lines();
    openIfClosed(l);
    openIfClosed(ln);
    auto indexes = [](View& v, const QStringList& names) {
        QList<int> out;
        for (const QString& n : names)
            out.append(v.fieldIndex(n));
        return out;
    };
    // Field positions are looked up once by name and then used for every row below.
    const QList<int> h = indexes(l, {"Vevokod", "nev", "Rszam", "Datum"});
    const QList<int> d = indexes(ln, {"nev", "artikel", "PE", "BSNR", "Darab", "ar", "kar", "grupp"});
    auto text = [](View& v, int row, int field) { return v.formatValue(field, v.valueAt(row, field)); };
    const int headers = l.recordCount();
    for (int row = 0; row < headers && ok; ++row) {
        const int number = l.valueAt(row, h[2]).toInt();
        const QStringList head{text(l, row, h[0]), text(l, row, h[1]), text(l, row, h[2])};
        const QString date = text(l, row, h[3]);
        // The lines view is narrowed to one order at a time and reset to no condition after the
        // loop.
        ln.setCondition(QStringLiteral("Rszam = ?"), {number});
        const int count = ln.recordCount();
        report(0);
        for (int r = 0; r < count && ok; ++r) {
            QStringList fields = head;
            for (int i = 0; i < d.size(); ++i)
                fields.append(text(ln, r, d[i]));
            // Three header fields plus eight line fields make 11; the date goes at index 10,
            // giving the 12 columns of the header row, with the group last.
            fields.insert(fields.size() - 1, date); // the date comes before the line's group
            ok = out.writeRow(fields);
            // count is at least 1 inside the loop, so the division is defined; with 4 lines the
            // bar reads 25, 50, 75, 100.
            report((r + 1) * 100 / count);
        }
    }
    ln.setCondition(QString());
    file.close();
    // A failed write of any row or a close error makes the whole export count as failed.
    ok = ok && file.error() == QFileDevice::NoError;
    report(0);
    if (!ok) {
        m_messages.error(QStringLiteral("A file már nyitott!\n        Kérem zárja be!"));
        return QString();
    }
    return path;
}

} // namespace dv
