/*
 * Keeps the discount groups of rabat.db and the fixed prices of K005.db for the customer whose
 * conditions are loaded, through the shared views Tblrabat and TBLK005. Group rows come in pairs,
 * a code and its negative twin. Loads, additions and deletions write both rows, and close() copies
 * each group's discount to its twin. A load checks the customer's workbooks, resets every
 * condition, then fills the discounts and the fixed prices. Saving writes the groups below 200
 * with a discount that rounds to nonzero into the customer's workbook. Label and summary callbacks
 * follow loads, resets and close.
 */
#include "conditions/discountoperations.h"

#include "conditions/customercode.h"
#include "data/datamodule.h"
#include "data/engine/filereplace.h"
#include "data/engine/serverconnection.h"
#include "common/settingsstore.h"
#include "data/spreadsheet/tablebridge.h"
#include "data/engine/tablefile.h"
#include "data/engine/view.h"
#include "data/spreadsheet/xlserror.h"
#include "data/spreadsheet/xlsreader.h"
#include "data/spreadsheet/xlswriter.h"
#include "data/engine/numberrules.h"
#include "data/tables.h"


#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace dv {

namespace {

const QString kDiploma = QStringLiteral("diploma");
const QString kRabat = QStringLiteral("rabat.db");
const QString kArlista = QStringLiteral("arlista.db");
const QString kK005 = QStringLiteral("K005.db");
// A seat of a server keeps the loaded customer's fixed prices in a table of its own, since the price list
// is shared by every seat; a single installation keeps them in the price list's `Fpreis`.
const QString kSeatFixed = QString::fromLatin1(tables::kSeatFixedPrices);
// A seat number above zero means a seat of a server; zero or less means a single installation.
bool fixedPricesOfSeat(const Engine& engine)
{
    return engine.seat() > 0;
}
const QString kExportFailed = QStringLiteral("Hiba az exportálásban!\n        Kérem ellenorizze létezik-e\n");

// The rows the group filter lets through, as SQL over the table's own columns.
const char* const kFilteredSql = "((PG >= 1 AND PG <= 199) OR PG > 900)";

// The same test as kFilteredSql, and the two must stay equal. 150 and 901 pass; 0, 200 and 900 do
// not; no negative twin ever passes.
bool filteredCode(int pg)
{
    return (pg >= 1 && pg <= 199) || pg > 900;
}

// A whole number read from a cell; nothing for text that is no whole number or a fraction.
std::optional<int> wholeNumber(const XlsCell& cell)
{
    double d = 0;
    if (cell.isNumber()) {
        d = cell.value.toDouble();
    } else if (cell.type == XlsCell::Type::Text) {
        bool ok = false;
        d = cell.value.toString().trimmed().toDouble(&ok);
        if (!ok) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // A fraction or a magnitude above 1e9 gives nothing, so the int cast cannot overflow. Text
    // "12" gives 12, while "12.5" gives nothing.
    if (d != std::floor(d) || std::fabs(d) > 1e9) return std::nullopt;
    return int(d);
}

std::optional<double> cellNumber(const XlsCell& cell)
{
    if (cell.isNumber()) return cell.value.toDouble();
    // An empty cell is a price of 0. A text cell goes through priceFromText, and any other cell
    // type gives nothing.
    if (cell.isEmpty()) return 0.0;
    if (cell.type == XlsCell::Type::Text) return DiscountOperations::priceFromText(cell.value.toString());
    return std::nullopt;
}

// The fixed prices of a customer's workbook (first sheet: part number in column A, price in B from the
// second row on; or the defined name "BSNR" with the columns Bsnr and ar), every row checked before anything
// changes: throws TableBridge::BadCell naming the part and the field that cannot be taken.
QList<QPair<QString, double>> readFixedPrices(const QString& path, DiscountOperations::SheetWay way)
{
    // The K005 column's number rule decides which prices are accepted.
    const NumberRule rule = *numberRuleFor(QStringLiteral("K005"));
    QList<QPair<QString, double>> rows;
    // A non-number, or a number the rule refuses, throws at once. One bad row therefore stops the
    // whole read before the caller changes anything.
    auto take = [&](const QString& part, const XlsCell& cell, const QString& field) {
        const std::optional<double> price = cellNumber(cell);
        const QString problem = price ? numberProblem(*price, rule) : notANumberText(cell.toText());
        if (!problem.isEmpty())
            throw TableBridge::BadCell(QStringLiteral("The fixed prices %1 cannot be loaded: field '%2' of part %3 %4. "
                                                      "Nothing was changed.")
                                           .arg(QFileInfo(path).fileName(), field, part, problem));
        rows.append({part, *price});
    };
    try {
        XlsReader reader(path);
        if (way == DiscountOperations::SheetWay::Excel) {
            if (reader.sheetNames().isEmpty()) throw XlsError(QStringLiteral("No sheet"));
            // Row 0 is the heading. The first row with an empty column A ends the list, so rows
            // after a gap are not read.
            for (int r = 1; r < reader.rowCount(0); ++r) {
                const XlsCell a = reader.cell(0, r, 0);
                if (a.isEmpty()) break;
                take(a.toText().trimmed().toUpper(), reader.cell(0, r, 1), QStringLiteral("price (column B)"));
            }
        } else {
            const XlsTable t = reader.readTable(QStringLiteral("BSNR"));
            int bsnr = -1, ar = -1;
            for (int c = 0; c < t.columns.size(); ++c) {
                // Columns are found by their heading, ignoring case and blanks around it.
                if (t.columns[c].trimmed().compare(QLatin1String("Bsnr"), Qt::CaseInsensitive) == 0) bsnr = c;
                if (t.columns[c].trimmed().compare(QLatin1String("ar"), Qt::CaseInsensitive) == 0) ar = c;
            }
            if (bsnr < 0 || ar < 0) throw DataError(QStringLiteral("The range has no Bsnr or ar column"));
            for (const auto& row : t.rows) {
                const QString b = row[bsnr].toText().trimmed().toUpper();
                // Unlike the sheet way, a blank part number here skips the row without ending the
                // list.
                if (b.isEmpty()) continue;
                take(b, row[ar], QStringLiteral("ar"));
            }
        }
    } catch (const XlsError& e) {
        // Reader errors leave as a DataError with the same text.
        throw DataError(e.text());
    }
    return rows;
}

double checkedDiscount(double rab, const QString& group)
{
    // The negated test also refuses NaN. 0 and 100 pass, while -1 and 100.5 throw with the group
    // and the value in the message.
    if (!(rab >= 0 && rab <= 100))
        throw DataError(QStringLiteral("A rabatt 0 és 100 között lehet: %1 (%2)").arg(group).arg(rab));
    return rab;
}

} // namespace

DiscountOperations::DiscountOperations(DataModule& dm, Messages& messages, SettingsStore& settings,
                                       const Paths& paths)
    : m_dm(dm), m_messages(messages), m_settings(settings), m_paths(paths)
{
    try {
        // Starts with the last stored customer name; a failing read starts with none.
        m_loadedName = m_settings.readText(QStringLiteral("rabnev")).trimmed();
    } catch (const std::exception&) {
        m_loadedName.clear();
    }
    // While filtering is switched on, the Tblrabat view shows only rows that pass filteredCode.
    groups().setFilter([](View& v) { return filteredCode(v.field("PG").asInteger()); });
    // a stored edit of a group row unlinks the discounts from the loaded customer's name in the window
    groups().afterPost = [this](View&) {
        if (customerLabelChanged) customerLabelChanged(QString());
    };
}

DiscountOperations::~DiscountOperations()
{
    // Clears the hook that captures this object, when the view is found.
    if (View* g = m_dm.findView(QStringLiteral("Tblrabat"))) g->afterPost = nullptr;
}

View& DiscountOperations::groups() const
{
    return m_dm.view(QStringLiteral("Tblrabat"));
}
View& DiscountOperations::fixedPrices() const
{
    return m_dm.view(QStringLiteral("TBLK005"));
}

void DiscountOperations::open()
{
    // The folder for the customer workbooks is created if it is missing, before anything is loaded
    // or saved.
    QDir().mkpath(m_paths.sub(QStringLiteral("rabat")));
    if (!groups().isOpen()) groups().open();
    if (!fixedPrices().isOpen()) fixedPrices().open();
    setFilter(true);
    // Shows the name kept from the settings or from the last load.
    if (customerLabelChanged) customerLabelChanged(m_loadedName);
}

void DiscountOperations::close()
{
    View& g = groups();
    g.checkBrowseMode();
    m_aliasOrder = false;
    // Leaves the groups in code order with the filter off before the twin update.
    g.setIndexFieldNames({QStringLiteral("PG")});
    setFilter(false);
    Engine& engine = m_dm.engine();
    {
        Transaction tx(engine, QList<Transaction::Table>{{kDiploma, kRabat}});
        const QString t = tx.name(kDiploma, kRabat);
        // Each twin below -1 takes its group's discount. Group 5 at 10 with twin -5 at 0 leaves -5
        // at 10.
        tx.exec(QStringLiteral("UPDATE %1 SET Rab = (SELECT g.Rab FROM %1 AS g WHERE g.PG = -%1.PG) "
                               "WHERE PG < -1 AND EXISTS (SELECT 1 FROM %1 AS g WHERE g.PG = -%1.PG)")
                    .arg(t));
        // A group above 1 without a twin gets one carrying its discount, so group 7 at 3 adds row
        // -7 at 3. Codes 1 and -1 are left out of both statements.
        tx.exec(QStringLiteral("INSERT INTO %1 (PG, Rab) SELECT -g.PG, g.Rab FROM %1 AS g "
                               "WHERE g.PG > 1 AND NOT EXISTS (SELECT 1 FROM %1 AS w WHERE w.PG = -g.PG)")
                    .arg(t));
        tx.commit();
    }
    g.refresh();
    // Summary views are refreshed after the twin update.
    notifySummaries();
}

void DiscountOperations::setFilter(bool on)
{
    m_filter = on;
    View& g = groups();
    g.checkBrowseMode();
    g.setFiltered(on);
}

void DiscountOperations::toggleOrder()
{
    View& g = groups();
    g.checkBrowseMode();
    m_aliasOrder = !m_aliasOrder;
    // Flips between alias order and code order. close and importSheet both put it back to code
    // order.
    g.setIndexFieldNames(m_aliasOrder ? QStringList{QStringLiteral("alias")}
                                      : QStringList{QStringLiteral("PG")});
}

void DiscountOperations::setLoadedName(const QString& name, bool store)
{
    m_loadedName = name.trimmed();
    // An empty name is stored as one blank, which the constructor's trimmed read turns back into
    // no name.
    if (store)
        m_settings.writeText(QStringLiteral("rabnev"),
                             m_loadedName.isEmpty() ? QStringLiteral(" ") : m_loadedName);
    if (customerLabelChanged) customerLabelChanged(m_loadedName);
    // Both labels receive the trimmed name.
    if (conditionLabelChanged) conditionLabelChanged(m_loadedName);
}

void DiscountOperations::notifySummaries()
{
    for (const char* n : {"Tblreszossz", "tblkigyujt"})
        if (View* v = m_dm.findView(QLatin1String(n)); v && v->isOpen()) {
            // Only open views are recomputed. Calculated fields are invalidated before the
            // refresh, so values from before the change are recalculated.
            v->invalidateCalculated();
            v->refresh();
        }
    if (summariesChanged) summariesChanged();
}

void DiscountOperations::resetTables()
{
    groups().checkBrowseMode();
    fixedPrices().checkBrowseMode();
    Engine& engine = m_dm.engine();
    // On a seat, the fixed prices live in the seat table, so that table is emptied and the shared
    // price list is left untouched. Otherwise Fpreis is zeroed wherever it is not already 0.
    const bool ofSeat = fixedPricesOfSeat(engine);
    Transaction tx(engine, QList<Transaction::Table>{
                               {kDiploma, ofSeat ? kSeatFixed : kArlista}, {kDiploma, kRabat}, {kDiploma, kK005}});
    if (ofSeat)
        tx.exec(QStringLiteral("DELETE FROM %1").arg(tx.name(kDiploma, kSeatFixed)));
    else
        tx.exec(
            QStringLiteral("UPDATE %1 SET Fpreis = 0 WHERE Fpreis IS NOT 0").arg(tx.name(kDiploma, kArlista)));
    // All discounts, twins included, go to 0, and K005 is emptied in the same transaction.
    tx.exec(QStringLiteral("UPDATE %1 SET Rab = 0").arg(tx.name(kDiploma, kRabat)));
    tx.exec(QStringLiteral("DELETE FROM %1").arg(tx.name(kDiploma, kK005)));
    tx.commit();
    for (View* v : {&groups(), &fixedPrices()})
        if (v->isOpen()) v->refresh();
    if (View* a = m_dm.findView(QStringLiteral("Tblarlista")); a && a->isOpen()) a->refresh();
    if (View* f = m_dm.findView(QStringLiteral("Tblfix")); ofSeat && f && f->isOpen()) f->refresh();
    // the stored group rows clear the window's customer label
    if (customerLabelChanged) customerLabelChanged(QString());
}

bool DiscountOperations::loadConditions(const QString& customerCode, const QString& customerName,
                                        SheetWay way)
{
    // A refused code stops the load before any table or file is touched.
    const std::optional<qint64> code = CustomerCode::parse(customerCode);
    if (!code) {
        m_messages.error(CustomerCode::refusedText(customerCode));
        return false;
    }
    // an order may be opened before the discount window ever was: the load opens what it works on
    if (!groups().isOpen()) groups().open();
    if (!fixedPrices().isOpen()) fixedPrices().open();
    const QString discounts = m_paths.file(QStringLiteral("rabat"), CustomerCode::discountWorkbook(*code));
    const QString fixed = m_paths.file(QStringLiteral("rabat"), CustomerCode::fixedPriceWorkbook(*code));
    // every cell of the customer's workbooks is checked before the conditions are reset
    try {
        // checkSheet gets no allowed text columns. readFixedPrices is called here only for its
        // checks, and its rows are discarded.
        if (QFileInfo::exists(discounts))
            TableBridge::checkSheet(discounts, QStringLiteral("rabat"), {});
        if (QFileInfo::exists(fixed))
            readFixedPrices(fixed, way);
    } catch (const TableBridge::BadCell& e) {
        m_messages.error(e.text());
        return false;
    } catch (const DataError&) {
        // an unreadable workbook is told by its load below, as before
    }
    try {
        // From here on the old conditions are gone. A failing reset ends the load with its own
        // message.
        resetTables();
    } catch (const std::exception&) {
        m_messages.error(QStringLiteral("Fixár nullázási hiba"));
        return false;
    }
    setFilter(true);

    if (QFileInfo::exists(discounts)) {
        // A failed discount load returns with every discount already zeroed and the fixed prices
        // not loaded.
        if (!loadDiscountWorkbook(discounts)) {
            m_messages.error(QStringLiteral("Kérem ellenőrizze a file elérési útvonalát!!"));
            notifySummaries();
            return false;
        }
        // The name is stored and shown only when a discount workbook was loaded. Without one, the
        // label stays as the reset cleared it.
        setLoadedName(customerName, true);
    } else {
        m_messages.inform(QStringLiteral("Es gibt noch keinen gespeicherten Rabatt für diesen Kunde!\n%1 %2")
                              .arg(*code)
                              .arg(customerName));
    }

    // Runs with or without a fixed-price workbook; a missing one leaves K005 empty.
    loadFixedPrices(fixed, way);
    m_messages.inform(QStringLiteral("Konditionnen sind fertig!"));
    notifySummaries();
    return true;
}

bool DiscountOperations::loadDiscountWorkbook(const QString& path)
{
    Engine& engine = m_dm.engine();
    const QString preis = QStringLiteral("preis");
    try {
        engine.releaseUnused();
        engine.deleteTable(preis, kRabat);
        // The sheet "rabat" is imported into a scratch table under the name preis, replacing any
        // earlier copy.
        TableBridge(engine).importTableTo(path, QStringLiteral("rabat"), preis, kRabat);

        QList<QPair<int, double>> rows;
        {
            // The block ends the scratch table handle before releaseUnused runs.
            auto saved = engine.table(preis, kRabat);
            const int pg = saved->columnIndex(QStringLiteral("PG"));
            const int rab = saved->columnIndex(QStringLiteral("rab"));
            if (pg < 0 || rab < 0) throw DataError(QStringLiteral("The sheet has no PG or rab column"));
            saved->query(
                QStringLiteral("SELECT \"%1\", \"%2\" FROM %3 ORDER BY rowid")
                    .arg(saved->columns()[pg].name, saved->columns()[rab].name, saved->qualifiedName()),
                {}, [&](const RowReader& r) {
                    // Rows without a PG are skipped. Rows keep sheet order, so a group listed
                    // twice ends with its last discount.
                    if (!r.isNull(0))
                        rows.append({int(r.int64(0)), r.number(1)});
                    return true;
                });
        }
        engine.releaseUnused();

        Transaction tx(engine, QList<Transaction::Table>{{kDiploma, kRabat}});
        const QString t = tx.name(kDiploma, kRabat);
        // Each discount goes to the group and to its twin. A code absent from rabat.db changes no
        // row.
        const QString update = QStringLiteral("UPDATE %1 SET Rab = ? WHERE PG = ?").arg(t);
        for (const auto& [pg, rab] : rows) {
            // A discount outside 0..100 throws before its row is written, and commit is reached
            // only when every row has passed.
            checkedDiscount(rab, QString::number(pg));
            tx.exec(update, {rab, pg});
            tx.exec(update, {rab, -pg});
        }
        tx.commit();
    } catch (const std::exception&) {
        // The groups view is refreshed on failure too.
        groups().refresh();
        return false;
    }
    groups().refresh();
    return true;
}

// For example, "12,5" gives 12.5, "1,234.50" gives 1234.5 and "1 234,5" gives 1234.5. Blank text
// gives 0, and "abc" gives nothing.
std::optional<double> DiscountOperations::priceFromText(const QString& text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    if (t.isEmpty()) return 0.0;
    // a comma is the decimal separator unless a point is there too (then it groups thousands)
    if (t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.')))
        t.remove(QLatin1Char(','));
    else
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

void DiscountOperations::loadFixedPrices(const QString& path, SheetWay way)
{
    Engine& engine = m_dm.engine();
    fixedPrices().checkBrowseMode();
    try {
        QList<QPair<QString, double>> rows;
        // Without a workbook, K005 is emptied and the user is told. The return skips the refreshes
        // at the end, apart from the fixedPrices refresh done here.
        if (!QFileInfo::exists(path)) {
            Transaction tx(engine, QList<Transaction::Table>{{kDiploma, kK005}});
            tx.exec(QStringLiteral("DELETE FROM %1").arg(tx.name(kDiploma, kK005)));
            tx.commit();
            fixedPrices().refresh();
            m_messages.inform(QStringLiteral("Die Kunde hat keinen Fis-Preis festgelegt!"));
            return;
        }
        // Every row is checked first. A BadCell is reported below and nothing is written.
        rows = readFixedPrices(path, way);
        if (way == SheetWay::OpenOffice) {
            // the range as it came, for the view that shows it
            const QString table = QStringLiteral("K005openOff.DB");
            engine.releaseUnused();
            engine.deleteTable(kDiploma, table);
            // Only the OpenOffice way also keeps the named range BSNR as imported, with column ar
            // allowed to hold text.
            TableBridge(engine).importTableTo(path, QStringLiteral("BSNR"), kDiploma, table,
                                              {.textAllowed = {QStringLiteral("ar")}});
            engine.releaseUnused();
        }

        if (fixedPricesOfSeat(engine)) {
            storeSeatFixedPrices(rows);
        } else {
            // Fpreis of parts missing from the sheet is not cleared here; within loadConditions,
            // resetTables has already zeroed it.
            Transaction tx(engine, QList<Transaction::Table>{{kDiploma, kK005}, {kDiploma, kArlista}});
            const QString k = tx.name(kDiploma, kK005);
            const QString a = tx.name(kDiploma, kArlista);
            tx.exec(QStringLiteral("DELETE FROM %1").arg(k));
            const QString insert = QStringLiteral("INSERT INTO %1 (BSNR, K005) VALUES (?, ?)").arg(k);
            // A row prices the part with that number, and also the first part in BSNR order whose
            // BSNR2 is that number.
            const QString byBsnr = QStringLiteral("UPDATE %1 SET Fpreis = ? WHERE BSNR = ?").arg(a);
            const QString byBsnr2 = QStringLiteral("UPDATE %1 SET Fpreis = ? WHERE rowid = "
                                                   "(SELECT rowid FROM %1 WHERE BSNR2 = ? ORDER BY BSNR LIMIT 1)")
                                        .arg(a);
            for (const auto& [bsnr, price] : rows) {
                tx.exec(insert, {bsnr, price});
                tx.exec(byBsnr, {price, bsnr});
                tx.exec(byBsnr2, {price, bsnr});
            }
            tx.commit();
        }
    } catch (const TableBridge::BadCell& e) {
        m_messages.error(e.text());
    } catch (const std::exception&) {
        m_messages.error(QStringLiteral("Fehler!"));
    }
    // The views are refreshed after success and after any reported failure alike.
    fixedPrices().refresh();
    if (View* v = m_dm.findView(QStringLiteral("Tblarlista")); v && v->isOpen()) v->refresh();
    if (View* v = m_dm.findView(QStringLiteral("Tblfix")); fixedPricesOfSeat(engine) && v && v->isOpen()) v->refresh();
}

void DiscountOperations::storeSeatFixedPrices(const QList<QPair<QString, double>>& rows)
{
    // as on a single installation: a row's price goes to the part of that number and to the first part (in
    // number order) whose second number it is; a later row of the sheet wins
    Engine& engine = m_dm.engine();
    Transaction tx(engine,
                   QList<Transaction::Table>{{kDiploma, kK005}, {kDiploma, kArlista}, {kDiploma, kSeatFixed}});
    const QString k = tx.name(kDiploma, kK005);
    const QString a = tx.name(kDiploma, kArlista);
    const QString f = tx.name(kDiploma, kSeatFixed);
    tx.exec(QStringLiteral("DELETE FROM %1").arg(k));
    const QString insert = QStringLiteral("INSERT INTO %1 (BSNR, K005) VALUES (?, ?)").arg(k);
    const QString byBsnr = QStringLiteral("SELECT BSNR FROM %1 WHERE BSNR = ?").arg(a);
    const QString byBsnr2 = QStringLiteral("SELECT BSNR FROM %1 WHERE BSNR2 = ? ORDER BY BSNR LIMIT 1").arg(a);
    const QString drop = QStringLiteral("DELETE FROM %1 WHERE BSNR = ?").arg(f);
    const QString put = QStringLiteral("INSERT INTO %1 (BSNR, Fpreis) VALUES (?, ?)").arg(f);
    // For example, a sheet row A1 at 10, with part A1 and a part B7 whose BSNR2 is A1, writes seat
    // rows A1 at 10 and B7 at 10.
    for (const auto& [bsnr, price] : rows) {
        tx.exec(insert, {bsnr, price});
        for (const QString& sql : {byBsnr, byBsnr2}) {
            QString part;
            tx.rows(sql, {bsnr}, [&](const RowReader& r) {
                part = r.text(0);
                // Returning false stops after the first row found.
                return false;
            });
            // No matching part means no seat row for that lookup.
            if (part.isEmpty()) continue;
            // Deleting the part's row before inserting leaves one row per part, holding the latest
            // price.
            tx.exec(drop, {part});
            tx.exec(put, {part, price});
        }
    }
    // The seat table is not emptied here; in a load, resetTables has done that.
    tx.commit();
}

bool DiscountOperations::savedDiscount(double rab)
{
    // For example, 0.4 and 0.5 round to 0 and are not saved, while 1.5 rounds to 2 and -0.6 to -1,
    // and both are saved.
    return std::nearbyint(rab) != 0; // the default rounding mode takes a half to the even neighbour
}

void DiscountOperations::saveWithCustomer(const QString& customerCode, const QString& customerName)
{
    // A refused code stops before anything is written.
    const std::optional<qint64> code = CustomerCode::parse(customerCode);
    if (!code) {
        m_messages.error(CustomerCode::refusedText(customerCode));
        return;
    }
    const QString path = m_paths.file(QStringLiteral("rabat"), CustomerCode::discountWorkbook(*code));
    Engine& engine = m_dm.engine();
    View& g = groups();
    g.checkBrowseMode();
    const QString exc = QStringLiteral("rabatexc.db");
    {
        // Column positions of the groups view, read once for the loop.
        const int pg = g.fieldIndex(QStringLiteral("PG")), rab = g.fieldIndex(QStringLiteral("Rab")),
                  alias = g.fieldIndex(QStringLiteral("alias")), neve = g.fieldIndex(QStringLiteral("Neve"));
        Transaction tx(engine, QList<Transaction::Table>{{kDiploma, exc}});
        const QString t = tx.name(kDiploma, exc);
        // rabatexc.db is refilled on every save, before the overwrite question is asked.
        tx.exec(QStringLiteral("DELETE FROM %1").arg(t));
        const QString insert =
            QStringLiteral("INSERT INTO %1 (PG, Rab, alias, Neve) VALUES (?, ?, ?, ?)").arg(t);
        const int n = g.recordCount();
        for (int row = 0; row < n; ++row) {
            // Takes the rows of the groups view as it stands. Groups from 200 up are left out, as
            // are discounts that round to 0.
            const int code = g.valueAt(row, pg).toInt();
            const double discount = g.valueAt(row, rab).toDouble();
            if (code < 200 && savedDiscount(discount))
                tx.exec(insert, {code, discount, g.valueAt(row, alias), g.valueAt(row, neve)});
        }
        tx.commit();
    }

    // Declining the overwrite leaves the saved workbook as it was.
    if (QFileInfo::exists(path) &&
        !m_messages.askYesNo(customerName +
                             QStringLiteral(" vevőnek már létezik rögzített kondíciója\n\nFelülírja?")))
        return;
    // The new workbook is written whole beside the saved one and then renamed over it: a failure or a
    // kill at any moment leaves the saved conditions readable, old or new.
    const QString fresh = QFileInfo(path).absolutePath() + QStringLiteral("/.") + QFileInfo(path).fileName()
                          + QStringLiteral(".new");
    // A leftover temporary file from an earlier run is removed first.
    QFile::remove(fresh);
    try {
        TableBridge(engine).exportTableOf(kDiploma, exc, fresh, QStringLiteral("rabat"));
        if (!replaceFile(fresh, path))
            throw DataError(QStringLiteral("Cannot replace %1").arg(path));
        syncFolder(QFileInfo(path).absolutePath());
        m_messages.inform(QStringLiteral("Az mentés sikeresen befejeződött!"));
    } catch (const std::exception&) {
        QFile::remove(fresh);
        m_messages.error(kExportFailed + QStringLiteral("..\\daverevok\\Rabat  könyvtár!"));
    }
}

void DiscountOperations::importSheet()
{
    View& g = groups();
    g.checkBrowseMode();
    setFilter(true);
    const QString krabat = m_paths.file(QStringLiteral("text"), QStringLiteral("krabat.xls"));
    const QString erabat = m_paths.file(QStringLiteral("text"), QStringLiteral("erabat.xls"));
    // The old converted file is removed, so that without krabat.xls no stale erabat.xls is read
    // below.
    QFile::remove(erabat);
    Engine& engine = m_dm.engine();
    try {
        Transaction tx(engine, QList<Transaction::Table>{{kDiploma, kRabat}});
        const QString t = tx.name(kDiploma, kRabat);
        // The filtered groups' discounts are zeroed in the same transaction as the updates below,
        // which commit only when every row passes.
        tx.exec(QStringLiteral("UPDATE %1 SET Rab = 0 WHERE %2").arg(t, QLatin1String(kFilteredSql)));

        // conversion: aliases of column A become group codes, the alias itself goes to column D as text
        if (QFileInfo::exists(krabat)) {
            XlsReader in(krabat);
            XlsWriter out;
            // The copy keeps the first sheet's name, or rabat when the workbook has no sheet.
            const int s = out.addSheet(in.sheetNames().value(0, QStringLiteral("rabat")));
            const int rows = in.sheetNames().isEmpty() ? 0 : in.rowCount(0);
            const int cols = in.sheetNames().isEmpty() ? 0 : in.columnCount(0);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c)
                    out.setValue(s, r, c, in.cell(0, r, c).value);
            const QString byAlias =
                QStringLiteral("SELECT PG FROM %1 WHERE alias = ? AND %2 ORDER BY PG LIMIT 1")
                    .arg(t, QLatin1String(kFilteredSql));
            // Row 0 is the heading; an empty column A ends the rows.
            for (int r = 1; r < rows; ++r) {
                const XlsCell a = in.cell(0, r, 0);
                if (a.isEmpty()) break;
                const QString alias = a.toText();
                // Column D receives the alias. Column A is overwritten with the group's code only
                // when a filtered group has that alias, and the lowest code wins. With alias AB on
                // group 15, the row gets A=15 and D="AB".
                out.setText(s, r, 3, alias);
                std::optional<int> code;
                tx.rows(byAlias, {alias}, [&](const RowReader& r) {
                    code = int(r.int64(0));
                    return false;
                });
                if (code) out.setNumber(s, r, 0, *code);
            }
            out.save(erabat);
        } else {
            m_messages.inform(QStringLiteral("Krabat.xls nem létezik!"));
        }

        if (QFileInfo::exists(erabat)) {
            XlsReader in(erabat);
            const int rows = in.sheetNames().isEmpty() ? 0 : in.rowCount(0);
            const QString update = QStringLiteral("UPDATE %1 SET Rab = ? WHERE PG = ? AND %2")
                                       .arg(t, QLatin1String(kFilteredSql));
            for (int r = 1; r < rows; ++r) {
                const XlsCell a = in.cell(0, r, 0);
                if (a.isEmpty()) break;
                const std::optional<int> code = wholeNumber(a); // an alias that matched no group is skipped
                if (!code) continue;
                // The discount comes from column C. An empty cell counts as 0, and text goes
                // through priceFromText.
                const std::optional<double> rab = cellNumber(in.cell(0, r, 2));
                // The message gives the sheet row counted from 1.
                if (!rab)
                    throw DataError(QStringLiteral("Nem szám a rabatt: '%1' (erabat.xls, %2. sor, csoport %3, Rab)")
                                        .arg(in.cell(0, r, 2).toText())
                                        .arg(r + 1)
                                        .arg(*code));
                // Only groups that pass the filter are updated, with the discount checked to lie
                // in 0..100.
                tx.exec(update, {checkedDiscount(*rab, QString::number(*code)), *code});
            }
        } else {
            m_messages.inform(QStringLiteral("erabat.xls nem létezik!"));
        }
        tx.commit();
    } catch (const DataError& e) {
        // On an error the view is refreshed, and its order and current row are left as they were.
        g.refresh();
        m_messages.error(e.text());
        return;
    } catch (const XlsError& e) {
        g.refresh();
        m_messages.error(e.text());
        return;
    }
    // After success, the groups return to code order on their first row.
    m_aliasOrder = false;
    g.setIndexFieldNames({QStringLiteral("PG")});
    g.refresh();
    g.first();
    m_messages.inform(QStringLiteral("Importálás sikeresen befejeződött!"));
}

QString DiscountOperations::exportGroups()
{
    groups().checkBrowseMode();
    // The whole rabat.db table is written, not only the filtered rows.
    const QString path = m_paths.file(QStringLiteral("text"), QStringLiteral("rabat.xls"));
    QFile::remove(path);
    try {
        TableBridge(m_dm.engine())
            .exportTableOf(kDiploma, kRabat, path, QStringLiteral("rabat"), TableBridge::Look::Finished);
    } catch (const std::exception&) {
        m_messages.error(kExportFailed + QStringLiteral("..\\daverevok\\text  könyvtár!"));
        // An empty path tells the caller that the export failed.
        return {};
    }
    m_messages.inform(QStringLiteral("Az exportálás sikeresen befejeződött!\nExport process Complete!"));
    return path;
}

void DiscountOperations::reset()
{
    try {
        resetTables();
        // Clears the stored name as well. Summaries are told even after a failure.
        setLoadedName(QString(), true);
    } catch (const std::exception&) {
        m_messages.error(QStringLiteral("Hiba"));
    }
    notifySummaries();
}

DiscountOperations::NewGroupResult DiscountOperations::addGroup(const QString& codeText, const QString& name,
                                                                const QString& alias)
{
    // Blank text counts as 0 and is therefore refused.
    const QString t0 = codeText.trimmed().isEmpty() ? QStringLiteral("0") : codeText.trimmed();
    bool ok = false;
    const int code = t0.toInt(&ok);
    // Codes 1 to 199 and 991 to 999 are accepted. "150" and "995" pass, while "200" and "abc" do
    // not.
    if (!ok || !((code >= 1 && code < 200) || (code > 990 && code < 1000))) {
        m_messages.error(QStringLiteral("Csoportkód 1 és 200 közé eshet!"));
        return NewGroupResult::BadCode;
    }
    View& g = groups();
    g.checkBrowseMode();
    Engine& engine = m_dm.engine();
    bool exists = false;
    // Existence is checked on the table itself, so a group hidden by the filter still counts.
    g.table()->query(QStringLiteral("SELECT 1 FROM %1 WHERE PG = ?").arg(g.table()->qualifiedName()), {code},
                    [&](const RowReader&) {
                        exists = true;
                        return false;
                    });
    if (exists) {
        m_messages.error(QStringLiteral("Csoportkód már létezik!"));
        return NewGroupResult::CodeExists;
    }
    if (name.isEmpty()) {
        m_messages.error(QStringLiteral("Adjon meg egy nevet!"));
        return NewGroupResult::NameMissing;
    }
    {
        Transaction tx(engine, QList<Transaction::Table>{{kDiploma, kRabat}});
        const QString t = tx.name(kDiploma, kRabat);
        // The name is cut to 20 characters and the alias to 2.
        const QVariantList values{name.left(20), alias.left(2)};
        // The plain insert for the group comes first. The twin is then inserted or overwritten
        // with the same name, alias and zero discount.
        tx.exec(QStringLiteral("INSERT INTO %1 (PG, Neve, alias, Rab) VALUES (?, ?, ?, 0)").arg(t),
                {code, values[0], values[1]});
        // a twin left behind by an earlier deletion is taken over
        tx.exec(QStringLiteral("INSERT INTO %1 (PG, Neve, alias, Rab) VALUES (?, ?, ?, 0) ON CONFLICT (PG) DO UPDATE "
                               "SET Neve = excluded.Neve, alias = excluded.alias, Rab = excluded.Rab")
                    .arg(t),
                {-code, values[0], values[1]});
        tx.commit();
    }
    g.refresh();
    // The view moves to the new group.
    g.locate(QStringLiteral("PG"), code);
    return NewGroupResult::Added;
}

void DiscountOperations::deleteGroup(const QString& codeText)
{
    // Blank text is code 0. Text that is no integer deletes nothing and shows both messages.
    const QString t0 = codeText.trimmed().isEmpty() ? QStringLiteral("0") : codeText.trimmed();
    bool ok = false;
    const int code = t0.toInt(&ok);
    View& g = groups();
    g.checkBrowseMode();
    // The filter is off during the delete and on afterwards, whatever it was before.
    setFilter(false);
    int deletedGroup = 0, deletedTwin = 0;
    if (ok) {
        Transaction tx(m_dm.engine(), QList<Transaction::Table>{{kDiploma, kRabat}});
        const QString del = QStringLiteral("DELETE FROM %1 WHERE PG = ?").arg(tx.name(kDiploma, kRabat));
        tx.exec(del, {code});
        deletedGroup = tx.changes();
        // Code 0 has no twin, so for it the second message always shows.
        if (code != 0) {
            tx.exec(del, {-code});
            deletedTwin = tx.changes();
        }
        tx.commit();
    }
    if (!deletedGroup) m_messages.error(QStringLiteral("Record nem található"));
    if (!deletedTwin) m_messages.error(QStringLiteral("-Record nem található"));
    setFilter(true);
    g.refresh();
}

} // namespace dv
