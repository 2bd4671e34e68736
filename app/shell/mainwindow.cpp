/*
 * Builds the main window: a menu bar and tool bar whose actions are registered by name, a
 * five-panel status bar, and a picture label as central widget with a hidden progress bar over it.
 * Actions run handlers that other code binds with setCommand, and runCommand shows their errors as
 * messages. Each activation of the window runs the start-up activation and refreshes the panels;
 * the first one also runs the first-activation hooks. Closing runs the backup handler once, unless
 * closeWithoutBackup() asked otherwise.
 */
#include "shell/mainwindow.h"

#include "common/appcontext.h"
#include "data/engine/engine.h"
#include "shell/installfiles.h"
#include "shell/picturelabel.h"
#include "common/settingsstore.h"
#include "shell/startup.h"
#include "data/startuprepairs.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenuBar>
#include <QProgressBar>
#include <QProxyStyle>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace dv {

namespace {

// The tool bar's buttons: the application's style with 3 pixels of padding left and right and 2 above
// and below the text, sized as a style sheet with that padding sized them (its box adds 3 pixels and a
// 1-pixel frame on each side besides the padding).
class NarrowToolButtonStyle : public QProxyStyle {
public:
    // Only tool buttons are resized, without the base style. The content size grows by 11 pixels
    // in width (6 of padding, 3 of box, 2 of frame) and by 9 in height (4, 3, 2).
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        if (type == CT_ToolButton)
            return size + QSize(2 * 3 + 3 + 2 * 1, 2 * 2 + 3 + 2 * 1);
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
};

} // namespace

// The menu is built before the tool bar, because the tool bar looks up its actions by name in
// m_actions. The status bar reads the version text from the context.
MainWindow::MainWindow(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent), m_ctx(ctx), m_hooks(std::make_unique<FirstActivationHooks>())
{
    setObjectName(QStringLiteral("Frmdaverevok"));
    setWindowTitle(QStringLiteral("Tv-rozor"));
    resize(1024, 720);
    buildMenu();
    buildToolBar();
    buildStatusBar();

    // the picture is decoded when the window paints and let go two seconds after the last paint (the
    // progress bar over it repaints it often while it runs)
    m_background = new PictureLabel(2000, this);
    m_background->setObjectName(QStringLiteral("Image1"));
    // Filtered so that a double click on the picture can start Garnitura (see eventFilter).
    m_background->installEventFilter(this);
    setCentralWidget(m_background);
    // It is a child of the picture label, so layoutBackground places it relative to the label and
    // it shows above the picture.
    m_progress = new QProgressBar(m_background);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setFixedSize(200, 18);
    m_progress->hide();

    // the settings key: the locale's decimal separator, the window state
    try {
        ctx.settings.writeText(QStringLiteral("separator"), QLocale().decimalPoint());
        m_startMaximized = ctx.settings.readText(QStringLiteral("form1")) == QLatin1String("wsmaximized");
    } catch (...) {
        m_startMaximized = false;
    }
    loadBackground();
}

MainWindow::~MainWindow()
{
    // The state is saved under the same key the constructor reads. Errors are swallowed so that
    // destruction never throws.
    try {
        m_ctx.settings.writeText(QStringLiteral("form1"),
                                 isMaximized() ? QStringLiteral("wsmaximized") : QStringLiteral("wsNormal"));
    } catch (...) {
    }
}

// Registers the action under name whether or not it gets a menu, so the tool bar and action() can
// reach it. Triggering it first switches to the working background when working is set, then runs
// whatever handler setCommand has bound to name at that moment. The status tip is the trimmed
// caption, so a caption with line breaks shows as plain text.
QAction* MainWindow::addCommand(QMenu* menu, const QString& name, const QString& caption, bool working,
                                   const QKeySequence& shortcut)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    a->setStatusTip(caption.trimmed());
    connect(a, &QAction::triggered, this, [this, name, working] {
        if (working)
            showWorkingBackground();
        runCommand(name);
    });
    if (menu)
        menu->addAction(a);
    m_actions.insert(name, a);
    return a;
}

void MainWindow::buildMenu()
{
    QMenuBar* bar = menuBar();
    QMenu* nalog = bar->addMenu(QStringLiteral("Nalog"));
    nalog->setObjectName(QStringLiteral("Nalog1"));
    QMenu* sastav = nalog->addMenu(QStringLiteral("Sastav"));
    sastav->setObjectName(QStringLiteral("Sastav1"));
    addCommand(sastav, QStringLiteral("Garnitura"), QStringLiteral("Garnitura"), true, QKeySequence(Qt::CTRL | Qt::Key_G));
    addCommand(sastav, QStringLiteral("Delovi"), QStringLiteral("Delovi"), true, QKeySequence(Qt::CTRL | Qt::Key_A));
    addCommand(nalog, QStringLiteral("Stampati"), QStringLiteral("Stampati"), false)->setData(1);
    addCommand(nalog, QStringLiteral("Pogledati"), QStringLiteral("Pogledati"), false)->setData(2);
    QMenu* cenovnik = nalog->addMenu(QStringLiteral("Cenovnik"));
    cenovnik->setObjectName(QStringLiteral("Cenovnik1"));
    addCommand(cenovnik, QStringLiteral("PojediniDelovi"), QStringLiteral("Pojedini delovi"), true);
    addCommand(cenovnik, QStringLiteral("GrupaDelova"), QStringLiteral("Grupa delova"), true);
    addCommand(nalog, QStringLiteral("PodaciOProfilu"), QStringLiteral("Podaci o profilu"), true);

    QMenu* osnovni = bar->addMenu(QStringLiteral("Osnovni podaci"));
    osnovni->setObjectName(QStringLiteral("Osnovnipodaci1"));
    addCommand(osnovni, QStringLiteral("Rozor"), QStringLiteral("Rozor..."), true)->setData(1);
    addCommand(osnovni, QStringLiteral("Kupac"), QStringLiteral("Kupac..."), true)->setData(6);
    QMenu* stampati = osnovni->addMenu(QStringLiteral("Stampati"));
    stampati->setObjectName(QStringLiteral("Stampati2"));
    addCommand(stampati, QStringLiteral("StampatiModul"), QStringLiteral("Modul"), true);
    addCommand(stampati, QStringLiteral("StampatiGarnitura"), QStringLiteral("Garnitura"), true);
    QMenu* export_ = osnovni->addMenu(QStringLiteral("Export excel"));
    export_->setObjectName(QStringLiteral("Exportexcel1"));
    addCommand(export_, QStringLiteral("Porudzbina"), QStringLiteral("porudzbina.db"), true);

    QMenu* podes = bar->addMenu(QStringLiteral("Podesavanja"));
    podes->setObjectName(QStringLiteral("Podesavanja1"));
    addCommand(podes, QStringLiteral("Osnovna"), QStringLiteral("Osnovna..."), true);
    addCommand(podes, QStringLiteral("Rabat"), QStringLiteral("Rabat..."), true);
    addCommand(podes, QStringLiteral("PodaciOProfilu2"), QStringLiteral("Podaci o profilu"), true)->setData(2);
    // changing the access password that guards the two items above
    addCommand(podes, QStringLiteral("Lozinka"), QStringLiteral("Lozinka..."), true);
    addCommand(podes, QStringLiteral("Stampac"), QStringLiteral("Stampac.."), false);

    QMenu* sistem = bar->addMenu(QStringLiteral("Sistem"));
    sistem->setObjectName(QStringLiteral("Sistem1"));
    addCommand(sistem, QStringLiteral("SigurnMemorisanje"), QStringLiteral("Sigurn. Memorisanje"), false);
    QMenu* vracanje = sistem->addMenu(QStringLiteral("Vracanje"));
    vracanje->setObjectName(QStringLiteral("Vracanje1"));
    addCommand(vracanje, QStringLiteral("MagacinPorudzbina"), QStringLiteral("Magacin/Porudzbina"), false);
    addCommand(vracanje, QStringLiteral("ZbirneTabele"), QStringLiteral("Zbirne tabele"), false);
    addCommand(vracanje, QStringLiteral("VracanjeTable"), QStringLiteral("Vracanje table"), false);
    addCommand(sistem, QStringLiteral("TableExport"), QStringLiteral("Table export (Excel)"), false);
    addCommand(sistem, QStringLiteral("Update"), QStringLiteral("Update (Internet)"), false);
    addCommand(sistem, QStringLiteral("UcitavanjeCenovnika"), QStringLiteral("Ucitavanje cenovnika"), false);
    addCommand(sistem, QStringLiteral("Alias"), QStringLiteral("Alias"), false);

    QMenu* tehnicki = bar->addMenu(QStringLiteral("Tehnicki list profila "));
    tehnicki->setObjectName(QStringLiteral("Tehnickilistprofila1"));
    addCommand(tehnicki, QStringLiteral("PVC"), QStringLiteral("PVC"), false);
    addCommand(tehnicki, QStringLiteral("Drvo"), QStringLiteral("\nDrvo \n"), false);
    addCommand(tehnicki, QStringLiteral("UlaznaVrata"), QStringLiteral("Ulazna vrata"), false);

    // A disabled action with a blank caption that pushes the help menu away from the others in the
    // menu bar.
    QAction* spacer = bar->addAction(QStringLiteral("         "));
    spacer->setObjectName(QStringLiteral("N1"));
    spacer->setEnabled(false);

    QMenu* pomoc = bar->addMenu(QStringLiteral("Pomoc"));
    pomoc->setObjectName(QStringLiteral("Pomoc1"));
    addCommand(pomoc, QStringLiteral("Sadrzina"), QStringLiteral("Sadrzina"), false);
    addCommand(pomoc, QStringLiteral("Paraf"), QStringLiteral("Paraf"), true);
    addCommand(pomoc, QStringLiteral("InternetTeszt"), QStringLiteral("Internet control teszt"), false);

    // Placed straight in the menu bar, not in a menu. Its handler calls close(), so it goes
    // through closeEvent and the closing backup, as the title-bar button does.
    QAction* close = addCommand(nullptr, QStringLiteral("Zatvoriti"), QStringLiteral("Zatvoriti"), false,
                                QKeySequence(Qt::CTRL | Qt::Key_F4));
    bar->addAction(close);
    setCommand(QStringLiteral("Zatvoriti"), [this] { this->close(); });
}

void MainWindow::buildToolBar()
{
    QToolBar* tb = addToolBar(QStringLiteral("ToolBar1"));
    tb->setObjectName(QStringLiteral("ToolBar1"));
    tb->setMovable(false);
    tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tb->layout()->setSpacing(0);
    // Empty names stand for separators. Every other name must already be in m_actions from
    // buildMenu.
    const QStringList order{"Garnitura", "Delovi", "Stampati", "Pogledati", "PojediniDelovi", "GrupaDelova", "",
                            "Rozor", "Kupac", "Porudzbina", "", "Osnovna", "Rabat"};
    for (const QString& n : order) {
        if (n.isEmpty()) {
            tb->addSeparator();
            continue;
        }
        QAction* a = m_actions.value(n);
        a->setToolTip(a->text().trimmed());
        tb->addAction(a);
    }
    // two buttons that no command is bound to
    QAction* datasheet = tb->addAction(QStringLiteral("Profil datenblatt..."));
    datasheet->setObjectName(QStringLiteral("ToolButtonProfil"));
    datasheet->setToolTip(QStringLiteral("Profil datenblatt"));
    QAction* update = tb->addAction(QStringLiteral("Update(Internet)"));
    update->setObjectName(QStringLiteral("ToolButtonUpdate"));
    update->setToolTip(QStringLiteral("Updet (Internet)"));
    // thirteen text buttons and two separators fit the window's 1024 pixels: a smaller font and narrow
    // paddings (without a style sheet, whose machinery the start would otherwise load for this alone)
    auto* narrow = new NarrowToolButtonStyle;
    narrow->setParent(tb);
    // The scaled size is rounded to one decimal through text, so 12 points becomes 10.2. Every
    // button shares the one proxy style, which the tool bar owns.
    const QString points = QString::number(tb->font().pointSizeF() * 0.85, 'f', 1);
    for (QToolButton* b : tb->findChildren<QToolButton*>()) {
        QFont f = b->font();
        f.setPointSizeF(points.toDouble());
        b->setFont(f);
        b->setStyle(narrow);
    }
}

void MainWindow::buildStatusBar()
{
    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("StatusBar1"));
    const QStringList texts{QStringLiteral("   Programa za komisioniranje"), m_ctx.versionText,
                            QLocale().toString(QDate::currentDate(), QLocale::ShortFormat), QString(), QString()};
    // The last panel has no minimum width and a stretch factor of 1, so it takes the status bar's
    // remaining width.
    const int widths[] = {220, 130, 100, 200, 0};
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(texts[i], sb);
        l->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(widths[i]);
        sb->addPermanentWidget(l, i == 4 ? 1 : 0);
        m_panels.append(l);
    }
}

void MainWindow::loadBackground()
{
    const QString picture = m_ctx.paths.file(QStringLiteral("icon"), QStringLiteral("hatter.jpg"));
    const QString backup = m_ctx.paths.file(QStringLiteral("ment"), QStringLiteral("hatter.db"));
    // The picture is shown only with the size of the one the installation ships; the installation keeps
    // a byte copy of it, which also restores a missing or altered picture.
    const qint64 expected = QFileInfo(backup).size();
    // A missing copy has a size of 0, which never passes, so without the copy no picture is shown.
    // For example, a 48213-byte copy and a picture of another size fail the check: the copy is
    // written over the picture and the sizes are checked again.
    auto sizeOk = [&] { return expected > 0 && QFileInfo(picture).exists() && QFileInfo(picture).size() == expected; };
    if (!sizeOk() && QFileInfo::exists(backup))
        copyFileSilently(backup, picture);
    // The label is cleared when the check still fails after the copy or when the picture cannot be
    // set.
    if (!sizeOk() || !m_background->setPictureFile(picture))
        m_background->clearPicture();
}

bool MainWindow::backgroundShown() const
{
    return m_background->hasPicture();
}

void MainWindow::showWorkingBackground()
{
    // Set once per activation: further working commands keep the picture already loaded until
    // onActivated clears the flag.
    if (m_workingBackground)
        return;
    m_background->setPictureFile(m_ctx.paths.file(QStringLiteral("icon"), QStringLiteral("hatterDS.jpg")));
    m_workingBackground = true;
}

void MainWindow::setCommand(const QString& name, std::function<void()> handler)
{
    m_commands.insert(name, std::move(handler));
}

void MainWindow::runCommand(const QString& name)
{
    auto it = m_commands.find(name);
    // An unknown name or an empty handler does nothing, so menu items without a bound command are
    // inert.
    if (it == m_commands.end() || !it.value())
        return;
    try {
        // Abort ends a command without a message. Data and standard errors are shown through the
        // context's message boxes and do not escape the slot.
        it.value()();
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    } catch (const std::exception& e) {
        m_ctx.messages.error(QString::fromUtf8(e.what()));
    }
}

QAction* MainWindow::action(const QString& name) const
{
    return m_actions.value(name);
}

// The hooks are copied into the object made in the constructor. They take effect only if set
// before the first activation runs.
void MainWindow::setFirstActivationHooks(const FirstActivationHooks& hooks)
{
    *m_hooks = hooks;
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // m_inActivation blocks a nested run when something done during activation makes the window
    // lose and regain activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_inActivation)
        onActivated();
}

void MainWindow::onActivated()
{
    m_inActivation = true;
    Startup startup(m_ctx);
    // Errors of the routine activation are swallowed, so the panels and flags below are still
    // updated.
    try {
        startup.activation();
    } catch (...) {
    }
    m_workingBackground = false;
    m_panels[1]->setText(m_ctx.versionText);
    m_panels[2]->setText(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    // the price-list loading needs its delivery
    if (QAction* load = m_actions.value(QStringLiteral("UcitavanjeCenovnika")))
        load->setEnabled(!Engine::findFile(m_ctx.paths.preis, QStringLiteral("arlista.db")).isEmpty());
    // The pending flag is cleared even when the first activation throws, so its hooks run at most
    // once.
    if (m_firstActivationPending) {
        try {
            startup.firstActivation(*m_hooks);
        } catch (const DataError& e) {
            m_ctx.messages.error(e.text());
        } catch (const std::exception& e) {
            m_ctx.messages.error(QString::fromUtf8(e.what()));
        }
        m_firstActivationPending = false;
    }
    // Set before activated is emitted, so code that checks the flag and code that waits for the
    // signal see the same moment.
    m_ctx.mainWindowActivated = true;
    m_inActivation = false;
    emit activated();
}

// Lets a caller end the program without the closing backup. The flag is not reset afterwards.
void MainWindow::closeWithoutBackup()
{
    m_closeWithoutBackup = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The title-bar close button acts as "Zatvoriti": the backup always runs before the program ends.
    if (!m_closeWithoutBackup && !m_closing && m_backup) {
        m_closing = true;
        try {
            m_backup();
        } catch (const DataError& e) {
            m_ctx.messages.error(e.text());
        } catch (...) {
        }
    }
    // The close is accepted even when the backup failed; the error has only been shown.
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    layoutBackground();
}

void MainWindow::layoutBackground()
{
    if (!m_background || !m_progress)
        return;
    // Centres the fixed 200-pixel bar horizontally, with its top edge at mid-height: a 1024 by 600
    // label puts it at x 412, y 300.
    m_progress->move(m_background->width() / 2 - 100, m_background->height() / 2);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_background && event->type() == QEvent::MouseButtonDblClick) {
        // Triggering the action, rather than calling the command, also brings up the working
        // background. Returning true keeps the label from handling the click.
        m_actions.value(QStringLiteral("Garnitura"))->trigger();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace dv
