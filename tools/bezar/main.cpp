// bezar: closes the running main programs before an update and tells the user about the update.
#include "tform1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Bezár"));
    app.setQuitOnLastWindowClosed(false);
    TForm1 form;
    form.showMinimized();
    return app.exec();
}
