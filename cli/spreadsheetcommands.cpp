// export-xls, import-xls, export-tables: whole tables to and from Excel 97-2003 workbooks.
#include "cli/clicommand.h"
#include "data/datamodule.h"
#include "data/messages.h"
#include "data/spreadsheet/tablebridge.h"
#include "shell/tableexport.h"

#include <QDir>
#include <QFileInfo>

namespace dv::cli {
namespace {

// Without --location the location is "diploma". Any name the engine does not know is a usage
// error.
QString locationOf(Context& ctx, QStringList& args)
{
    QString location = takeOption(args, QStringLiteral("--location"));
    if (location.isEmpty())
        location = QStringLiteral("diploma");
    if (!ctx.engine.hasLocation(location))
        throw UsageError{QStringLiteral("unknown location %1").arg(location)};
    return location;
}

int exportXls(Context& ctx, QStringList args)
{
    const QString location = locationOf(ctx, args);
    // The options are taken out before the positional arguments are counted, so they may stand
    // anywhere.
    QString sheet = takeOption(args, QStringLiteral("--sheet"));
    if (args.size() != 2)
        throw UsageError{QStringLiteral("name one table and one workbook")};
    QString table = args[0];
    // A table named without an extension gets ".db". For example, "tipus" becomes "tipus.db", and
    // the default sheet name is then "tipus".
    if (QFileInfo(table).suffix().isEmpty())
        table += QStringLiteral(".db");
    if (sheet.isEmpty())
        sheet = QFileInfo(table).completeBaseName();
    const QString book = QFileInfo(args[1]).absoluteFilePath();
    // A DataError is printed to stderr and gives exit 1. Other exceptions pass on to the caller.
    try {
        TableBridge(ctx.engine).exportTableOf(location, table, book, sheet);
    } catch (const DataError& e) {
        ctx.err << e.text() << "\n";
        return 1;
    }
    ctx.out << "Wrote " << table << " as sheet " << sheet << " of " << QDir::toNativeSeparators(book) << "\n";
    return 0;
}

int importXls(Context& ctx, QStringList args)
{
    const QString location = locationOf(ctx, args);
    if (args.size() != 3)
        throw UsageError{QStringLiteral("name a workbook, a sheet or defined name, and a new table")};
    try {
        // The arguments are, in order, the workbook, the sheet or defined name, and the new table;
        // the location comes from the option.
        const int rows = TableBridge(ctx.engine).importTableTo(QFileInfo(args[0]).absoluteFilePath(), args[1], location, args[2]);
        ctx.out << "Copied " << rows << " rows of " << args[1] << " into " << args[2] << "\n";
    } catch (const DataError& e) {
        ctx.err << e.text() << "\n";
        return 1;
    }
    return 0;
}

// The menu's "Table export (Excel)": the master data into text/tablak.xls of the installation.
int exportTables(Context& ctx, QStringList args)
{
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("takes no arguments")};
    ScriptedMessages messages;
    DataModule dm(ctx.engine, messages);
    TableExport e(dm, ctx.paths(), messages);
    const bool ok = e.run();
    // The messages go to stdout on success and to stderr on failure.
    for (const QString& m : messages.shown())
        (ok ? ctx.out : ctx.err) << m << "\n";
    if (ok)
        ctx.out << QDir::toNativeSeparators(e.workbookPath()) << "\n";
    return ok ? 0 : 1;
}

} // namespace

DV_CLI_COMMAND(Command{"export-xls", "export-xls TABLE FILE [--sheet NAME] [--location L]",
                       "copy a whole table into a new sheet of a workbook (created when missing)", true, exportXls});
DV_CLI_COMMAND(Command{"import-xls", "import-xls FILE SHEET_OR_NAME TABLE [--location L]",
                       "copy a sheet or defined name of a workbook into a new table", true, importXls});
DV_CLI_COMMAND(Command{"export-tables", "export-tables",
                       "write the master data into text/tablak.xls, one sheet per table", true, exportTables});

} // namespace dv::cli
