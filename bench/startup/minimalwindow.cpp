// The baseline of the start-up benchmark: a Qt Widgets program that shows one empty window, says when it
// is shown, and ends once the window has been activated (as daverev ends after its first activation).
#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <ctime>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.resize(1024, 720);
    w.show();
    // the moment the window has been shown (wall clock, microseconds), as daverev reports it
    QTimer::singleShot(0, &app, [] {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::fprintf(stderr, "shown at %lld\n", static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
    });
    if (w.isActiveWindow())
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    else
        QObject::connect(&app, &QApplication::focusWindowChanged, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
