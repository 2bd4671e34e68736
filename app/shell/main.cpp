// daverev: the main program.
#include "shell/application.h"
#include "data/installer.h"
#include "shell/installfiles.h"
#include "shell/mainwindow.h"
#include "data/logonupdate.h"
#include "common/messageboxes.h"
#include "common/settingscatalog.h"
#include "common/settingserror.h"
#include "common/settingsstore.h"
#include "shell/singlecopy.h"
#include "shell/updateservice.h"
#include "data/engine/errors.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QMessageBox>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <ctime>

int main(int argc, char** argv)
{
    // a file-size limit is a write error with a message, as a full disk is, not a silent death
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("daverev"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tv-rozor"));
    QGuiApplication::setDesktopFileName(QStringLiteral("hu.daverev.daverev"));

    // the update at logon: check, offer the download, end; the program itself is not started
    if (app.arguments().contains(dv::LogonUpdate::option())) {
        dv::Locations locations;
        if (!locations.load())
            return 0; // no installation yet: nothing to update
        try {
            dv::SettingsStore settings;
            dv::MessageBoxes messages;
            dv::UpdateService::updateAtLogon(settings, locations.paths(), messages, [](const QString& file) {
                QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
            });
        } catch (const std::exception&) {
            return 1;
        }
        return 0;
    }

    dv::SingleCopy single;
    if (!single.acquire())
        return 0; // another copy runs: end at once, without a window

    // the first start creates the installation with the demo data
    dv::Locations locations;
    if (!locations.load()) {
        const QString folder = dv::Locations::defaultProgramFolder();
        try {
            dv::Installer::install(folder, [](const dv::Paths& p) { dv::writeInstallFiles(p); });
        } catch (const dv::DataError& e) {
            QMessageBox::critical(nullptr, QStringLiteral("Daverev"), e.text());
            return 1;
        }
        locations = dv::Locations::forProgramFolder(folder);
        locations.save();
        try {
            dv::SettingsStore store;
            dv::SettingsCatalog::install(store);
        } catch (const dv::SettingsError&) {
        }
    }
    try {
        dv::Application application(locations);
        if (!application.start())
            return 1;
        // benchmarks measure the start: the moment the main window has been shown (wall clock,
        // microseconds) goes to the error output, and once its first activation has run the program ends
        // as the user would end it (ended before, the activation would run inside the closing backup)
        if (qEnvironmentVariableIsSet("DAVEREV_EXIT_WHEN_SHOWN")) {
            QTimer::singleShot(0, &app, [] {
                timespec now{};
                clock_gettime(CLOCK_REALTIME, &now);
                std::fprintf(stderr, "shown at %lld\n", static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
            });
            if (application.context().mainWindowActivated)
                QTimer::singleShot(0, &app, &QCoreApplication::quit);
            else
                QObject::connect(application.mainWindow(), &dv::MainWindow::activated, &app, &QCoreApplication::quit,
                                 Qt::QueuedConnection);
        }
        return app.exec();
    } catch (const dv::SettingsError& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Tv-rozor"), e.text());
    } catch (const dv::DataError& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Tv-rozor"), e.text());
    }
    return 1;
}
