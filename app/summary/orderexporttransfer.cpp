/*
 * Copies the three summary table files whole between the local adatok folder and a transfer
 * folder, in either direction. `run` clears the description mark, closes the summary views and
 * releases unused engine tables. It then copies each file through `copyFile`, advancing
 * `progress`, and reopens the views. A file that fails to copy only sets a flag, and the loop goes
 * on. A DataError from closing, copying or opening stops the run, is reported once, and the views
 * are still reopened. `transferFolder` resolves the folder from the settings or the `choose`
 * callback before `run` is called.
 */
#include "summary/orderexporttransfer.h"

#include "data/startuprepairs.h"

#include "data/datamodule.h"
#include "data/engine/engine.h"
#include "data/messages.h"
#include "common/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace dv {

namespace {

const QStringList ViewNames{QStringLiteral("Tblkeszlet2"), QStringLiteral("tblkigyujt"), QStringLiteral("Tblreszossz"),
                            QStringLiteral("tblnaplo")};
// Appended to both error messages of run.
const QString Tail = QStringLiteral("\n\nKérem ellenőrizze a floppy meghajtót\néa a floppy lemezt!");

// A table file that this program still holds open.
struct TransferError : DataError {
    // Thrown by copyFile when the engine will not close the target table; run catches it as a
    // DataError.
    TransferError() : DataError(QStringLiteral("in use")) {}
};

} // namespace

QString OrderExportTransfer::transferFolder(SettingsStore& settings, const std::function<QString(const QString&)>& choose)
{
    QString folder;
    // Only a text setting is read; a setting of another kind counts as none and leads to `choose`.
    if (settings.kindOf(settingName()) == SettingKind::Text)
        folder = settings.readText(settingName());
    // A remembered folder that no longer exists is not returned but handed to `choose` as its
    // start.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    // Without a callback the result is empty and the setting is not written.
    const QString chosen = choose ? choose(folder) : QString();
    if (!chosen.isEmpty())
        settings.writeText(settingName(), chosen);
    return chosen;
}

QStringList OrderExportTransfer::files()
{
    // Indexes live inside the table files, so the primary-index files of the old list do not exist.
    return {QStringLiteral("reszosszesit.db"), QStringLiteral("osszesit.db"), QStringLiteral("naplo.db")};
}

OrderExportTransfer::OrderExportTransfer(DataModule& dm, const Paths& paths, Messages& messages)
    : m_dm(dm), m_paths(paths), m_messages(messages)
{
}

void OrderExportTransfer::closeViews()
{
    // Views the data module does not have are skipped, both here and in openViews.
    for (const QString& name : ViewNames)
        if (View* v = m_dm.findView(name))
            v->close();
    m_dm.engine().releaseUnused();
}

void OrderExportTransfer::openViews()
{
    for (const QString& name : {QStringLiteral("tblkigyujt"), QStringLiteral("Tblreszossz"), QStringLiteral("Tblkeszlet2"),
                                QStringLiteral("tblnaplo")})
        if (View* v = m_dm.findView(name))
            v->open();
}

bool OrderExportTransfer::copyFile(const QString& name, const QString& fromFolder, const QString& toFolder)
{
    const QString source = Engine::findFile(fromFolder, name);
    // A file missing from the source folder counts as a failed copy, not as an error.
    if (source.isEmpty())
        return false;
    // An existing target is replaced under the name findFile matched; otherwise the file is
    // created under its listed name.
    QString target = Engine::findFile(toFolder, name);
    if (target.isEmpty())
        target = QDir(toFolder).filePath(name);
    // A table file still open in this program would keep reading the replaced file.
    if (!m_dm.engine().closeTable(target))
        throw TransferError{};
    // Replaced in one step: a failed copy leaves the old file whole.
    return copyFileSilently(source, target);
}

bool OrderExportTransfer::run(Direction direction, const QString& transferFolder)
{
    if (clearDescriptionMark)
        clearDescriptionMark();
    progress.begin(direction == Direction::ToTransfer ? QStringLiteral("Másolás lemezre")
                                                      : QStringLiteral("Beolvasás lemezről"));
    const QString local = m_paths.sub(QStringLiteral("adatok"));
    const QString from = direction == Direction::ToTransfer ? local : transferFolder;
    const QString to = direction == Direction::ToTransfer ? transferFolder : local;
    bool failed = false;
    try {
        closeViews();
        const QStringList names = files();
        // Every file is tried even after a failure, and the progress moves by file: after the
        // second of three it shows step(2, 3).
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (!copyFile(names[i], from, to))
                failed = true;
            progress.step(i + 1, names.size());
        }
        // Reached only without an exception; the catch reopens the views on its own.
        openViews();
    } catch (const DataError&) {
        // A view or table that cannot be closed or opened stops the sequence.
        m_messages.error(QStringLiteral("Hiba történt az adatátvitelben!") + Tail);
        progress.end();
        // After an error, reopening is tried once more and its own failure is swallowed, so the
        // window keeps whichever views could open.
        try {
            openViews();
        } catch (const DataError&) {
        }
        return false;
    }
    // Copy failures are reported once, after all files, with the same tail as the exception path.
    if (failed)
        m_messages.error(QStringLiteral("Hiba történt a adatátvitelben!") + Tail);
    progress.end();
    return !failed;
}

} // namespace dv
