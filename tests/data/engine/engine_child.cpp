// Helper process for the engine tests: holds a table exclusively, or commits across several files in a
// loop until it is killed.
#include "data/engine/engine.h"
#include "data/engine/tablefile.h"
#include "data/engine/view.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    // Arguments are the mode, then the folder used as the "diploma" location, then the table file
    // for "lock"; fewer than three arguments exits with 2.
    if (a.size() < 3)
        return 2;
    dv::Engine engine;
    engine.setLocation(QStringLiteral("diploma"), a[2]);
    try {
        if (a[1] == QLatin1String("lock") && a.size() >= 4) {
            dv::ViewDef d;
            d.name = QStringLiteral("Held");
            d.tableFile = a[3];
            d.exclusive = true;
            dv::View v(engine, d);
            v.open();
            // The table is held exclusively once open() returns, and only then is "locked" printed
            // and flushed, so a parent waiting for output knows the hold is in place.
            std::printf("locked\n");
            std::fflush(stdout);
            // Keeps the hold until the process is killed or the sleep ends.
            QThread::sleep(60);
            return 0;
        }
        if (a[1] == QLatin1String("commitloop")) {
            const QStringList files{QStringLiteral("a.db"), QStringLiteral("b.db"), QStringLiteral("c.db")};
            std::printf("running\n");
            std::fflush(stdout);
            // Loops until killed; each pass changes all three files in one transaction, so every
            // committed pass changes them alike.
            for (;;) {
                QList<dv::Transaction::Table> t;
                for (const QString& f : files)
                    t.append({QStringLiteral("diploma"), f});
                dv::Transaction tx(engine, t);
                for (const QString& f : files)
                    tx.exec(QStringLiteral("UPDATE %1 SET n = n + 1").arg(tx.name(QStringLiteral("diploma"), f)));
                // a second statement per file widens the window in which a kill lands mid-transaction
                for (const QString& f : files)
                    tx.exec(QStringLiteral("INSERT INTO %1 (n) SELECT max(n) FROM %1").arg(tx.name(QStringLiteral("diploma"), f)));
                tx.commit();
            }
        }
    } catch (const dv::DataError& e) {
        // A DataError is reported on stdout and the process exits with 1.
        std::printf("error: %s\n", e.text().toUtf8().constData());
        std::fflush(stdout);
        return 1;
    }
    // Reached by an unknown mode, or by "lock" without a table file.
    return 2;
}
