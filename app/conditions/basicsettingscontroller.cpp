/*
 * Drives the basic settings window against the first record of the "Tbltarol" view, which holds
 * the exchange rate and profile, and against the BasicSettings copy and its store. activate
 * remembers the profile and auto-change flag that cancel later puts back, so it has to run before
 * cancel. apply posts the record, stores the settings and then fires each wired hook in a fixed
 * order. An unwired hook is skipped. The footnote text is kept in a file of the data folder beside
 * the table values.
 */
#include "conditions/basicsettingscontroller.h"

#include "data/logonupdate.h"

#include "data/datamodule.h"
#include "common/settingsstore.h"
#include "data/engine/view.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>

namespace dv {

namespace {

// Opens the view on first use; every caller then calls first() and works only on the first record.
View& tarolo(DataModule& dm)
{
    View& t = dm.view(QStringLiteral("Tbltarol"));
    if (!t.isOpen()) t.open();
    return t;
}

} // namespace

BasicSettingsController::BasicSettingsController(BasicSettings& settings, SettingsStore& store,
                                                 DataModule& dm, Messages& messages, const Paths& paths)
    : m_settings(settings), m_store(store), m_dm(dm), m_messages(messages), m_paths(paths)
{
}

QString BasicSettingsController::footnotePath() const
{
    return m_paths.data() + QStringLiteral("/labj.txt");
}

// A footnote that cannot be read is reported, but the profile is still remembered and the method
// still returns, with an empty optional.
std::optional<QString> BasicSettingsController::activate()
{
    std::optional<QString> text;
    QFile f(footnotePath());
    if (f.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(f.readAll());
    else
        m_messages.error(QStringLiteral("Hiba"));
    m_rememberedProfile = currentProfile();
    // The profile shown in the window comes from the table record, overriding the value load()
    // read from the store.
    m_settings.profile = m_rememberedProfile;
    m_rememberedAuto = m_settings.autoProfile;
    return text;
}

double BasicSettingsController::rate() const
{
    View& t = tarolo(m_dm);
    t.first();
    // An empty table gives a rate of 260.0, and currentProfile gives 0 in the same case.
    return t.isEmpty() ? 260.0 : t.field(QStringLiteral("Arfolyam")).asFloat();
}

int BasicSettingsController::currentProfile() const
{
    View& t = tarolo(m_dm);
    t.first();
    return t.isEmpty() ? 0 : t.field(QStringLiteral("Profil")).asInteger();
}

std::optional<double> BasicSettingsController::rateFromText(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Either decimal mark is accepted: "12,5" becomes "12.5" and parses to 12.5, while "1,2,3"
    // becomes "1.2.3" and fails.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double r = t.toDouble(&ok);
    // The error quotes the text as typed, before trimming and comma replacement.
    if (!ok || !std::isfinite(r))
        throw DataError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return r;
}

void BasicSettingsController::apply(std::optional<double> rate, const QString& footnote)
{
    View& t = tarolo(m_dm);
    // Everything from editing to reopening the price list shares one catch, so a throw at any step
    // abandons the steps after it inside the block. A post that already succeeded stays posted.
    try {
        t.first();
        // A record already in edit mode is reused rather than put into edit again.
        if (!t.isEditing()) t.edit();
        if (rate)
            t.field(QStringLiteral("Arfolyam")).setAsFloat(*rate);
        else
            t.field(QStringLiteral("Arfolyam")).clear();
        t.field(QStringLiteral("Profil")).setAsInteger(m_settings.profile);
        t.post();
        m_settings.store(m_store);
        if (hooks.orderNumberForm) hooks.orderNumberForm(m_settings.orderNumberForm == 1);
        View& prices = m_dm.view(QStringLiteral("Tblarlista"));
        // The price list is reopened only when it was open, so that it rebinds to the new
        // settings; a closed one stays closed.
        if (prices.isOpen()) {
            prices.close();
            prices.open();
        }
    } catch (const std::exception&) {
        if (t.isEditing()) t.cancel();
        m_messages.error(QStringLiteral("A modosítás nem lett végrehajtva!\nIsmeretlen hiba."));
    }

    // Each summary view is recomputed only when it exists and is open.
    for (const char* n : {"Tblreszossz", "tblkigyujt"})
        if (View* v = m_dm.findView(QLatin1String(n)); v && v->isOpen()) {
            v->invalidateCalculated();
            v->refresh();
        }
    // The rate is read back from the table, so after a failed post the format follows the rate the
    // table kept. For example, 117.5 gives "### ###".
    if (hooks.localCurrency) hooks.localCurrency(BasicSettings::localCurrencyFormat(this->rate()));
    if (hooks.language) hooks.language(m_settings.language);
    if (hooks.refreshCurrentProfile) hooks.refreshCurrentProfile();

    // QSaveFile replaces the file only on commit, so a failed write leaves the previous footnote
    // file in place. The footnote hook below still runs either way.
    QSaveFile f(footnotePath());
    if (f.open(QIODevice::WriteOnly)) {
        f.write(footnote.toUtf8());
        if (!f.commit()) m_messages.error(QStringLiteral("Hiba"));
    } else {
        m_messages.error(QStringLiteral("Hiba"));
    }
    if (hooks.footnote) hooks.footnote(footnote);

    if (hooks.profileName) {
        View* names = m_dm.findView(QStringLiteral("Tblprofineve"));
        QString name;
        if (names) {
            // Without a "Tblprofineve" view the hook receives an empty name.
            if (!names->isOpen()) names->open();
            name = names->lookupValue(QStringLiteral("Sorsz"), m_settings.profile, QStringLiteral("Nev"))
                       .toString();
        }
        hooks.profileName(name);
    }
    if (hooks.saveGridLayouts) hooks.saveGridLayouts();
    if (hooks.firstWindowType) hooks.firstWindowType();
    if (hooks.pricesVisible) hooks.pricesVisible(m_settings.pricesVisible);
}

// Any pending edit of the first record is dropped before the remembered values and the store's
// subset are put back.
void BasicSettingsController::cancel()
{
    View& t = tarolo(m_dm);
    t.first();
    if (t.isEditing()) t.cancel();
    m_settings.profile = m_rememberedProfile;
    m_settings.autoProfile = m_rememberedAuto;
    m_settings.restoreAfterCancel(m_store);
}

void BasicSettingsController::closed()
{
    if (hooks.summariesChanged) hooks.summariesChanged();
}

QString BasicSettingsController::autostartFile()
{
    return LogonUpdate::entryFile();
}

void BasicSettingsController::setUpdateAtLogon(bool on)
{
    LogonUpdate::apply(on);
}

} // namespace dv
