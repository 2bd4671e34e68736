// The baseline of the start-up benchmark: a Qt Widgets program that shows one empty window and ends as
// soon as it is shown.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.resize(1024, 720);
    w.show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
