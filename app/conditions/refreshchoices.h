#pragma once

namespace dv {

// Which fields of existing parts a price-list loading may overwrite, as chosen in the refresh-fields
// dialog. The dialog keeps its choices for the rest of the run; they are never stored. The second order
// number `bsnr2` and the article number `artikel` are overwritten whatever is chosen.
struct RefreshChoices
{
    bool nameHungarian = false; // "Név (Magyar)": `BEZEICHN`
    bool nameGerman = false;    // "Név (Német)": `nemet`
    bool nameSerbian = false;   // "Név (Szerb)": `szerb`
    bool packingUnit = false;   // "Csomagolási egys.": `pe` and `kpe`
    bool price = false;         // "Cena": `preis` and `epreis` of parts whose group is not 100
    bool fixedPrice = false;    // "Fix cena": with `price`, `preis`, `grupp` and `epreis` of group-100 parts
    bool weight = false;        // "Tezina": `kpreis`
    bool group = false;         // "Áru csoport": `grupp` of parts whose group is not 100
    bool saleStatus = true; // "Eladási státus": parts missing from the new list get 100 added to their group
    bool newParts = true;   // "Új cikk beolvasás": parts not yet in the price list are inserted

    // "Fix cena" counts only while "Cena" is ticked (the dialog hides and clears it otherwise).
    bool fixedPriceEffective() const { return price && fixedPrice; }
};

} // namespace dv
