// dv_screenshots: builds the program on a fresh demo installation exactly as the main program does, opens
// every window and dialog in turn and saves one PNG of each into the folder named on the command line.
// Run it through scripts/screenshots.sh (a virtual X display, private folders). Windows are opened through
// the real commands and buttons where that is the road a user takes; a window is closed with its cancel
// or escape button, so nothing is booked or saved. Each picture is listed on standard output with the
// window's title; unexpected message boxes are shot too and their texts printed.
#include "shell/application.h"
#include "common/appcontext.h"
#include "data/datamodule.h"
#include "data/installer.h"
#include "shell/installfiles.h"
#include "masterdata/passwordchangedialog.h"
#include "report/reportdialogs.h"
#include "common/settingscatalog.h"
#include "common/settingsstore.h"
#include "shell/mainwindow.h"
#include "conditions/fixedpriceswindow.h"
#include "masterdata/foreignpartswindow.h"
#include "summary/summarywindow.h"
#include "entry/entrydialog.h"
#include "conditions/notesdialog.h"
#include "shell/splashwindow.h"
#include "profiles/profilesheetswindow.h"
#include "profiles/profilenamepicker.h"
#include "profiles/profilereport.h"
#include "conditions/customerpicker.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace dv;

namespace {

QTextStream out(stdout);

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool isShootable(QWidget* w)
{
    if (!w->isWindow() || !w->isVisible())
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop && type != Qt::SplashScreen
        && !qobject_cast<QMenu*>(w);
}

// Watches for new top-level windows and hands each one to the step that expects it; a window nobody
// expects (a message box) is shot under the name of the running step and answered with its escape button.
class Shooter : public QObject {
public:
    explicit Shooter(QString folder) : m_folder(std::move(folder))
    {
        m_timer.setInterval(60);
        connect(&m_timer, &QTimer::timeout, this, &Shooter::tick);
        m_timer.start();
    }

    void ignore(QWidget* w)
    {
        m_ignored.insert(w);
        forgetOnDestruction(w);
    }

    // Saves a widget as <name>.png.
    void save(QWidget* w, const QString& name)
    {
        settle(150);
        const QPixmap p = w->grab();
        const QString file = QDir(m_folder).filePath(name + QStringLiteral(".png"));
        if (p.isNull() || !p.save(file)) {
            out << "NOT SAVED\t" << file << Qt::endl;
            ++m_missed;
            return;
        }
        out << name << ".png\t" << w->metaObject()->className() << "\t\"" << w->windowTitle() << "\"\t"
            << p.width() << "x" << p.height() << Qt::endl;
        ++m_count;
    }

    // Runs `open`, which shows a window (modally or not); the first new window is saved as <name>,
    // `inside` runs on it, then it is closed. Returns false when no window showed up.
    // With `className`, only a window of that class is taken for the step.
    bool shoot(const QString& name, const std::function<void()>& open,
               const std::function<void(QWidget*)>& inside = {}, const char* className = nullptr)
    {
        m_expect.append(Expectation{name, inside, className, false, false});
        const int index = m_expect.size() - 1;
        open();
        QElapsedTimer t;
        t.start();
        while (!m_expect[index].finished && t.elapsed() < 8000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        const bool found = m_expect[index].handled;
        if (!found) {
            out << "NOT SHOWN\t" << name << Qt::endl;
            ++m_missed;
        }
        else if (!m_expect[index].finished)
            out << "STILL OPEN\t" << name << Qt::endl;
        m_expect.removeAt(index);
        return found;
    }

    // For a command that shows one window after the other (a password dialog, then the window it
    // guards): the windows are taken in the order given.
    void shootSeries(const std::function<void()>& open,
                     const QList<QPair<QString, std::function<void(QWidget*)>>>& windows)
    {
        const int first = m_expect.size();
        for (auto it = windows.crbegin(); it != windows.crend(); ++it)
            m_expect.append(Expectation{it->first, it->second, nullptr, false, false});
        open();
        QElapsedTimer t;
        t.start();
        auto done = [&] {
            for (int i = first; i < m_expect.size(); ++i)
                if (!m_expect[i].finished)
                    return false;
            return true;
        };
        while (!done() && t.elapsed() < 8000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        for (int i = first; i < m_expect.size(); ++i)
            if (!m_expect[i].handled) {
                out << "NOT SHOWN\t" << m_expect[i].name << Qt::endl;
                ++m_missed;
            }
        m_expect.remove(first, m_expect.size() - first);
    }

    // Message boxes nobody waits for are answered with Yes (or their default) instead of their escape.
    void setAnswerYes(bool yes) { m_answerYes = yes; }

    int count() const { return m_count; }
    // windows that did not show up or could not be saved
    int missed() const { return m_missed; }

private:
    struct Expectation {
        QString name;
        std::function<void(QWidget*)> inside;
        const char* className;
        bool handled;
        bool finished;
    };

    void tick()
    {
        // a window that was closed counts as new when it shows again
        const QList<QWidget*> windows = QApplication::topLevelWidgets();
        for (auto it = m_seen.begin(); it != m_seen.end();)
            if (!windows.contains(*it) || !(*it)->isVisible())
                it = m_seen.erase(it);
            else
                ++it;
        for (auto it = m_firstSeen.begin(); it != m_firstSeen.end();)
            if (!windows.contains(it.key()) || !it.key()->isVisible())
                it = m_firstSeen.erase(it);
            else
                ++it;
        // only the window on top: one that shows a message box while it opens is taken after the box
        QWidget* modal = QApplication::activeModalWidget();
        for (QWidget* w : windows) {
            if (m_seen.contains(w) || m_ignored.contains(w) || !isShootable(w) || (modal && w != modal))
                continue;
            if (!m_firstSeen.contains(w)) {
                m_firstSeen.insert(w, QDateTime::currentMSecsSinceEpoch());
                forgetOnDestruction(w);
                continue;
            }
            if (QDateTime::currentMSecsSinceEpoch() - m_firstSeen.value(w) < 350)
                continue;
            m_seen.insert(w);
            forgetOnDestruction(w);
            if (qEnvironmentVariableIsSet("DV_SHOTS_DEBUG"))
                out << "  new window " << w->metaObject()->className() << " " << w->windowTitle() << Qt::endl;
            // handled outside the timer's slot so that nested event loops keep this timer running
            QPointer<QWidget> guard(w);
            QMetaObject::invokeMethod(
                this, [this, guard] { if (guard) handle(guard); }, Qt::QueuedConnection);
        }
    }

    void handle(QWidget* w)
    {
        int index = -1;
        for (int i = m_expect.size() - 1; i >= 0; --i)
            if (!m_expect[i].handled) {
                if (!m_expect[i].className || w->inherits(m_expect[i].className))
                    index = i;
                break;
            }
        // a window nobody waits for belongs to the innermost running step
        if (index < 0 || (qobject_cast<QMessageBox*>(w) && !m_expect[index].name.contains(QLatin1String("message")))) {
            const QString owner = m_expect.isEmpty() ? QStringLiteral("stray") : m_expect.last().name;
            const QString name = owner + QStringLiteral("--extra%1").arg(++m_extra);
            save(w, name);
            if (auto* box = qobject_cast<QMessageBox*>(w))
                out << "  message: " << box->text().replace(QLatin1Char('\n'), QLatin1String("\\n")) << Qt::endl;
            if (auto* box = qobject_cast<QMessageBox*>(w); box && m_answerYes) {
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                    ok->click();
            }
            close(w);
            forget(w);
            return;
        }
        m_expect[index].handled = true;
        const QString name = m_expect[index].name;
        QPointer<QWidget> guard(w);
        save(w, name);
        // a copy: steps started inside grow the list, which moves its elements
        if (const auto inside = m_expect[index].inside)
            inside(w);
        // the step may have been finished by the window's own inside work
        for (Expectation& e : m_expect)
            if (e.name == name)
                e.finished = true;
        // a window is closed only once nothing (a message box it shows) lies over it
        QElapsedTimer t;
        t.start();
        while (guard && guard->isVisible() && QApplication::activeModalWidget()
               && QApplication::activeModalWidget() != guard && t.elapsed() < 8000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (guard) {
            close(guard);
            forget(guard);
        }
    }

    // a window shown again (the program keeps most of its windows) is a new window
    void forget(QWidget* w)
    {
        m_seen.remove(w);
        m_firstSeen.remove(w);
    }

    // a new window may come to the address of a destroyed one
    void forgetOnDestruction(QWidget* w)
    {
        if (m_watched.contains(w))
            return;
        m_watched.insert(w);
        connect(w, &QObject::destroyed, this, [this, w] {
            m_seen.remove(w);
            m_ignored.remove(w);
            m_firstSeen.remove(w);
            m_watched.remove(w);
        });
    }

    static void close(QWidget* w)
    {
        if (!w->isVisible())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            if (QAbstractButton* b = box->escapeButton())
                b->click();
            else if (QAbstractButton* d = box->defaultButton())
                d->click();
            else
                box->reject();
        } else if (auto* d = qobject_cast<QDialog*>(w)) {
            d->reject();
        } else if (!qobject_cast<QMainWindow*>(w)) {
            w->close();
        }
    }

    QString m_folder;
    QTimer m_timer;
    QSet<QWidget*> m_seen;
    QSet<QWidget*> m_ignored;
    QSet<QWidget*> m_watched;
    QHash<QWidget*, qint64> m_firstSeen;
    QList<Expectation> m_expect;
    int m_count = 0;
    int m_missed = 0;
    int m_extra = 0;
    bool m_answerYes = false;
};

// Replaces the text of an edit as typing does (the edit's textEdited fires).
void type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, c.unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}

QAbstractButton* button(QWidget* w, const QString& nameOrCaption)
{
    if (auto* b = w->findChild<QAbstractButton*>(nameOrCaption))
        return b;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        QString t = b->text();
        if (t.remove(QLatin1Char('&')) == nameOrCaption)
            return b;
    }
    out << "NO BUTTON\t" << nameOrCaption << " in " << w->objectName() << Qt::endl;
    return nullptr;
}

void click(QWidget* w, const QString& nameOrCaption)
{
    if (QAbstractButton* b = button(w, nameOrCaption))
        b->click();
}

QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// An action by object name or caption, or by its menu path ("Magacin/Promena/Izlaz").
QAction* action(QWidget* w, const QString& nameOrText)
{
    if (nameOrText.contains(QLatin1Char('/'))) {
        const QStringList path = nameOrText.split(QLatin1Char('/'));
        QMenuBar* bar = w->findChild<QMenuBar*>();
        QList<QAction*> level = bar ? bar->actions() : QList<QAction*>{};
        QAction* found = nullptr;
        for (const QString& part : path) {
            found = nullptr;
            for (QAction* a : level)
                if (plain(a->text()) == part) {
                    found = a;
                    break;
                }
            if (!found)
                break;
            level = found->menu() ? found->menu()->actions() : QList<QAction*>{};
        }
        if (found)
            return found;
        out << "NO ACTION\t" << nameOrText << " in " << w->objectName() << Qt::endl;
        return nullptr;
    }
    for (QAction* a : w->findChildren<QAction*>()) {
        QString t = a->text();
        if (a->objectName() == nameOrText || t.remove(QLatin1Char('&')) == nameOrText)
            return a;
    }
    for (QMenuBar* bar : w->findChildren<QMenuBar*>()) {
        std::function<QAction*(const QList<QAction*>&)> walk = [&](const QList<QAction*>& list) -> QAction* {
            for (QAction* a : list) {
                QString t = a->text();
                if (a->objectName() == nameOrText || t.remove(QLatin1Char('&')) == nameOrText)
                    return a;
                if (a->menu())
                    if (QAction* found = walk(a->menu()->actions()))
                        return found;
            }
            return nullptr;
        };
        if (QAction* a = walk(bar->actions()))
            return a;
    }
    out << "NO ACTION\t" << nameOrText << " in " << w->objectName() << Qt::endl;
    return nullptr;
}

void trigger(QWidget* w, const QString& nameOrText)
{
    if (QAction* a = action(w, nameOrText))
        a->trigger();
}

// Every menu of a window's menu bar, opened one after the other (submenus too).
void shootMenus(Shooter& s, QWidget* w, const QString& prefix)
{
    QMenuBar* bar = qobject_cast<QMainWindow*>(w) ? static_cast<QMainWindow*>(w)->menuBar() : w->findChild<QMenuBar*>();
    if (!bar)
        return;
    int n = 0;
    std::function<void(QMenu*, QPoint)> open = [&](QMenu* m, QPoint at) {
        m->popup(at);
        settle(200);
        s.save(m, prefix + QStringLiteral("-menu%1").arg(++n));
        for (QAction* a : m->actions())
            if (a->menu())
                open(a->menu(), m->mapToGlobal(m->actionGeometry(a).topRight()));
        m->hide();
    };
    for (QAction* a : bar->actions())
        if (a->menu())
            open(a->menu(), bar->mapToGlobal(bar->actionGeometry(a).bottomLeft()));
}

void showTabs(Shooter& s, QWidget* w, const QString& prefix)
{
    auto* tabs = w->findChild<QTabWidget*>();
    if (!tabs)
        return;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        settle(200);
        s.save(w, prefix + QStringLiteral("-tab%1-").arg(i + 1) + tabs->widget(i)->objectName());
    }
    tabs->setCurrentIndex(0);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("daverev"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tv-rozor"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/daverev-shots");
    QDir().mkpath(folder);

    // a fresh demo installation in the private folders the script set
    const QString programFolder = Locations::defaultProgramFolder();
    Installer::install(programFolder, [](const Paths& p) { writeInstallFiles(p); });
    Locations locations = Locations::forProgramFolder(programFolder);
    locations.save();
    {
        SettingsStore store;
        SettingsCatalog::install(store);
    }

    Shooter s(folder);

    {
        SplashWindow splash(locations.paths().program);
        splash.show();
        for (int i = 0; i < 20; ++i)
            splash.advance();
        s.ignore(&splash);
        settle(300);
        s.save(&splash, QStringLiteral("01-splash-Tfrmnyito"));
    }

    Application application(locations);
    if (!application.start(false))
        return 1;
    MainWindow* main = application.mainWindow();
    AppContext& ctx = application.context();
    s.ignore(main);
    main->resize(1024, 720);
    main->activateWindow();
    QApplication::setActiveWindow(main);
    QElapsedTimer t;
    t.start();
    while (!main->firstActivationDone() && t.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    settle(400);
    s.save(main, QStringLiteral("02-main-TFrmdaverevok"));
    shootMenus(s, main, QStringLiteral("02-main"));
    auto command = [&](const QString& name) { return [main, name] { main->runCommand(name); }; };

    // the road of one window: entry, its summary and every window the summary opens
    s.shoot(QStringLiteral("10-entry-Tfrmkival"), command(QStringLiteral("Garnitura")), [&](QWidget* entry) {
        // a window inside the type's limits, so that "&Specifikacija" is enabled
        type(entry->findChild<QLineEdit*>(QStringLiteral("Eszelesseg")), QStringLiteral("800"));
        type(entry->findChild<QLineEdit*>(QStringLiteral("Emagassag")), QStringLiteral("1200"));
        settle(300);
        s.save(entry, QStringLiteral("10-entry-Tfrmkival-filled"));
        s.shoot(QStringLiteral("11-summary-TFrmkigyujt"), [&] { click(entry, QStringLiteral("Btnkivalaszt")); },
                [&](QWidget* summary) {
                    // the partial summary's buttons work until "&Zbir" has moved its rows
                    const QList<QPair<QString, QString>> before{
                        {QStringLiteral("12-summary-add-part-TFrmkeres"), QStringLiteral("BitBtnDodajer")},
                        {QStringLiteral("13-summary-preview-partial"), QStringLiteral("BitBtnPogledatir")},
                        {QStringLiteral("15-summary-conversion-Tfrmconvertal"), QStringLiteral("BitBtnProfilr")},
                    };
                    for (const auto& [name, b] : before)
                        s.shoot(name, [&, b = b] { click(summary, b); });
                    click(summary, QStringLiteral("BitBtnZbir"));
                    settle(500);
                    s.save(summary, QStringLiteral("11-summary-TFrmkigyujt-after-zbir"));
                    shootMenus(s, summary, QStringLiteral("11-summary"));
                    s.shoot(QStringLiteral("14-summary-preview-order"), [&] { click(summary, QStringLiteral("BitBtnPogledatio")); });
                    const QList<QPair<QString, QString>> menu{
                        {QStringLiteral("20-saved-orders-TFrmmegnyit"), QStringLiteral("Porudzbina/Otvoriti")},
                        {QStringLiteral("21-save-order-Tfrmmentes"), QStringLiteral("Porudzbina/Memorisati")},
                        {QStringLiteral("22-log-preview-TqrNaplo"), QStringLiteral("Porudzbina/Pozicije specifikacije")},
                        {QStringLiteral("23-discount-list-preview-TFrmQrabat"), QStringLiteral("Porudzbina/Rabat")},
                        {QStringLiteral("24-stock-withdrawal-Tfrmkeszlet"), QStringLiteral("Magacin/Promena/Izlaz")},
                        {QStringLiteral("25-stock-receipt-Tfrmkeszlet"), QStringLiteral("Magacin/Promena/Unos")},
                        {QStringLiteral("26-manual-parts-TFrmmanual"), QStringLiteral("Magacin/Unos robe")},
                        {QStringLiteral("27-summary-printer-setup"), QStringLiteral("Podesavanja/Stampac...")},
                        {QStringLiteral("27-summary-discounts-TFrmrabat"), QStringLiteral("Podesavanja/Rabat")},
                    };
                    for (const auto& [name, a] : menu)
                        s.shoot(name, [&, a = a] { trigger(summary, a); });
                    s.shoot(QStringLiteral("28-stock-TFrmraktar"), [&] { trigger(summary, QStringLiteral("Magacin/Stanje")); },
                            [&](QWidget* stock) {
                                shootMenus(s, stock, QStringLiteral("28-stock"));
                                s.shoot(QStringLiteral("29-stock-report-preview-TFrmqrkezlet"),
                                        [&] { trigger(stock, QStringLiteral("Izgled1")); });
                                s.shoot(QStringLiteral("29-stock-password-QInputDialog"),
                                        [&] { trigger(stock, QStringLiteral("Lozinka1")); });
                            });
                    // the summary's own "Podesavanja" items open the same windows as the main menu
                    s.shoot(QStringLiteral("30-summary-basic-settings-TFrmbeallit"),
                            [&] { trigger(summary, QStringLiteral("Podesavanja/Osnovna...")); });
                });
    });
    // the notes asked before a print, the window description picker
    s.shoot(QStringLiteral("31-notes-TFrmmegj"), [&] {
        NotesDialog notes(ctx, main);
        notes.exec();
    });

    // the main menu, command by command
    // the parts command shows the entry dialog without waiting, then the summary
    s.shoot(QStringLiteral("40-parts-TFrmkigyujt"), command(QStringLiteral("Delovi")), {}, "dv::TFrmkigyujt");
    if (QWidget* entry = application.entryDialog(); entry->isVisible())
        static_cast<QDialog*>(entry)->reject();
    s.shoot(QStringLiteral("41-order-preview-TFrmqrosszesit"), command(QStringLiteral("Pogledati")));
    s.shoot(QStringLiteral("42-order-print-dialog"), command(QStringLiteral("Stampati")));
    s.shoot(QStringLiteral("43-printer-setup"), command(QStringLiteral("Stampac")));
    s.shoot(QStringLiteral("44-part-search-TFrmkeres"), command(QStringLiteral("PojediniDelovi")),
            [&](QWidget* w) { shootMenus(s, w, QStringLiteral("44-part-search")); });
    s.shoot(QStringLiteral("45-group-query-TFrmsql"), command(QStringLiteral("GrupaDelova")), [&](QWidget* w) {
        click(w, QStringLiteral("BtnSelect"));
        settle(400);
        s.save(w, QStringLiteral("45-group-query-TFrmsql-selected"));
        // the preview goes through the partial summary, which it may empty only when told so
        s.setAnswerYes(true);
        s.shoot(QStringLiteral("46-group-query-preview"), [&] { click(w, QStringLiteral("BtnPreview")); });
        s.setAnswerYes(false);
    });
    s.shoot(QStringLiteral("47-profile-TFrmprofil"), command(QStringLiteral("PodaciOProfilu")), [&](QWidget* w) {
        // "Stampa" prints straight to the default printer, which a virtual display does not have: the
        // sheet is shown in the preview instead, to be looked at.
        if (auto* profile = qobject_cast<ProfileSheetsWindow*>(w))
            profile->printSheet = [w](const ProfileReport& report, QString*) {
                ReportDialogs::preview(report.definition(), report.rows(), nullptr, w);
                return true;
            };
        s.shoot(QStringLiteral("48-profile-sheet-preview-TQrprofil"), [&] { click(w, QStringLiteral("BtnStampa")); });
    });
    s.shoot(QStringLiteral("49-customers-TFrmvevok"), command(QStringLiteral("Kupac")));
    s.shoot(QStringLiteral("50-module-print-Tfrmmodulnyomtat"), command(QStringLiteral("StampatiModul")),
            [&](QWidget* w) {
                s.shoot(QStringLiteral("51-module-preview-TQrpmodul"), [&] { click(w, QStringLiteral("BitBtn2")); });
            });
    s.shoot(QStringLiteral("52-set-print-TFrmgarnitur"), command(QStringLiteral("StampatiGarnitura")),
            [&](QWidget* w) {
                s.shoot(QStringLiteral("53-set-preview-TQrgarnitura"), [&] { click(w, QStringLiteral("BitBtn2")); });
            });
    s.shoot(QStringLiteral("54-saved-orders-export-TFrmmegnyit"), command(QStringLiteral("Porudzbina")));
    s.shoot(QStringLiteral("55-basic-settings-TFrmbeallit"), command(QStringLiteral("Osnovna")));
    s.shoot(QStringLiteral("56-discounts-TFrmrabat"), command(QStringLiteral("Rabat")), [&](QWidget* w) {
        shootMenus(s, w, QStringLiteral("56-discounts"));
        s.shoot(QStringLiteral("57-fixed-prices-TFrmfix"), [&] { click(w, QStringLiteral("BitBtn5")); });
        trigger(w, QStringLiteral("janygcsoportltrehozsa1"));
        settle(300);
        s.save(w, QStringLiteral("56-discounts-TFrmrabat-new-group"));
    });
    s.shoot(QStringLiteral("58-customer-picker-Tfrmrvevok"), [&] {
        CustomerPicker picker(ctx, main);
        picker.exec();
    });
    s.shoot(QStringLiteral("59-fixed-prices-TFrmfix"), [&] {
        FixedPricesWindow fix(ctx, main);
        fix.exec();
    });

    // master data behind the access password
    auto password = [&](QWidget* pw) {
        pw->findChild<QLineEdit*>(QStringLiteral("Password"))->setText(QStringLiteral("dvr"));
        // "&Ok" closes the password dialog; the window it guards opens once it is gone
        click(pw, QStringLiteral("OKBtn"));
    };
    s.shootSeries(command(QStringLiteral("Rozor")),
                  {{QStringLiteral("60-password-TPasswordDlg"), password},
                   {QStringLiteral("61-maintenance-TPDlkarbantart"), [&](QWidget* m) {
                        showTabs(s, m, QStringLiteral("61-maintenance"));
                        auto* tabs = m->findChild<QTabWidget*>();
                        auto onTab = [&](const QString& page) {
                            for (int i = 0; i < tabs->count(); ++i)
                                if (tabs->widget(i)->objectName() == page)
                                    tabs->setCurrentIndex(i);
                            settle(200);
                        };
                        onTab(QStringLiteral("tsTipus"));
                        s.shoot(QStringLiteral("62-sort-numbers-TFrmRendezes"), [&] { click(m, QStringLiteral("BtnRendezes")); });
                        onTab(QStringLiteral("tsGarnitur"));
                        s.shoot(QStringLiteral("63-set-copy-Tfrmgmasol"), [&] { click(m, QStringLiteral("BtnMasol")); });
                        onTab(QStringLiteral("tsModul"));
                        s.shoot(QStringLiteral("64-module-copy-Tfrmmasolmod"), [&] { click(m, QStringLiteral("BtnModulMasolas")); });
                        tabs->setCurrentIndex(0);
                    }}});
    s.shoot(QStringLiteral("65-foreign-parts-TFrmimport"), [&] {
        ForeignPartsWindow window(ctx, main);
        window.exec();
    });
    s.shoot(QStringLiteral("66-password-change-PasswordChangeDialog"), [&] {
        PasswordChangeDialog d(ctx, main);
        d.exec();
    });
    s.shootSeries(command(QStringLiteral("PodaciOProfilu2")),
                  {{QStringLiteral("67-profile-password-TPasswordDlg"), password},
                   {QStringLiteral("68-profile-edit-TFrmprofil"), [&](QWidget* w) {
                        s.shoot(QStringLiteral("69-profile-names-TFrmprofilneve"), [&] { click(w, QStringLiteral("BtnTorol")); });
                        click(w, QStringLiteral("BtnKopiranje"));
                        settle(300);
                        s.save(w, QStringLiteral("68-profile-edit-TFrmprofil-copy-panel"));
                        click(w, QStringLiteral("BtnMasolMegse"));
                        click(w, QStringLiteral("BtnProfilfuggo"));
                        settle(300);
                        s.save(w, QStringLiteral("68-profile-edit-TFrmprofil-search-panel"));
                        click(w, QStringLiteral("BtnKeresMegse"));
                    }}});
    s.shoot(QStringLiteral("70-profile-names-TFrmprofilneve"), [&] {
        ProfileNamePicker names(ctx, main);
        names.exec();
    });

    // "Sistem" and "Pomoc"
    s.shoot(QStringLiteral("80-backup-question-message"), command(QStringLiteral("SigurnMemorisanje")));
    s.shoot(QStringLiteral("81-restore-question-message"), command(QStringLiteral("MagacinPorudzbina")));
    s.shoot(QStringLiteral("82-repair-question-message"), command(QStringLiteral("ZbirneTabele")));
    s.shoot(QStringLiteral("83-price-list-choices-TFrmfrisscont"), command(QStringLiteral("UcitavanjeCenovnika")));
    s.shoot(QStringLiteral("84-help"), command(QStringLiteral("Sadrzina")));
    s.shoot(QStringLiteral("85-about"), command(QStringLiteral("Paraf")));

    out << "windows shot: " << s.count() << Qt::endl;
    if (s.missed() > 0)
        out << "windows missed: " << s.missed() << Qt::endl;
    main->closeWithoutBackup();
    return s.missed() > 0 ? 1 : 0;
}
