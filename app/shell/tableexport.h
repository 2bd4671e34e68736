#pragma once

#include "data/paths.h"
#include "data/progress.h"

#include <QList>
#include <QString>

#include <functional>

namespace dv {

class DataModule;
class Messages;

// "Table export (Excel)": the master data of the chosen data folder, one sheet per table, into a fresh "text/tablak.xls". On a failure the sheets written before
// it stay, `Tblimport` and `tbltipus` get their case-insensitive indexes "artik" and "nev", and the
// user is asked to repeat the export.
class TableExport {
public:
    struct Sheet {
        QString name;
        QString table;
    };
    // In the order written.
    static QList<Sheet> sheets();

    // "porudzbina.db": the saved-orders window shown modally in export mode, its open and delete
    // buttons disabled meanwhile and enabled again however it ends. The lead passes the window's parts.
    static void showSavedOrdersForExport(const std::function<void(bool enabled)>& setOpenAndDeleteEnabled,
                                         const std::function<void()>& showWorkingBackground,
                                         const std::function<void()>& showModal);

    TableExport(DataModule& dm, const Paths& paths, Messages& messages);

    QString workbookPath() const;
    // Returns true when every sheet was written.
    bool run();
    // Shown while the sheets are written: the share of sheets done.
    void setProgress(Progress progress) { m_progress = std::move(progress); }

private:
    void addRepairIndexes();

    DataModule& m_dm;
    Paths m_paths;
    Messages& m_messages;
    Progress m_progress;
};

} // namespace dv
