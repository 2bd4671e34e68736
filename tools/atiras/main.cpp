// atiras: replaces or counts one value of one field in a table file of a chosen folder.
#include "data/engine/engine.h"
#include "tools/atiras/fieldrewriter.h"
#include "data/messages.h"
#include "data/paradoxconversion.h"
#include "tools/atiras/fieldrewritewindow.h"

#include <QApplication>
#include <QMessageBox>

#include <csignal>

namespace {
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
    dv::Engine engine;
    dv::installParadoxConversion(engine);
    dv::FieldRewriter rewriter(engine);
    Boxes messages;
    FieldRewriteWindow form(rewriter, messages);
    form.show();
    return app.exec();
}
