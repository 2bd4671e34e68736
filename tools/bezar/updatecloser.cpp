/*
 * Picks the main programs to end and the texts to show the user. run reads nyelv and verzio, then
 * walks the snapshot. For each name it maps the name to an edition with editionOf, gets texts from
 * foundTexts and calls terminate once. idleTexts is used only when nothing matched, and the
 * balloons are kept in the order met, without duplicates.
 */
#include "tools/bezar/updatecloser.h"

#include "common/settingsstore.h"

namespace dv {

const QStringList& UpdateCloser::mainProgramNames()
{
    static const QStringList n{QStringLiteral("Daverev.exe"), QStringLiteral("Zaviruvuz.exe"),
                               QStringLiteral("Rozor.exe"), QStringLiteral("daverev")};
    return n;
}

QString UpdateCloser::editionOf(const QString& processName)
{
    for (const QString& n : mainProgramNames())
        if (processName.compare(n, Qt::CaseInsensitive) == 0)
            return n == QLatin1String("daverev") ? QStringLiteral("Daverev.exe") : n;
    return {};
}

UpdateCloser::Balloon UpdateCloser::foundTexts(const QString& edition, int nyelv, const Balloon& current)
{
    // Every match starts with "Update...." as its text and the title left by the earlier match. A
    // nyelv without a case keeps that title, so a first match with nyelv 1 has an empty title.
    Balloon b{current.title, QStringLiteral("Update....")};
    if (edition == QLatin1String("Daverev.exe")) {
        switch (nyelv) {
        case 0:
            b.title = QStringLiteral(" Daverev program frissítése. Az alkalmazás bezáródik!");
            b.text = QStringLiteral("Frissítés....");
            break;
        case 2:
            b.title = QStringLiteral(" Actualizarea programului Daverev. Aplicatia se încheie!");
            break;
        case 4:
            b.title = QStringLiteral(" Update Daverev program. The application will close!");
            break;
        default:
            break;
        }
    } else if (edition == QLatin1String("Zaviruvuz.exe")) {
        b.title = QStringLiteral("Aktualisieren Sie das Programm Zaviruvuz. Die Anwendung schließt!");
    } else if (edition == QLatin1String("Rozor.exe")) {
        b.title = QStringLiteral(" Ažuriranje hardverskog programa. Aplikacija se zatvara!");
    }
    return b;
}

UpdateCloser::Balloon UpdateCloser::idleTexts(int verzio, int nyelv)
{
    static const Balloon english{QStringLiteral("Daverev programme update in progress...."),
                                 QStringLiteral("Please do not open the program until the update is installed!")};
    switch (verzio) {
    case 0:
        if (nyelv == 0)
            return {QStringLiteral("Daverev program frissítése folyamatban......"),
                    QStringLiteral("Kérem a frissítés befelyezéséig ne nyissa meg a programot!")};
        if (nyelv == 2 || nyelv == 4)
            return english;
        // With verzio 0 and a nyelv other than 0, 2 or 4 the balloon is empty, and the window
        // skips empty balloons.
        return {};
    case 1:
        return {QStringLiteral("Aktualisierung des Zaviruvuz-Programms laufend...."),
                QStringLiteral("Aktualisierung....")};
    case 2:
        return {QStringLiteral("Rozor programme update in progress...."),
                QStringLiteral("Please do not open the program until the update is installed!")};
    default:
        return {};
    }
}

UpdateCloser::Outcome UpdateCloser::run(SettingsStore& settings, const QList<ProcessTable::Entry>& processes,
                                        const std::function<void(const QString&)>& terminate)
{
    // nyelv is read first, so if it is missing the read throws before any process is ended. verzio
    // is written as 0 when missing so the read after it succeeds.
    const int nyelv = settings.readInteger(QStringLiteral("nyelv"));
    if (!settings.exists(QStringLiteral("verzio")))
        settings.writeInteger(QStringLiteral("verzio"), 0);
    const int verzio = settings.readInteger(QStringLiteral("verzio"));

    Outcome out;
    Balloon current;
    QStringList ended; // names already ended: every copy of a name goes with its first entry
    for (const ProcessTable::Entry& p : processes) {
        const QString edition = editionOf(p.name);
        // Names compare without case, so a program's repeated entries are ended by the first
        // entry's terminate call.
        if (edition.isEmpty() || ended.contains(p.name, Qt::CaseInsensitive))
            continue;
        out.found = true;
        ended.append(p.name);
        current = foundTexts(edition, nyelv, current);
        if (terminate)
            terminate(p.name);
        // Because the title carries forward, two editions can produce equal balloons, and the
        // later one is dropped.
        if (!out.balloons.contains(current)) // the same notification is shown once
            out.balloons.append(current);
    }
    if (!out.found)
        out.balloons.append(idleTexts(verzio, nyelv));
    return out;
}

} // namespace dv
