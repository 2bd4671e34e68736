// Helper process for the saved-order tests: saves the order summary as new orders in a loop until it
// is killed.
#include "data/datamodule.h"
#include "data/messages.h"
#include "data/paths.h"
#include "conditions/savedorders.h"

#include <QCoreApplication>

#include <cstdio>

// Takes the program folder as its first argument and never returns normally: it either runs until
// killed or exits with 1 once a DataError escapes the save loop.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    // Without a folder argument the process exits with 2 before touching any data, so a bad launch
    // and a data error (exit 1) have different codes.
    if (a.size() < 2) return 2;
    const dv::Locations locations = dv::Locations::forProgramFolder(a[1]);
    dv::Engine engine;
    locations.applyTo(engine);
    dv::ScriptedMessages messages;
    dv::DataModule dm(engine, messages);
    // No windows are created here, so only the data module's creation-time opening happens,
    // followed by the five views listed below rather than the full start-up list.
    dm.openAtCreation();
    for (const char* name : {"Tblvevo", "tblrkapcs", "Tblmkapcs", "Tblrendel", "tblkigyujt"})
        dm.view(QString::fromLatin1(name)).open();
    dv::SavedOrders orders(dm, messages, locations.paths());
    // The marker line is flushed at once so a parent reading the pipe knows the loop has begun;
    // without the flush it could wait in the stdout buffer.
    std::printf("running\n");
    std::fflush(stdout);
    try {
        for (;;) {
            orders.save();
            // The recorded messages are cleared after every save so they do not pile up over an
            // endless loop.
            messages.clear();
        }
    } catch (const dv::DataError& e) {
        // The error text is converted to UTF-8 for printf, and the flush makes sure the parent
        // sees it before the process exits.
        std::printf("error: %s\n", e.text().toUtf8().constData());
        std::fflush(stdout);
        return 1;
    }
}
