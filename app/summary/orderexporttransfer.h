#pragma once

#include "summary/orderexportprogress.h"
#include "data/paths.h"

#include <QStringList>

#include <functional>

namespace dv {

class DataModule;
class Messages;
class SettingsStore;

// The copy of the summary tables and the window log to and from a transfer folder ("Kopiranje
// (floppy)", "Ucitavanje (floppy)"), which stands in for the floppy drive. Files are copied whole
// between the folder adatok of the program folder (always that name) and the transfer folder; a file
// that cannot be copied is reported once at the end and the others are still copied.
class OrderExportTransfer {
public:
    enum class Direction { ToTransfer, FromTransfer };

    // The settings value (text) that remembers the transfer folder.
    static QString settingName() { return QStringLiteral("transfer"); }
    // The remembered folder when it exists; otherwise `choose` is asked (with the remembered one as
    // its start) and a chosen folder is remembered. Empty when the user chose none.
    static QString transferFolder(SettingsStore& settings, const std::function<QString(const QString&)>& choose);

    // The table files that travel: the partial summary, the order summary and the log.
    static QStringList files();

    OrderExportTransfer(DataModule& dm, const Paths& paths, Messages& messages);

    // Returns true when every file was copied.
    bool run(Direction direction, const QString& transferFolder);

    OrderExportProgress progress;
    // Clears the summary window's mark that a window description is available.
    std::function<void()> clearDescriptionMark;

private:
    void closeViews();
    void openViews();
    bool copyFile(const QString& name, const QString& fromFolder, const QString& toFolder);

    DataModule& m_dm;
    Paths m_paths;
    Messages& m_messages;
};

} // namespace dv
