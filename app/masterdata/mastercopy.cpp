/*
 * Implements MasterCopy. Each copy checks its codes, opens a transaction on its one table and
 * refuses a target that already has rows. It then inserts copies of the source rows with the key
 * replaced by the target code and reports the number of rows inserted.
 */
#include "masterdata/mastercopy.h"

#include "data/engine/engine.h"
#include "data/engine/serverconnection.h"
#include "data/messages.h"

namespace dv {

namespace {

const QString kLocation = QStringLiteral("diploma");
const QString kSets = QStringLiteral("garnitura.DB");
const QString kModules = QStringLiteral("modul.DB");

// The table name goes into the SQL text and the key is a bound parameter. The callback takes the
// single count row and returns false to stop; if no row comes back the result stays 0.
int countRows(Transaction& tx, const QString& table, const QString& keyField, const QVariant& key)
{
    int n = 0;
    tx.rows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"%2\" = ?").arg(table, keyField), {key},
             [&](const RowReader& st) {
                 n = int(st.int64(0));
                 return false;
             });
    return n;
}

} // namespace

MasterCopy::MasterCopy(Engine& engine, Messages& messages) : m_engine(engine), m_messages(messages) {}

MasterCopy::Result MasterCopy::copySet(int sourceCode, int targetCode)
{
    Result r;
    // Equal codes are refused before any transaction opens.
    if (sourceCode == targetCode) {
        m_messages.inform(QStringLiteral("A másolandó és cél\n garnitura megegyezik"));
        r.outcome = Outcome::SameSource;
        return r;
    }
    Transaction tx(m_engine, {{kLocation, kSets}});
    const QString table = tx.name(kLocation, kSets);
    // Each early return leaves the transaction without a commit.
    if (countRows(tx, table, QStringLiteral("Garkod"), targetCode) > 0) {
        m_messages.inform(QStringLiteral("A garnitura már létezik"));
        r.outcome = Outcome::TargetInUse;
        return r;
    }
    // Only the set copy asks for confirmation, and it asks only after the target has been found
    // empty.
    if (!m_messages.askOkCancel(QStringLiteral("Garnitura létrehozható?"))) {
        r.outcome = Outcome::Cancelled;
        return r;
    }
    // Every source row is copied with its "Garkod" replaced, in rowid order. A source with no rows
    // inserts nothing and still reports Copied with rows 0.
    tx.exec(QStringLiteral("INSERT INTO %1 (\"Garkod\", \"Modulkod\", \"Meretkod\", \"Darab\", \"Getriebe\") "
                           "SELECT ?, \"Modulkod\", \"Meretkod\", \"Darab\", \"Getriebe\" FROM %1 "
                           "WHERE \"Garkod\" = ? ORDER BY rowid")
                .arg(table),
            {targetCode, sourceCode});
    r.rows = tx.changes();
    tx.commit();
    r.outcome = Outcome::Copied;
    return r;
}

MasterCopy::Result MasterCopy::copyModule(const QString& sourceModule, const QString& targetModule)
{
    Result r;
    // Both codes are compared trimmed, so " M1" and "M1" count as the same module.
    const QString source = sourceModule.trimmed();
    const QString target = targetModule.trimmed();
    // An empty target returns NoTarget without a message.
    if (target.isEmpty()) {
        r.outcome = Outcome::NoTarget;
        return r;
    }
    if (source == target) {
        m_messages.inform(QStringLiteral("A másolamdó és cél modul megegyezik!"));
        r.outcome = Outcome::SameSource;
        return r;
    }
    Transaction tx(m_engine, {{kLocation, kModules}});
    const QString table = tx.name(kLocation, kModules);
    if (countRows(tx, table, QStringLiteral("Modulkod"), target) > 0) {
        m_messages.inform(QStringLiteral("A cél modul már tartalmaz adatokat!\nMásolás elött kérem törölni!"));
        r.outcome = Outcome::TargetInUse;
        return r;
    }
    // The module copy keeps the source's rowid order and replaces only "Modulkod".
    tx.exec(QStringLiteral("INSERT INTO %1 (\"Modulkod\", \"BSNR\", \"TSBSNR\", \"Min\", \"Max\", \"Szinkod\", "
                           "\"Nyitaskod\", \"Mennyiseg\") "
                           "SELECT ?, \"BSNR\", \"TSBSNR\", \"Min\", \"Max\", \"Szinkod\", \"Nyitaskod\", "
                           "\"Mennyiseg\" FROM %1 WHERE \"Modulkod\" = ? ORDER BY rowid")
                .arg(table),
            {target, source});
    r.rows = tx.changes();
    tx.commit();
    r.outcome = Outcome::Copied;
    return r;
}

} // namespace dv
