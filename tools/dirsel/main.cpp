// Dirsel_S: switches the data folder, then starts the main program again.
#include "tools/dirsel/datapathsetup.h"
#include "data/messages.h"
#include "data/paths.h"
#include "data/programlayout.h"
#include "tools/dirsel/datapathwindow.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>

#include <csignal>

namespace {
// Message boxes for this small program (the main program's implementation brings all its windows).
class Boxes : public dv::Messages {
public:
    void inform(const QString& t) override { QMessageBox::information(nullptr, QString(), t); }
    bool askYesNo(const QString& t) override { return QMessageBox::question(nullptr, QString(), t) == QMessageBox::Yes; }
    bool askOkCancel(const QString& t) override
    {
        return QMessageBox::question(nullptr, QString(), t, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    }
    void error(const QString& t) override { QMessageBox::critical(nullptr, QString(), t); }
};
} // namespace

int main(int argc, char** argv)
{
    // a file-size limit is a write error with a message, as a full disk is, not a silent death
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    // The main program starts this one in the program folder; from the desktop menu it starts elsewhere,
    // so the program folder of the stored locations becomes the working folder (where "memor.txt" lies).
    dv::Locations locations;
    if (locations.load() && QDir(locations.paths().program).exists())
        QDir::setCurrent(locations.paths().program);
    dv::DataPathSetup setup(QDir::currentPath());
    Boxes messages;
    DataPathWindow form(setup, messages);
    form.startMainProgram = [&messages] {
        const dv::ProgramLayout layout = dv::ProgramLayout::current();
        QString program = layout.program(QStringLiteral("daverev"));
        if (program.isEmpty() || !QProcess::startDetached(program, {}, QDir::currentPath())) {
            if (program.isEmpty())
                program = layout.installedProgram(QStringLiteral("daverev"));
            messages.error(dv::DataPathSetup::mainProgramMissingMessage(program));
        }
    };
    form.show();
    return app.exec();
}
