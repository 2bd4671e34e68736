#include "application.h"

#include "datamodule.h"
#include "entry.h"
#include "messageboxes.h"
#include "settingsstore.h"
#include "startup.h"
#include "tableentry.h"
#include "tfrmdaverevok.h"
#include "tfrmkival.h"
#include "tfrmnyito.h"

#include <QApplication>
#include <QDir>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace dv {

Application::Application(const Locations& locations, QObject* parent) : QObject(parent), m_locations(locations) {}

Application::~Application()
{
    m_entryDialog.reset();
    m_main.reset();
    if (m_dm)
        m_dm->closeAll();
}

bool Application::start(bool withSplash)
{
    m_engine = std::make_unique<Engine>();
    m_locations.applyTo(*m_engine);
    m_messages = std::make_unique<MessageBoxes>();
    m_settings = std::make_unique<SettingsStore>();
    const Paths paths = m_locations.paths();
    QDir::setCurrent(paths.program); // relative paths of the program are relative to its folder
    // the data module comes first here: the main window's creation only needs the context
    m_dm = std::make_unique<DataModule>(*m_engine, *m_messages);
    m_ctx = std::make_unique<AppContext>(AppContext{*m_engine, *m_dm, *m_messages, *m_settings, paths});

    m_main = std::make_unique<TFrmdaverevok>(*m_ctx);
    std::unique_ptr<Tfrmnyito> splash;
    if (withSplash) {
        splash = std::make_unique<Tfrmnyito>(paths.program);
        splash->show();
        splash->repaint();
        QApplication::processEvents();
    }
    createWindows(splash.get());
    wireCommands();
    splash.reset();
    if (m_main->startMaximized())
        m_main->showMaximized();
    else
        m_main->show();
    m_main->activateWindow();
    return true;
}

void Application::createWindows(Tfrmnyito* splash)
{
    auto step = [&] {
        if (splash)
            splash->advance();
    };
    step();
    m_dm->openAtCreation();
    step();
    m_catalog = std::make_unique<TableEntryCatalog>(*m_dm);
    m_record = std::make_unique<TableEntryRecord>(*m_dm);
    m_entrySettings = std::make_unique<StoreEntrySettings>(*m_settings);
    m_entry = std::make_unique<Entry>(*m_catalog, *m_record);
    m_entryDialog = std::make_unique<Tfrmkival>(*m_entry, m_entrySettings.get(), m_main.get());
    m_entryDialog->setIconFolder(m_ctx->paths.sub(QStringLiteral("icon")));
    m_entryDialog->setInform([this](const QString& t) { m_ctx->messages.inform(t); });
    step();

    FirstActivationHooks hooks;
    hooks.settingsRead = [this](const StartupSettings& s) {
        EntryChoices c;
        c.hinge = s.pant.value_or(0);
        c.colour = s.szin.value_or(0);
        c.material = s.anyag.value_or(0);
        c.direction = s.nyitas.value_or(0);
        c.eckband = s.eckband.value_or(false);
        c.ts = s.ts.value_or(false);
        m_entry->restoreChoices(c);
        EntryBasicSettings b;
        b.brelFilter = s.brel.value_or(false);
        b.language = s.nyelv.value_or(3);
        m_entry->setBasicSettings(b);
    };
    hooks.installDate = [](const QDate&) {};
    m_main->setFirstActivationHooks(hooks);
    connect(m_main.get(), &TFrmdaverevok::activated, this, [this] { m_entry->setSerbianCaptions(m_ctx->serbianCaptions); });
    while (splash && splash->position() < 35)
        step();
}

void Application::openEntry()
{
    m_entryDialog->exec();
}

void Application::wireCommands()
{
    TFrmdaverevok* w = m_main.get();
    w->setCommand(QStringLiteral("Garnitura"), [this] { openEntry(); });
    w->setCommand(QStringLiteral("Sadrzina"), [this] {
        const QString help = m_ctx->paths.file(QStringLiteral("help"), QStringLiteral("daverev.html"));
        QDialog d(m_main.get());
        d.setObjectName(QStringLiteral("HelpWindow"));
        d.setWindowTitle(QStringLiteral("Sadrzina"));
        d.resize(640, 520);
        auto* l = new QVBoxLayout(&d);
        auto* b = new QTextBrowser(&d);
        b->setSource(QUrl::fromLocalFile(help));
        l->addWidget(b);
        d.exec();
    });
    w->setCommand(QStringLiteral("Paraf"), [this] {
        QDialog d(m_main.get());
        d.setObjectName(QStringLiteral("AboutBox"));
        d.setWindowTitle(QStringLiteral("Paraf"));
        auto* l = new QVBoxLayout(&d);
        auto* title = new QLabel(QStringLiteral("Program za komisioniranje"), &d);
        QFont f = title->font();
        f.setPointSize(f.pointSize() + 4);
        f.setBold(true);
        title->setFont(f);
        l->addWidget(title);
        l->addWidget(new QLabel(m_ctx->versionText, &d));
        l->addWidget(new QLabel(QStringLiteral("Torvenna"), &d));
        d.exec();
    });
}

} // namespace dv
