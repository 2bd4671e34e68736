/*
 * Loads, saves and partly restores the settings members through a SettingsStore under short key
 * names, and turns a language index or an exchange rate into the column name or display format to
 * use. Reads go through readInt and readFlag, which swallow any std::exception, so a missing or
 * wrongly typed key leaves the member at its present value. load and store use the same keys, and
 * restoreAfterCancel re-reads a subset of them.
 */
#include "conditions/basicsettings.h"

#include "data/engine/displayformat.h"

#include "common/settingsstore.h"

namespace dv {

namespace {

// The assignment only happens after readInteger returns, so when it throws the target keeps its
// previous value.
void readInt(const SettingsStore& s, const char* name, int& target)
{
    try {
        target = s.readInteger(QLatin1String(name));
    } catch (const std::exception&) {
    }
}

void readFlag(const SettingsStore& s, const char* name, bool& target)
{
    try {
        target = s.readFlag(QLatin1String(name));
    } catch (const std::exception&) {
    }
}

} // namespace

// Every key is read independently, so one unreadable key does not stop the keys after it.
void BasicSettings::load(const SettingsStore& s)
{
    readInt(s, "penz", orderNumberForm);
    readFlag(s, "vevo", askCustomer);
    readInt(s, "profil", profile);
    readFlag(s, "pauto", autoProfile);
    readFlag(s, "naplo", printLog);
    readFlag(s, "updateS", update);
    readFlag(s, "hebel", handle);
    readFlag(s, "rb1", handleTvLine);
    readFlag(s, "rb2", handleHoppe);
    readFlag(s, "kalk", customerPrices);
    readInt(s, "nyelv", language);
    readFlag(s, "brel", brelFilter);
    readInt(s, "suly", priceColumn);
    readFlag(s, "arlat", pricesVisible);
    readInt(s, "exp", exportWay);
    loadDecimalSeparator(s);
    // `sep` is the index of the choice: 0 ";", 1 ","; a text left by an earlier version is still taken
    try {
        // Any stored integer other than 1 gives ";", for example 0 or 2; only 1 gives ",".
        listSeparator = s.readInteger(QStringLiteral("sep")) == 1 ? QStringLiteral(",") : QStringLiteral(";");
    } catch (const std::exception&) {
        // Reached only when the key cannot be read as an integer; an empty text keeps the current
        // separator, and a text of any length is taken as it is.
        try {
            const QString sep = s.readText(QStringLiteral("sep"));
            if (!sep.isEmpty()) listSeparator = sep;
        } catch (const std::exception&) {
        }
    }
}

void BasicSettings::loadDecimalSeparator(const SettingsStore& s)
{
    try {
        const QString separator = s.readText(QStringLiteral("separator"));
        // A text of any length other than one character, for example "" or ".,", is ignored, so
        // setDecimalSeparator only ever gets a single character.
        if (separator.size() == 1) setDecimalSeparator(separator.at(0));
    } catch (const std::exception&) {
        // none stored: the display keeps its separator
    }
}

// Nothing is caught here: the first write that throws ends the method, and the keys after it are
// not written.
void BasicSettings::store(SettingsStore& s) const
{
    s.writeInteger(QStringLiteral("penz"), orderNumberForm);
    s.writeFlag(QStringLiteral("vevo"), askCustomer);
    s.writeInteger(QStringLiteral("profil"), profile);
    s.writeFlag(QStringLiteral("pauto"), autoProfile);
    s.writeFlag(QStringLiteral("naplo"), printLog);
    s.writeFlag(QStringLiteral("updateS"), update);
    s.writeFlag(QStringLiteral("hebel"), handle);
    s.writeFlag(QStringLiteral("rb1"), handleTvLine);
    s.writeFlag(QStringLiteral("rb2"), handleHoppe);
    s.writeFlag(QStringLiteral("kalk"), customerPrices);
    s.writeInteger(QStringLiteral("nyelv"), language);
    s.writeFlag(QStringLiteral("brel"), brelFilter);
    s.writeInteger(QStringLiteral("suly"), priceColumn);
    s.writeFlag(QStringLiteral("arlat"), pricesVisible);
    s.writeInteger(QStringLiteral("exp"), exportWay);
    // an integer, as the first activation reads it: a text there would end its settings block
    s.writeInteger(QStringLiteral("sep"), listSeparator == QLatin1String(",") ? 1 : 0);
}

// profil, pauto, suly, arlat, exp and sep are not re-read here, so those members keep whatever
// they hold when this is called.
void BasicSettings::restoreAfterCancel(const SettingsStore& s)
{
    readInt(s, "penz", orderNumberForm);
    readFlag(s, "updateS", update);
    readFlag(s, "vevo", askCustomer);
    readFlag(s, "naplo", printLog);
    readFlag(s, "hebel", handle);
    readFlag(s, "rb1", handleTvLine);
    readFlag(s, "rb2", handleHoppe);
    readFlag(s, "kalk", customerPrices);
    readFlag(s, "brel", brelFilter);
    readInt(s, "nyelv", language);
}

// Worked cases: 9.99 gives two decimals, 10 and 99 give one, and 99.5 fails both tests and gets no
// decimals.
QString BasicSettings::localCurrencyFormat(double rate)
{
    if (rate < 10) return QStringLiteral("### ##0.00");
    if (rate <= 99) return QStringLiteral("### ##0.0");
    return QStringLiteral("### ###");
}

QString BasicSettings::partNameField(int language)
{
    // Every value other than 0 and 1 falls to the default, including 2, 3, negatives and
    // out-of-range numbers.
    switch (language) {
    case 0:
        return QStringLiteral("BEZEICHN");
    case 1:
        return QStringLiteral("Nemet");
    default:
        return QStringLiteral("Szerb");
    }
}

QString BasicSettings::summaryNameField(int language)
{
    switch (language) {
    case 0:
        return QStringLiteral("megnevezes");
    case 1:
        return QStringLiteral("nemet");
    default:
        return QStringLiteral("szerb");
    }
}

QString BasicSettings::typeNameField(int language)
{
    switch (language) {
    case 0:
        return QStringLiteral("megnevezes");
    case 1:
        return QStringLiteral("Nemet");
    default:
        return QStringLiteral("szerb");
    }
}

} // namespace dv
