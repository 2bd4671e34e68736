/*
 * Wraps the Tblmanual view of hand-typed parts. A beforePost hook rejects rows whose BSNR is empty
 * or not in the Tblarlista price list, and insert and delete hooks call rowsChanged. transfer
 * reads every row, picks the booking number with chooseNumber and adds the quantities into the
 * partial summary in one transaction. It then turns itself off until enable or activate. clear
 * empties the table after a confirmation.
 */
#include "conditions/manualparts.h"

#include "data/datamodule.h"
#include "data/messages.h"

namespace dv {

ManualParts::ManualParts(DataModule& dm, Messages& messages) : m_dm(dm), m_messages(messages)
{
    View& v = rows();
    v.beforePost = [this](View& view) {
        View& parts = m_dm.view(QStringLiteral("Tblarlista"));
        const QString bsnr = view.value(QStringLiteral("BSNR")).toString();
        // An invalid result from lookupValue means no price-list record has this BSNR. The pending
        // record is cancelled and the error shown here, so the Abort that follows needs no further
        // message.
        if (bsnr.isEmpty() ||
            !parts.lookupValue(QStringLiteral("BSNR"), bsnr, QStringLiteral("BSNR")).isValid()) {
            view.cancel();
            m_messages.error(QStringLiteral("Hibás kód!"));
            throw Abort{};
        }
    };
    auto changed = [this](View&) {
        if (rowsChanged) rowsChanged();
    };
    v.afterInsert = changed;
    v.afterDelete = changed;
}

View& ManualParts::rows() const
{
    return m_dm.view(QStringLiteral("Tblmanual"));
}

void ManualParts::activate()
{
    if (!rows().isOpen()) rows().open();
    View& parts = m_dm.view(QStringLiteral("Tblarlista"));
    if (!parts.isOpen()) parts.open();
    parts.setIndexFieldNames({QStringLiteral("BSNR")});
    m_enabled = true;
}

QString ManualParts::chooseNumber(Kind kind, const QString& bsnr, const QString& bsnr2, int pe, int kpe)
{
    QString n;
    switch (kind) {
    case Kind::Pieces:
        // Example: pe 1 and kpe 12 books BSNR by pieces and BSNR2 by cartons. Equal units book
        // BSNR2 in both cases.
        n = pe < kpe ? bsnr : bsnr2;
        break;
    case Kind::Cartons:
        n = kpe < pe ? bsnr : bsnr2;
        break;
    case Kind::AsTyped:
        n = bsnr;
        break;
    }
    // a part without a second number is booked under the typed one rather than under no number
    return n.trimmed().isEmpty() ? bsnr : n;
}

bool ManualParts::transfer(Kind kind, bool minus)
{
    if (!m_enabled) return false;
    View& v = rows();
    if (!v.isOpen()) v.open();
    v.checkBrowseMode();
    const int bsnr = v.fieldIndex(QStringLiteral("BSNR")), db = v.fieldIndex(QStringLiteral("Db")),
              bsnr2 = v.fieldIndex(QStringLiteral("BSNR2")), pe = v.fieldIndex(QStringLiteral("pe")),
              kpe = v.fieldIndex(QStringLiteral("Kpe"));
    // All bookings are collected before the transaction starts. Numbers are upper-cased, so "ab1"
    // and "AB1" add into the same summary row, as do repeated rows with the same number.
    QList<QPair<QString, int>> bookings;
    for (int row = 0; row < v.recordCount(); ++row) {
        const QString typed = v.valueAt(row, bsnr).toString();
        const QString n = chooseNumber(kind, typed, v.valueAt(row, bsnr2).toString(),
                                       v.valueAt(row, pe).toInt(), v.valueAt(row, kpe).toInt());
        const int quantity = v.valueAt(row, db).toInt();
        bookings.append({n.toUpper(), minus ? -quantity : quantity});
    }
    Engine& e = m_dm.engine();
    {
        Transaction tx(
            e, QList<Transaction::Table>{{QStringLiteral("diploma"), QStringLiteral("reszosszesit.db")}});
        // Upsert: a new BSNR is stored with its quantity, and an existing one adds to its Darab,
        // with a NULL Darab counting as 0. Example: Darab 5 and a minus booking of 2 leave 3.
        const QString sql =
            QStringLiteral("INSERT INTO %1 (BSNR, Darab) VALUES (?, ?) ON CONFLICT(BSNR) DO UPDATE SET "
                           "Darab = coalesce(Darab, 0) + excluded.Darab")
                .arg(tx.name(QStringLiteral("diploma"), QStringLiteral("reszosszesit.db")));
        for (const auto& [number, quantity] : bookings)
            tx.exec(sql, {number, quantity});
        // If an exec throws, commit is skipped and m_enabled stays true, so the same transfer can
        // be run again.
        tx.commit();
    }
    m_enabled = false;
    // An open partial-summary view is re-read so it shows the new totals from its first record.
    View& partial = m_dm.view(QStringLiteral("Tblreszossz"));
    if (partial.isOpen()) {
        partial.refresh();
        partial.first();
    }
    return true;
}

bool ManualParts::clear()
{
    if (!m_messages.askYesNo(QStringLiteral("Biztos törölni akarja?"))) return false;
    View& v = rows();
    if (!v.isOpen()) v.open();
    v.emptyTable();
    if (rowsChanged) rowsChanged();
    return true;
}

int ManualParts::rowCount() const
{
    View& v = rows();
    // A closed table counts as 0 rows.
    return v.isOpen() ? v.recordCount() : 0;
}

QString ManualParts::rowCountText() const
{
    return QStringLiteral("Recordok száma: %1").arg(rowCount());
}

} // namespace dv
