/*
 * Runs the main window's start-up steps that need no widgets. Every activation makes the backup
 * folder and repairs start-up files. The first activation opens the data views, fills in default
 * settings, records or reports the installation date, reads the settings block into a
 * StartupSettings and passes values to the windows through hooks that may be empty. Each read
 * first records the setting's name, so the first one that fails is named in stoppedAt.
 */
#include "shell/startup.h"

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "data/logonupdate.h"
#include "common/settingscatalog.h"
#include "common/settingserror.h"
#include "common/settingsstore.h"
#include "data/startuprepairs.h"
#include "shell/updateservice.h"
#include "data/userfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTextStream>

namespace dv {

// Languages 1 and 2 share the German column; any other index than 0 to 2, negatives included,
// gives the Serbian column.
QString partNameField(int language)
{
    switch (language) {
    case 0: return QStringLiteral("BEZEICHN");
    case 1:
    case 2: return QStringLiteral("Nemet");
    default: return QStringLiteral("Szerb");
    }
}

// Same mapping as partNameField, except that index 0 names the Megnevezes column.
QString positionNameField(int language)
{
    switch (language) {
    case 0: return QStringLiteral("Megnevezes");
    case 1:
    case 2: return QStringLiteral("Nemet");
    default: return QStringLiteral("Szerb");
    }
}

QString Startup::backupFolder()
{
    return userfolders::backup();
}

void Startup::activation()
{
    // mkpath also succeeds for an existing folder, so repeated activations add nothing here.
    QDir().mkpath(backupFolder());
    repairStartupFiles(m_ctx.paths, m_ctx.engine);
}

void Startup::openViews(const FirstActivationHooks& hooks)
{
    DataModule& dm = m_ctx.dm;
    for (const char* n : {"Tbltarol", "Tblgarnitur", "Tblprofil", "Tblarlista", "Tblmodul", "Tblprofil",
                          "Tblprofineve", "Tblvevo", "tblrkapcs", "Tblmkapcs"})
        dm.view(QString::fromLatin1(n)).open();
    // tblprofildat is closed here and opened again by readSettings, after its lookups point at the
    // language's columns.
    dm.view(QStringLiteral("tblprofildat")).close();
    // A view that fails to open is opened once more after the repair hook; without a hook, or when
    // the second open also fails, the DataError leaves firstActivation.
    auto openOrRepair = [&](const QString& name) {
        try {
            dm.view(name).open();
        } catch (const DataError&) {
            if (!hooks.repairSummaries)
                throw;
            hooks.repairSummaries();
            dm.view(name).open();
        }
    };
    openOrRepair(QStringLiteral("Tblreszossz"));
    openOrRepair(QStringLiteral("tblkigyujt"));
    dm.view(QStringLiteral("Tbltarol")).edit();
    openOrRepair(QStringLiteral("tblnaplo"));
    dm.view(QStringLiteral("Tblimport")).open();
}

StartupSettings Startup::firstActivation(const FirstActivationHooks& hooks)
{
    StartupSettings s;
    openViews(hooks);
    SettingsStore& store = m_ctx.settings;
    // The defaults receive the current locale's decimal point, e.g. "," for a locale that writes
    // 3,5.
    const QString decimal = QLocale().decimalPoint();
    SettingsCatalog::writeMissingDefaults(store, decimal);

    // the installation date; its absence marks the very first run
    if (store.exists(QStringLiteral("inst")) && store.kindOf(QStringLiteral("inst")) == SettingKind::Date) {
        const QDate inst = store.readDate(QStringLiteral("inst"));
        if (hooks.installDate)
            hooks.installDate(inst);
        // Set only when inst already held a date, that is on runs after the first.
        m_ctx.serbianCaptions = true;
    } else {
        // Also reached when inst exists but is not a date; it is then overwritten with today.
        store.writeDate(QStringLiteral("inst"), QDate::currentDate());
        if (hooks.installDate)
            hooks.installDate(QDate::currentDate());
        // QFile::remove returns false for a missing file, which is ignored here.
        for (const char* f : {"Sracso.txt", "Sracsr.txt"})
            QFile::remove(m_ctx.paths.program + QString::fromLatin1(f));
    }
    // Without the hook there is no layout reset; a reset makes readSettings write penz 0 and nyelv
    // 3 before reading them back.
    const bool layoutReset = hooks.saveMissingGridLayouts ? hooks.saveMissingGridLayouts() : false;
    // Only a hook that exists and returns false shows the message; start-up goes on either way.
    if (hooks.loadGridLayouts && !hooks.loadGridLayouts())
        m_ctx.messages.inform(QStringLiteral("Hiba"));

    // A SettingsError keeps the name the failing read recorded, or its own text when stoppedAt is
    // empty. DataError and Abort end the block silently, and every value after the failure stays
    // unset.
    try {
        readSettings(s, layoutReset, hooks);
    } catch (const SettingsError& e) {
        if (s.stoppedAt.isEmpty())
            s.stoppedAt = e.text();
    } catch (const DataError&) {
    } catch (const Abort&) {
    }
    // The footnote hook is called only when labj.txt opens; its whole content is read as UTF-8.
    QFile footer(m_ctx.paths.data() + QStringLiteral("/labj.txt"));
    if (footer.open(QIODevice::ReadOnly) && hooks.footerText)
        hooks.footerText(QString::fromUtf8(footer.readAll()));
    return s;
}

void Startup::readSettings(StartupSettings& s, bool layoutReset, const FirstActivationHooks& hooks)
{
    SettingsStore& st = m_ctx.settings;
    if (layoutReset) {
        st.writeInteger(QStringLiteral("penz"), 0);
        st.writeInteger(QStringLiteral("nyelv"), 3);
    }
    // Each reader stores the name in stoppedAt before reading, so a throwing read leaves its own
    // name there.
    auto text = [&](const char* n) {
        s.stoppedAt = QString::fromLatin1(n);
        return st.readText(s.stoppedAt);
    };
    auto integer = [&](const char* n) {
        s.stoppedAt = QString::fromLatin1(n);
        return st.readInteger(s.stoppedAt);
    };
    auto flag = [&](const char* n) {
        s.stoppedAt = QString::fromLatin1(n);
        return st.readFlag(s.stoppedAt);
    };
    s.rabnev = text("rabnev");
    s.rabnev = text("rabnev");
    s.updateS = flag("updateS");
    s.penz = integer("penz");
    s.vevo = flag("vevo");
    s.naplo = flag("naplo");
    s.hebel = flag("hebel");
    s.rb1 = flag("rb1");
    s.rb2 = flag("rb2");
    s.fokus = integer("fokus");
    s.brel = flag("brel");
    s.nyelv = integer("nyelv");
    s.separator = text("separator");
    s.sep = integer("sep");

    // the language of the name columns
    DataModule& dm = m_ctx.dm;
    // The nyelv read above has already succeeded, so the optional holds a value here.
    const int lang = *s.nyelv;
    setNameLookups(dm, lang);
    if (hooks.applyLanguage)
        hooks.applyLanguage(lang);
    // Opened after setNameLookups, so their lookups already use the language's columns.
    for (const char* n : {"Tblrendel", "Tblkeszlet", "Tblkeszlet2", "tblprofildat"})
        dm.view(QString::fromLatin1(n)).open();

    s.profil = integer("profil");
    View& tarolo = dm.view(QStringLiteral("Tbltarol"));
    tarolo.edit();
    // Posted before actualFill, so the stored profile is in the record when that hook runs.
    tarolo.setValue(QStringLiteral("Profil"), *s.profil);
    tarolo.post();
    if (hooks.actualFill)
        hooks.actualFill();
    s.enged = flag("enged");
    // When enged is off, these five fields are set to 0 and posted.
    if (!*s.enged) {
        tarolo.edit();
        for (const char* f : {"ORV", "MOVA", "LM", "Grupp2", "HS"})
            tarolo.setValue(QString::fromLatin1(f), 0);
        tarolo.post();
    }
    s.pauto = flag("pauto");
    s.exp = integer("exp");
    s.pant = integer("pant");
    s.szin = integer("szin");
    s.anyag = integer("anyag");
    s.nyitas = integer("nyitas");
    s.eckband = flag("eckband");
    s.ts = flag("TS");
    s.eckband = flag("eckband");
    s.suly = integer("suly");
    s.arlat = flag("arlat");
    s.kalk = flag("kalk");
    // Cleared after the last read, so a full pass leaves stoppedAt empty.
    s.stoppedAt.clear();

    if (hooks.settingsRead)
        hooks.settingsRead(s);
    if (hooks.searchDefaults)
        hooks.searchDefaults(*s.fokus);
    // The autostart entry is written or removed to match updateS on every first activation.
    setLogonUpdate(*s.updateS);
    if (hooks.applyBasicSettings)
        hooks.applyBasicSettings();
}

void setNameLookups(DataModule& dm, int language)
{
    struct Lookup {
        const char* view;
        const char* field;
        bool position;
    };
    // tblprofildat has two lookups: megn takes the part-name column and neve the position-name
    // column; e.g. language 0 gives BEZEICHN and Megnevezes.
    for (const Lookup& l : {Lookup{"tblprofildat", "megn", false}, Lookup{"tblprofildat", "neve", true},
                            Lookup{"Tblkeszlet", "megnevezes", false}, Lookup{"Tblrendel", "nev", false}}) {
        View& v = dm.view(QString::fromLatin1(l.view));
        const bool wasOpen = v.isOpen();
        // The lookup result field is changed on a closed view; only a view that was open before is
        // reopened, so closed views stay closed.
        if (wasOpen)
            v.close();
        v.setLookupResultField(QString::fromLatin1(l.field),
                               l.position ? positionNameField(language) : partNameField(language));
        if (wasOpen)
            v.open();
    }
}

QString Startup::logonUpdatePath()
{
    return LogonUpdate::entryFile();
}

void Startup::setLogonUpdate(bool on)
{
    LogonUpdate::apply(on);
}

} // namespace dv
