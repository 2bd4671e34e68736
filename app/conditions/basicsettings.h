#pragma once

#include <QString>

namespace dv {

class SettingsStore;

// The user's working choices of the basic settings window: the live copy that other windows read.
// The stored values are written only by store() ("Primena"); restoreAfterCancel() ("Odustaje") reads
// back only part of them, the others keep what the user changed until the next store or restart.
class BasicSettings
{
public:
    int orderNumberForm = 0;      // "BSNR kód/ár" (`penz`): 0 `BSNR`, 1 the carton number `BSNR2`
    bool askCustomer = false;     // "Prikaz kupca" (`vevo`)
    bool printLog = false;        // "Pozicije specifikacije" (`naplo`)
    bool exportCartonCode = true; // "Tábla export Krt  kóddal" (not stored)
    int priceColumn = 0;          // `suly`: 0 "Cena/Kom.", 1 "Tezina"
    bool update = false;          // "Update Rozor" (`updateS`)
    int language = 3;             // "Jezik" (`nyelv`): 0 Hungarian, 1 German, 2 "Roman", 3 Serbian
    bool handle = false;          // "Rucka" (`hebel`)
    bool handleTvLine = false;    // "Rucka Tv-Line" (`rb1`)
    bool handleHoppe = true;      // "Rucka Hoppe Tokyo" (`rb2`)
    int exportWay = 0;            // "Export" (`exp`): 0 "Excel", 1 "Open Office"
    QString listSeparator = QStringLiteral(";"); // "Liste saparator" (`sep`)
    int profile = 0;                             // "Profil" (`profil`)
    bool autoProfile = false;                    // "Automatska promena" (`pauto`)
    bool customerPrices = false;                 // "Cena kupca" (`kalk`)
    bool brelFilter = false;                     // "Brel filter" (`brel`)
    bool pricesVisible = true;                   // the maintenance dialog's "Ár látható" (`arlat`)

    // Reads every stored value that is there; a missing value or one of another kind keeps the
    // current choice. The stored decimal separator (`separator`) becomes the one of every grid, edit
    // box and print of the run.
    void load(const SettingsStore& store);
    // Only that: the decimal separator of the settings for the displayed numbers.
    static void loadDecimalSeparator(const SettingsStore& store);
    // "Primena": writes penz, vevo, profil, pauto, naplo, updateS, hebel, rb1, rb2, kalk, nyelv, brel,
    // suly, arlat, exp, sep, in this order. Throws SettingsError when a value cannot be written.
    void store(SettingsStore& store) const;
    // "Odustaje": penz, updateS, vevo, naplo, hebel, rb1, rb2, kalk, brel and nyelv back from the store.
    void restoreAfterCancel(const SettingsStore& store);

    // Display format of local-currency amounts for an exchange rate: below 10 two decimals, 10 to 99
    // one, above 99 none.
    static QString localCurrencyFormat(double rate);
    // Name columns by language: the price list (`BEZEICHN`, `Nemet`, `Szerb`), the summary tables'
    // lookups (`megnevezes`, `nemet`, `szerb`) and the window types (`megnevezes`, `Nemet`, `szerb`).
    // "Roman" shows the Serbian names.
    static QString partNameField(int language);
    static QString summaryNameField(int language);
    static QString typeNameField(int language);
};

} // namespace dv
