/*
 * Performs the order-number export. It empties tvline, fills it inside one transaction from the
 * order summary joined to the price list, and collects the same pairs as text lines. It then
 * writes those lines to exp.txt and exports tvline into exp.xls. Once the text file is open, every
 * exit path ends the progress, including a rethrown exception.
 */
#include "summary/orderexportnumbers.h"

#include "data/engine/engine.h"
#include "data/engine/serverconnection.h"
#include "data/messages.h"
#include "data/spreadsheet/tablebridge.h"
#include "data/engine/tablefile.h"

#include <QFile>

namespace dv {

namespace {
const QString Diploma = QStringLiteral("diploma");
const QString Tvline = QStringLiteral("tvline.db");
}

OrderExportNumbers::OrderExportNumbers(Engine& engine, const Paths& paths, Messages& messages)
    : m_engine(engine), m_paths(paths), m_messages(messages)
{
}

QString OrderExportNumbers::textPath() const
{
    return m_paths.file(QStringLiteral("text"), QStringLiteral("exp.txt"));
}

QString OrderExportNumbers::workbookPath() const
{
    return m_paths.file(QStringLiteral("text"), QStringLiteral("exp.xls"));
}

bool OrderExportNumbers::run()
{
    // The table is emptied before the transaction starts, outside it.
    m_engine.emptyTable(Diploma, Tvline);

    QFile text(textPath());
    if (!text.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_messages.error(QStringLiteral("A file már nyitott!\n        Kérem zárja be!"));
        return false;
    }
    progress.begin(QStringLiteral("Exportálás folyamatban"));
    bool ok = true;
    try {
        Transaction tx(m_engine, QList<Transaction::Table>{{Diploma, QStringLiteral("osszesit.db")},
                                                           {Diploma, QStringLiteral("arlista.db")},
                                                           {Diploma, Tvline}});
        // In the order's key order; a part missing from the price list gives an empty carton number.
        const QString from = QStringLiteral(" FROM %1 o LEFT JOIN %2 a ON a.\"BSNR\" = o.\"BSNR\" ORDER BY o.\"BSNR\"")
                                 .arg(tx.name(Diploma, QStringLiteral("osszesit.db")), tx.name(Diploma, QStringLiteral("arlista.db")));
        tx.exec(QStringLiteral("INSERT INTO %1 (\"bsnr\", \"darab\") SELECT a.\"BSNR2\", o.\"Darab\"").arg(tx.name(Diploma, Tvline)) + from);
        QStringList lines;
        // Both values are read as text. A row with quantity 5 and no price list entry gives the
        // line ";5".
        tx.rows(QStringLiteral("SELECT a.\"BSNR2\", o.\"Darab\"") + from, {}, [&](const RowReader& st) {
            lines.append(st.value(0, FieldType::Text).toString() + QLatin1Char(';')
                         + st.value(1, FieldType::Text).toString());
            return true;
        });
        // The commit comes before the file is written, so tvline keeps its rows even if the text
        // write fails afterwards.
        tx.commit();
        for (qsizetype i = 0; ok && i < lines.size(); ++i) {
            ok = text.write((lines[i] + QStringLiteral("\r\n")).toUtf8()) >= 0;
            progress.step(i + 1, lines.size());
        }
    } catch (...) {
        progress.end();
        throw;
    }
    text.close();
    // A write error or an error at close gives the "file already open" message and returns before
    // the workbook is touched.
    if (!ok || text.error() != QFileDevice::NoError) {
        progress.end();
        m_messages.error(QStringLiteral("A file már nyitott!\n        Kérem zárja be!"));
        return false;
    }

    // The old workbook is removed so the export creates a fresh file.
    QFile::remove(workbookPath());
    try {
        TableBridge(m_engine).exportTableOf(Diploma, Tvline, workbookPath(), QStringLiteral("adat"));
        m_messages.inform(QStringLiteral("Az exportálás sikeresen befejeződött!\nExport process Complete!"));
    } catch (const DataError&) {
        ok = false;
        m_messages.error(QStringLiteral("Hiba az exportálásban!\n        Kérem ellenorizze létezik-e\n..\\daverevok\\text  könyvtár!"));
    }
    progress.end();
    return ok;
}

} // namespace dv
