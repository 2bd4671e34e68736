/*
 * Restores the two summary tables and the log table from the templates in the ment folder, then
 * empties them. run checks all three templates first and guards the views on the target files with
 * a BackupViewGuard. It stages every copy through a BackupCopier and commits them together, then
 * removes the old journals. A summary table without a primary key gets a BSNR index, each table is
 * emptied, and the views are reopened. Failures before the commit discard the staged copies.
 * openOrRepair runs the repair when a view fails to open.
 */
#include "shell/summaryrepair.h"

#include "shell/backupcopier.h"
#include "shell/backupviewguard.h"
#include "data/datamodule.h"
#include "data/engine/engine.h"
#include "data/messages.h"
#include "data/engine/tablefile.h"
#include "data/engine/view.h"

#include <QFile>
#include <QFileInfo>

namespace dv {

namespace {

struct Target {
    QString templateName;
    QString folder;
    QString location;
};

// Uses the file Engine::findFile finds; otherwise the plain folder/name path, so a missing
// naplo.db still gets a target such as <data>/naplo.db.
QString fileIn(const QString& folder, const QString& name)
{
    const QString found = Engine::findFile(folder, name);
    return found.isEmpty() ? folder + QLatin1Char('/') + name : found;
}

} // namespace

SummaryRepair::SummaryRepair(Engine& engine, DataModule& dm, const Paths& paths)
    : m_engine(engine), m_dm(dm), m_paths(paths)
{
}

QString SummaryRepair::confirmation()
{
    return QStringList{QStringLiteral("Összesítő táblák hiba üzenet esetén az adattáblák"),
                       QStringLiteral("helyreállíthatók, de tartalmuk elveszik!"), QString(),
                       QStringLiteral("Helyreállításhoz nyomja meg az igen gombot!")}
        .join(QLatin1Char('\n'));
}

void SummaryRepair::run()
{
    // A location the engine knows takes precedence over the configured folder.
    const QString stock = m_engine.hasLocation(QStringLiteral("data")) ? m_engine.locationFolder(QStringLiteral("data"))
                                                                          : m_paths.stock();
    const QString data = m_engine.hasLocation(QStringLiteral("diploma"))
                             ? m_engine.locationFolder(QStringLiteral("diploma"))
                             : m_paths.data();
    const QString ment = m_paths.sub(QStringLiteral("ment"));
    const QList<Target> targets{{QStringLiteral("osszesit.db"), stock, QStringLiteral("data")},
                                {QStringLiteral("reszosszesit.db"), stock, QStringLiteral("data")},
                                {QStringLiteral("naplo.db"), data, QStringLiteral("diploma")}};
    // All templates are checked before anything is touched, so a missing one throws with no file
    // changed.
    for (const Target& t : targets)
        if (Engine::findFile(ment, t.templateName).isEmpty())
            throw DataError(QStringLiteral("The template %1 is missing.").arg(ment + QLatin1Char('/') + t.templateName));

    QStringList paths;
    for (const Target& t : targets)
        paths.append(fileIn(t.folder, t.templateName));
    BackupViewGuard closed(m_dm, paths);
    auto reopenViews = [&] { closed.reopen(); };

    BackupCopier copier(m_paths.program, QStringLiteral("summary repair"));
    for (const Target& t : targets) {
        const QString target = fileIn(t.folder, t.templateName);
        // A table the engine cannot close is in use; the staged copies are discarded and the views
        // reopened before the throw.
        if (!m_engine.closeTable(target)) {
            copier.discard();
            reopenViews();
            throw EngineError(EngineError::TableBusy, QStringLiteral("Table is in use: %1").arg(target));
        }
        if (!copier.stage(Engine::findFile(ment, t.templateName), target)) {
            copier.discard();
            reopenViews();
            throw DataError(QStringLiteral("Cannot write %1.").arg(target));
        }
    }
    // commit returns the targets it could not replace; the journals of all three are removed
    // whatever the outcome.
    const QStringList failed = copier.commit();
    for (const Target& t : targets) {
        const QString target = fileIn(t.folder, t.templateName);
        // the journal of the damaged file must not be played back into its replacement
        QFile::remove(target + QStringLiteral("-journal"));
    }
    if (!failed.isEmpty()) {
        reopenViews();
        throw DataError(QStringLiteral("Cannot replace %1.").arg(failed.join(QStringLiteral(", "))));
    }
    for (const Target& t : targets) {
        // Only the summary tables get the key check; naplo.db is just emptied.
        if (t.templateName != QLatin1String("naplo.db")) {
            auto table = m_engine.table(t.location, t.templateName);
            const bool keyed = !table->primaryKey().isEmpty();
            // The table handle is released before addIndex and emptyTable work on the same table.
            table.reset();
            if (!keyed)
                m_engine.addIndex(t.location, t.templateName,
                                  IndexDef{QStringLiteral("bsnrindex"), {QStringLiteral("BSNR")}, true, false});
        }
        // The copied tables are emptied, so the restored tables start with no rows, as the
        // confirmation warns.
        m_engine.emptyTable(t.location, t.templateName);
        m_engine.closeTable(fileIn(t.folder, t.templateName));
    }
    reopenViews();
}

bool SummaryRepair::confirmAndRun(Messages& messages)
{
    // Nothing runs when the answer is no; failures of run leave as exceptions.
    if (!messages.askYesNo(confirmation()))
        return false;
    run();
    return true;
}

void SummaryRepair::openOrRepair()
{
    // A DataError on any of the three views triggers one full repair of all three tables, then a
    // second open whose failure propagates; two failing views mean two repairs.
    for (const QString& name : {QStringLiteral("Tblreszossz"), QStringLiteral("tblkigyujt"), QStringLiteral("tblnaplo")}) {
        View& v = m_dm.view(name);
        try {
            v.open();
        } catch (const DataError&) {
            run();
            v.open();
        }
    }
}

} // namespace dv
