/*
 * Runs the spreadsheet export of a summary list. run first shows prices, creates the text folder,
 * removes the old workbook and writes the CSV with progress. It then either starts Calc on the
 * CSV, or builds the workbook, removes the CSV and opens the workbook, mailing it on request. The
 * progress that writeCsv begins is ended once in run.
 */
#include "summary/orderexport.h"

#include "data/spreadsheet/csvwriter.h"
#include "data/messages.h"
#include "summary/orderexportsheet.h"
#include "common/spreadsheetapp.h"
#include "data/spreadsheet/xlserror.h"
#include "data/spreadsheet/xlswriter.h"

#include <QDir>
#include <QFile>

namespace dv {

OrderExport::OrderExport(const Paths& paths, Messages& messages, SpreadsheetApp& app)
    : m_paths(paths), m_messages(messages), m_app(app)
{
}

QString OrderExport::csvPath() const
{
    return m_paths.file(QStringLiteral("text"), QStringLiteral("Auftrag_exp.csv"));
}

QString OrderExport::workbookPath() const
{
    return m_paths.file(QStringLiteral("text"), QStringLiteral("Auftrag_exp.xls"));
}

void OrderExport::failed()
{
    m_messages.error(QStringLiteral("Export failed\nFile already open!\n        Please close!"));
}

bool OrderExport::writeCsv(const QList<OrderExportRow>& rows, const OrderExportOptions& options)
{
    QFile file(csvPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_messages.error(QStringLiteral("A file már nyitott!\n        Kérem zárja be!"));
        return false;
    }
    CsvWriter csv(&file, options.listSeparator);
    // The header line is written directly, with CRLF, before any row. A negative write result sets
    // ok false, which also stops the row loop.
    bool ok = file.write((OrderExportSheet::headerLine() + QStringLiteral("\r\n")).toUtf8()) >= 0;
    progress.begin(QStringLiteral("Exportálás folyamatban"));
    for (qsizetype i = 0; ok && i < rows.size(); ++i) {
        ok = csv.writeRow(OrderExportSheet::fields(rows[i], options));
        progress.step(i + 1, rows.size());
    }
    file.close();
    // Errors that only show at close count as failure too.
    ok = ok && file.error() == QFileDevice::NoError;
    if (!ok)
        m_messages.error(QStringLiteral("A file már nyitott!\n        Kérem zárja be!"));
    return ok;
}

bool OrderExport::run(const QList<OrderExportRow>& rows, const OrderExportOptions& options, bool mail)
{
    if (showPrices)
        showPrices();
    QDir().mkpath(m_paths.sub(QStringLiteral("text")));
    // The old workbook is removed up front, so a failed export cannot leave the previous one to be
    // opened.
    QFile::remove(workbookPath());
    m_messages.inform(QStringLiteral("Export:\n") + QDir::toNativeSeparators(workbookPath()));

    bool done = writeCsv(rows, options);
    if (done && options.openOffice) {
        // The text file stays for Calc; nothing is formatted, saved or mailed. A missing Calc is
        // told rather than passed over in silence.
        done = m_app.startCalc(csvPath());
        if (!done)
            failed();
    } else if (done) {
        try {
            XlsWriter writer;
            OrderExportSheet::buildWorkbook(writer, rows, options);
            writer.save(workbookPath());
            QFile::remove(csvPath());
            done = m_app.open(workbookPath());
            if (done && mail)
                done = m_app.mail(workbookPath(), QStringLiteral("Order"));
        } catch (const XlsError&) {
            done = false;
        }
        if (!done)
            failed();
    }
    progress.end();
    return done;
}

} // namespace dv
