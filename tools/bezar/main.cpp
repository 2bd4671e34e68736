// bezar: closes the running main programs before an update and tells the user about the update.
#include "tools/bezar/closerwindow.h"

#include <QApplication>

#include <csignal>

int main(int argc, char** argv)
{
    // a file-size limit is a write error with a message, as a full disk is, not a silent death
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Bezár"));
    app.setQuitOnLastWindowClosed(false);
    CloserWindow form;
    form.showMinimized();
    return app.exec();
}
