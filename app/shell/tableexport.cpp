/*
 * Exports nine master tables of the data folder as sheets of one workbook, "text/tablak.xls",
 * through TableBridge, stepping the progress after each sheet. run() creates the text folder,
 * deletes any old workbook and writes the sheets in the order of sheets(). On a DataError it adds
 * two indexes to the type and import tables and asks the user to repeat; an error from adding the
 * indexes is shown instead of that request. showSavedOrdersForExport only wraps a modal window
 * between disabling and re-enabling two buttons.
 */
#include "shell/tableexport.h"

#include "data/datamodule.h"
#include "data/messages.h"
#include "data/spreadsheet/tablebridge.h"

#include <QDir>
#include <QFile>

namespace dv {

QList<TableExport::Sheet> TableExport::sheets()
{
    return {{QStringLiteral("modul"), QStringLiteral("modul.DB")},
            {QStringLiteral("garnitur"), QStringLiteral("garnitura.DB")},
            {QStringLiteral("modulnev"), QStringLiteral("modulnev.db")},
            {QStringLiteral("profil"), QStringLiteral("Profil.db")},
            {QStringLiteral("converter"), QStringLiteral("converter.DB")},
            {QStringLiteral("profilnev"), QStringLiteral("profilnev.DB")},
            {QStringLiteral("tipus"), QStringLiteral("tipus.DB")},
            {QStringLiteral("import"), QStringLiteral("Import.DB")},
            {QStringLiteral("csoport"), QStringLiteral("csoport.db")}};
}

void TableExport::showSavedOrdersForExport(const std::function<void(bool)>& setOpenAndDeleteEnabled,
                                           const std::function<void()>& showWorkingBackground,
                                           const std::function<void()>& showModal)
{
    setOpenAndDeleteEnabled(false);
    // The guard's destructor re-enables the buttons when the function leaves, whether showModal
    // returns or throws.
    struct Enable {
        const std::function<void(bool)>& set;
        ~Enable() { set(true); }
    } enableAgain{setOpenAndDeleteEnabled};
    // The background callback may be empty and is then skipped; showModal is always called.
    if (showWorkingBackground)
        showWorkingBackground();
    showModal();
}

TableExport::TableExport(DataModule& dm, const Paths& paths, Messages& messages)
    : m_dm(dm), m_paths(paths), m_messages(messages)
{
}

QString TableExport::workbookPath() const
{
    return m_paths.file(QStringLiteral("text"), QStringLiteral("tablak.xls"));
}

void TableExport::addRepairIndexes()
{
    View& tipus = m_dm.view(QStringLiteral("tbltipus"));
    View& import = m_dm.view(QStringLiteral("Tblimport"));
    // Indexes are added with both views closed. After a failure each view is reopened only if it
    // was open before; after success both are opened regardless.
    const bool tipusOpen = tipus.isOpen();
    const bool importOpen = import.isOpen();
    tipus.close();
    import.close();
    try {
        import.addIndex(IndexDef{QStringLiteral("artik"), {QStringLiteral("artikel")}, false, true});
        tipus.addIndex(IndexDef{QStringLiteral("nev"), {QStringLiteral("megnevezes")}, false, true});
    } catch (...) {
        if (importOpen)
            import.open();
        if (tipusOpen)
            tipus.open();
        // The original exception goes on to run() once the views are restored.
        throw;
    }
    import.open();
    tipus.open();
}

bool TableExport::run()
{
    QDir().mkpath(m_paths.sub(QStringLiteral("text")));
    // Removing the old file means the workbook only holds sheets of this run; on a failure the
    // sheets already written stay.
    QFile::remove(workbookPath());
    // the chosen data folder, as the start-up repairs and the backup read it
    const QString source = m_paths.data();
    TableBridge bridge(m_dm.engine());
    try {
        // The scope keeps the progress shown during the loop; step gets done and total, e.g. 3 of
        // 9 after the third sheet.
        ProgressScope shown(m_progress, QStringLiteral("Exportálás folyamatban"));
        const QList<Sheet> all = sheets();
        for (qsizetype i = 0; i < all.size(); ++i) {
            bridge.exportTable(source, all[i].table, workbookPath(), all[i].name);
            m_progress.step(i + 1, all.size());
        }
    } catch (const DataError&) {
        // Only DataError is caught here; any other exception leaves run() without a message.
        try {
            addRepairIndexes();
        } catch (const DataError& e) {
            // the engine's own error, in place of the request to repeat
            m_messages.error(e.text());
            return false;
        }
        m_messages.error(QStringLiteral("Hiba az exportálásban!\nIsmételje meg újra!"));
        return false;
    }
    m_messages.inform(QStringLiteral("Az exportálás sikeresen befejeződött!\nExport process Complete!"));
    return true;
}

} // namespace dv
