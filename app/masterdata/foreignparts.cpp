/*
 * Moves foreign part data between three places in the `diploma` location: the staging table
 * `Import.DB`, the workbook text/import.xls and the parts master `arlista.db`. Import first loads
 * the workbook as `import.db` under `preis`, then merges it row by row into staging. Append merges
 * staging into the master with one UPDATE and one INSERT. Multi-row changes run in an Engine
 * Transaction whose tx.name() supplies the table names for SQL. append and importExcel turn a
 * DataError into an error message and a false return.
 */
#include "masterdata/foreignparts.h"

#include "data/engine/engine.h"
#include "data/engine/serverconnection.h"
#include "data/messages.h"
#include "data/spreadsheet/tablebridge.h"
#include "data/engine/tablefile.h"
#include "data/tables.h"

#include <QDir>
#include <QFile>

#include <exception>

namespace dv {

namespace {

const QString Diploma = QStringLiteral("diploma");
const QString Preis = QStringLiteral("preis");
const QString Staging = QStringLiteral("Import.DB");
const QString Parts = QStringLiteral("arlista.db");

// Wraps an SQL expression so that blank text becomes NULL. For example, ' ab ' becomes 'ab' and '
// ' becomes NULL.
QString trimmed(const QString& expr)
{
    return QStringLiteral("NULLIF(trim(%1), '')").arg(expr);
}

} // namespace

ForeignParts::ForeignParts(Engine& engine, Messages& messages, Paths paths)
    : m_engine(engine), m_messages(messages), m_paths(std::move(paths))
{
}

bool ForeignParts::append()
{
    try {
        // Both tables are declared when the transaction opens, and the statements below use only
        // the names tx.name() returns for them.
        Transaction tx(m_engine, {{Diploma, Parts}, {Diploma, Staging}});
        const QString a = tx.name(Diploma, Parts);
        const QString s = tx.name(Diploma, Staging);
        // Shared select list for both statements. Its column order must line up with both target
        // column lists; rabatt is cast to INTEGER to fill Grupp.
        const QString values =
            QStringLiteral("i.bsnr2, i.artikel, %1, %2, %3, i.pe, i.kpe, i.preis, i.kpreis, CAST(i.rabatt AS INTEGER)")
                .arg(trimmed(QStringLiteral("i.Megnevezes")), trimmed(QStringLiteral("i.Nemet")),
                     trimmed(QStringLiteral("i.Szerb")));
        // The last staged row of a number wins, as the rows are written in order.
        tx.exec(QStringLiteral("UPDATE %1 SET (BSNR2, ARTIKEL, BEZEICHN, Nemet, Szerb, PE, Kpe, PREIS, Kpreis, Grupp) ="
                               " (SELECT %3 FROM %2 AS i WHERE i.Bsnr = %1.BSNR ORDER BY i.rowid DESC LIMIT 1)"
                               " WHERE BSNR IN (SELECT Bsnr FROM %2)")
                    .arg(a, s, values));
        // Runs after the UPDATE, so only numbers absent from `arlista` are inserted. The
        // max(rowid) condition keeps one row per staged number, the same last row the UPDATE
        // picked, and inserts follow staging order.
        tx.exec(QStringLiteral("INSERT INTO %1 (BSNR, BSNR2, ARTIKEL, BEZEICHN, Nemet, Szerb, PE, Kpe, PREIS, Kpreis, Grupp)"
                               " SELECT i.Bsnr, %3 FROM %2 AS i WHERE i.Bsnr NOT IN (SELECT BSNR FROM %1)"
                               " AND i.rowid = (SELECT max(j.rowid) FROM %2 AS j WHERE j.Bsnr = i.Bsnr) ORDER BY i.rowid")
                    .arg(a, s, values));
        // Commit is reached only when both statements succeeded; a throw skips it.
        tx.commit();
    } catch (const DataError& e) {
        m_messages.error(e.text());
        return false;
    }
    return true;
}

bool ForeignParts::clear()
{
    // A No answer returns false before any transaction is opened.
    if (!m_messages.askYesNo(QStringLiteral("Biztos törölni akarja?")))
        return false;
    Transaction tx(m_engine, {{Diploma, Staging}});
    tx.exec(QStringLiteral("DELETE FROM %1").arg(tx.name(Diploma, Staging)));
    tx.commit();
    return true;
}

bool ForeignParts::exportExcel()
{
    // The text folder is created if needed before the workbook path inside it is built.
    const QString folder = m_paths.sub(QStringLiteral("text"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("import.xls"));
    try {
        // Any existing workbook is removed before the export writes a new one.
        QFile::remove(path);
        TableBridge(m_engine).exportTableOf(Diploma, Staging, path, QStringLiteral("import"));
    } catch (const std::exception&) {
        // On any export failure, an `artik` index on `artikel` is attempted on the staging table
        // before the error is shown.
        try {
            m_engine.addIndex(Diploma, Staging, IndexDef{QStringLiteral("artik"), {QStringLiteral("artikel")}, false, true});
        } catch (const std::exception&) {
            // the index may already be there from an earlier failure
        }
        m_messages.error(QStringLiteral("Hiba az exportálásban!\nIsmételje meg újra!"));
        return false;
    }
    m_messages.inform(QStringLiteral("Az exportálás sikeresen befejeződött!\nExport process Complete!"));
    return true;
}

bool ForeignParts::importExcel()
{
    // Creates the `preis` folder and removes any `import.px` there. The workbook is then imported
    // as `import.db`, replacing that table and using the layout registered under the same name.
    QDir().mkpath(m_engine.locationFolder(Preis));
    try {
        QFile::remove(QDir(m_engine.locationFolder(Preis)).filePath(QStringLiteral("import.px")));
        const QString name = QStringLiteral("import.db");
        TableBridge(m_engine).importTableTo(QDir(m_paths.sub(QStringLiteral("text"))).filePath(QStringLiteral("import.xls")),
                                            QStringLiteral("import"), Preis, name,
                                            {.replace = true, .layout = tables::find(name)});
    } catch (const TableBridge::BadCell& e) {
        m_messages.error(e.text());
        return false;
    } catch (const std::exception&) {
        m_messages.error(QStringLiteral("Hiba az importálásban!\nKérem ellenőrizze a file elérési útvonalát!!"));
        return false;
    }
    // If a file named by the program folder plus `preis.import.db` exists, the method returns
    // before the merge, even though the import itself succeeded.
    if (QFile::exists(m_paths.program + QStringLiteral("preis.import.db"))) {
        m_messages.inform(QStringLiteral("Impot.db men létezik!"));
        return false;
    }
    try {
        Transaction tx(m_engine, {{Diploma, Staging}, {Preis, QStringLiteral("import.db")}});
        const QString s = tx.name(Diploma, Staging);
        const QString src = tx.name(Preis, QStringLiteral("import.db"));
        const QString fields = QStringLiteral("%1, %2, %3, %4, %5, r.pe, r.kpe, r.preis, r.kpreis, r.rabatt")
                                   .arg(trimmed(QStringLiteral("r.bsnr2")), trimmed(QStringLiteral("r.artikel")),
                                        trimmed(QStringLiteral("r.megnevezes")), trimmed(QStringLiteral("r.nemet")),
                                        trimmed(QStringLiteral("r.szerb")));
        // Row by row, in the workbook's order: a number met twice takes the later row.
        QList<qint64> rowids;
        // The row ids of the imported table are collected in rowid order before any staging row is
        // written.
        tx.rows(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(src), {}, [&](const RowReader& st) {
            rowids.append(st.value(0, FieldType::Integer).toLongLong());
            return true;
        });
        // For each id, the staged part whose Bsnr equals the trimmed workbook bsnr is updated, or
        // the row is inserted if none matched. A number that appears twice is inserted on its
        // first row and updated on its second, so the later values remain.
        for (qint64 id : rowids) {
            tx.exec(QStringLiteral("UPDATE %1 SET (bsnr2, artikel, Megnevezes, Nemet, Szerb, pe, kpe, preis, kpreis, rabatt)"
                                   " = (SELECT %3 FROM %2 AS r WHERE r.rowid = ?1)"
                                   " WHERE Bsnr = (SELECT trim(bsnr) FROM %2 WHERE rowid = ?1)")
                        .arg(s, src, fields),
                    {id});
            // changes() reports the rows touched by the preceding UPDATE; 0 means the number is
            // not staged yet.
            if (tx.changes() == 0)
                tx.exec(QStringLiteral("INSERT INTO %1 (Bsnr, bsnr2, artikel, Megnevezes, Nemet, Szerb, pe, kpe, preis,"
                                       " kpreis, rabatt) SELECT trim(r.bsnr), %3 FROM %2 AS r WHERE r.rowid = ?1")
                            .arg(s, src, fields),
                        {id});
        }
        tx.commit();
    } catch (const DataError& e) {
        m_messages.error(e.text());
        return false;
    }
    // Reached only after a commit; a failed merge returns before this point.
    m_engine.releaseUnused();
    m_messages.inform(QStringLiteral("Az importálás  sikeresen befejeződött!"));
    return true;
}

} // namespace dv
