/*
 * Sets the entry dialog's captions, item lists and Eckband visibility in an EntryState according
 * to the window type and the `serbian` flag, and supplies fixed captions and messages. `relabel`
 * mostly edits the state directly. When a choice has to change, it goes through EntryActions so
 * that the same handlers run as on a click, and it finishes with the hinge-kind and RAB rules.
 * Item lists are changed in place by renaming, appending and truncating, so a choice keeps its
 * index when that index still exists. Truncating moves a lost choice to the last remaining item
 * without running any handler.
 */
#include "entry/entrycaptions.h"

#include "entry/entryactions.h"
#include "entry/entryrules.h"

namespace dv::entrycaptions {

using entryrules::isOneOf;
using entryrules::isSchemeType;

namespace {

// Renames an item if the group has it.
void renameItem(GroupState& g, int index, const QString& caption)
{
    // An index outside the list is ignored, so callers may rename item 2 of a two-item list
    // without checking its size first.
    if (index >= 0 && index < g.items.size())
        g.items[index] = caption;
}

// Removes the items from `index` on; a removed choice moves to the last remaining item without a click.
void truncateItems(GroupState& g, int count)
{
    // Does nothing when the list already has `count` items or fewer. For example, five items with
    // index 4 truncated to 3 leave items 0–2 and index 2. Truncating to 0 leaves index -1.
    while (g.items.size() > count)
        g.items.removeLast();
    // The index is only ever lowered, and no EntryActions call is made, so no rule handler runs
    // for this change.
    if (g.index >= g.items.size())
        g.index = int(g.items.size()) - 1;
}

// Truncating first clamps the index to the new length, so an index that is still in range survives
// the replacement of the items.
void setItems(GroupState& g, const QStringList& items)
{
    truncateItems(g, int(items.size()));
    g.items = items;
}

// The third hinge-side item depends on the caption language.
QString thirdHingeItem(bool serbian)
{
    return serbian ? QStringLiteral("Vorlix") : QStringLiteral("Rejtett");
}

} // namespace

// Only the state is written; no rule or action runs. The hinge kind starts at item 1, RAB starts
// disabled, and the angle label, edit and limit start hidden with the edit read-only.
void setDesignedCaptions(EntryState& s)
{
    s.LbTipus.caption = QStringLiteral("Tip:");
    s.cb.caption = QStringLiteral("Rúdzár 3");
    s.cbr.caption = QStringLiteral("Rúdzár 15 mmmm");
    s.Cbts.caption = QStringLiteral("Laufschiene 15 mm");
    s.rgpnyitas.caption = QStringLiteral("Nyitásirány");
    s.rgpnyitas.items = {QStringLiteral("Desni"), QStringLiteral("Levi")};
    s.rgpnyitas.index = 0;
    s.rgpszin.caption = QStringLiteral("&Boja");
    s.rgpszin.items = {QStringLiteral("Bela"), QStringLiteral("Braon"), QStringLiteral("Prirodna/EV1"),
                       QStringLiteral("Schwarz")};
    s.rgpszin.index = 0;
    s.rgptip.caption = QStringLiteral("&Tip");
    s.rgptip.items = {QStringLiteral("Normal"), QStringLiteral("Tv-Line"), QStringLiteral("Rejtett")};
    s.rgptip.index = 1;
    s.Checkeckband.caption = QStringLiteral("&Eckband");
    s.Lbszelesseg.caption = QStringLiteral("Szélesség:");
    s.Eszelesseg.text = QStringLiteral("0");
    s.Lbmagassag.caption = QStringLiteral("Magasság:");
    s.Emagassag.text = QStringLiteral("0");
    s.LRb.caption = QStringLiteral("Zárold. m.:");
    s.Erab.text = QStringLiteral("0");
    s.Erab.enabled = false;
    s.Lmerethat.caption = QStringLiteral("Oblast primene");
    s.LbSzmin.caption = QStringLiteral("0");
    s.lbSzmax.caption = QStringLiteral("0");
    s.LbMmin.caption = QStringLiteral("0");
    s.LbMmax.caption = QStringLiteral("0");
    s.Rabmhat.caption = QStringLiteral("=< 2381");
    s.lfok.caption = QStringLiteral("Fok:");
    s.lfok.visible = false;
    s.Efok.text = QStringLiteral("0");
    s.Efok.readOnly = true;
    s.Efok.visible = false;
    s.Lfok2.caption = QStringLiteral("<=45");
    s.Lfok2.visible = false;
    s.Ldarab.caption = QStringLiteral("Kolicina:");
    s.Emennyiseg.text = QStringLiteral("1");
    s.rgpanyag.caption = QStringLiteral("Ablak anyaga");
    s.rgpanyag.items = {QStringLiteral("Műanyag"), QStringLiteral("Fa"), QStringLiteral("LM")};
    s.rgpanyag.index = 0;
}

void relabel(EntryState& s, EntryActions& act)
{
    // The type and language are read once at the start. Step 1 above drops the extra schemes of
    // every type except 23; `truncateItems` pulls an index above 2 back to 2 without a click.
    const int t = s.type;
    const bool serbian = s.serbian;

    // 1. The extra schemes exist for type 23 only.
    if (t != 23 && s.rgpanyag.items.size() > 3)
        truncateItems(s.rgpanyag, 3);

    // Scheme types rename the hinge kinds and materials to schemes and hide Eckband.
    if (isSchemeType(t)) {
        // 2.1
        s.rgptip.caption = QStringLiteral("Kivitel");
        renameItem(s.rgptip, 0, QStringLiteral("OVA PASS 68"));
        renameItem(s.rgptip, 1, QStringLiteral("OVA PASS 72"));
        // At this point the list has two or three items; a longer list keeps its later items as
        // they are.
        if (s.rgptip.items.size() < 3)
            s.rgptip.items.append(QStringLiteral("Verdo 300"));
        else if (s.rgptip.items.size() == 3)
            renameItem(s.rgptip, 2, QStringLiteral("Verdo 300"));
        s.Checkeckband.visible = false;
        // 2.2
        s.rgpanyag.caption = QStringLiteral("Séma");
        renameItem(s.rgpanyag, 0, QStringLiteral("A Séma"));
        renameItem(s.rgpanyag, 1, QStringLiteral("C Séma"));
        renameItem(s.rgpanyag, 2, QStringLiteral("D Séma"));
        // Checking for exactly three items keeps repeated relabelling from appending E and L a
        // second time.
        if (t == 23 && s.rgpanyag.items.size() == 3)
            s.rgpanyag.items << QStringLiteral("E Séma") << QStringLiteral("L Séma");
        // 2.3
        if (isOneOf(t, {{61, 69}})) {
            s.rgpnyitas.caption = serbian ? QStringLiteral("Smer otvaranja") : QStringLiteral("Nyitásirány");
            // `setItems` keeps the current direction when it is 0 or 1.
            setItems(s.rgpnyitas, {QStringLiteral("Desni"), QStringLiteral("Levi")});
            s.rgpnyitas.enabled = true;
        }
        // 2.4
        if (isOneOf(t, {{24, 27}, {61, 69}, 75})) {
            // Goes through the action so a real change starts the full rule pass. When the hinge
            // kind is already 1 nothing runs. The group is disabled only after the choice is made.
            act.chooseHinge(1);
            s.rgptip.enabled = false;
        }
    } else {
        // 3.1
        s.LRb.caption = QStringLiteral("Zárold. m.:");
        // The non-scheme branch restores the Tip captions that a scheme type or an earlier type
        // may have replaced.
        s.rgptip.caption = QStringLiteral("Tip");
        renameItem(s.rgptip, 0, QStringLiteral("Normal"));
        renameItem(s.rgptip, 1, QStringLiteral("Tv-Line"));
        // The third item is renamed only when it exists; step 4 below adds it when it is missing.
        if (s.rgptip.items.size() > 2)
            renameItem(s.rgptip, 2, thirdHingeItem(serbian));
        s.Checkeckband.visible = true;
        // 3.2
        if (serbian) {
            s.rgpanyag.caption = QStringLiteral("Material prof.");
            renameItem(s.rgpanyag, 0, QStringLiteral("PVC"));
            renameItem(s.rgpanyag, 1, QStringLiteral("Drvo"));
            renameItem(s.rgpanyag, 2, QStringLiteral("Alu"));
            s.rgpnyitas.caption = QStringLiteral("Smer otvaranja");
        } else {
            s.rgpanyag.caption = QStringLiteral("Ablak anyaga");
            renameItem(s.rgpanyag, 0, QStringLiteral("Műanyag"));
            renameItem(s.rgpanyag, 1, QStringLiteral("Fa"));
            renameItem(s.rgpanyag, 2, QStringLiteral("LM"));
            s.rgpnyitas.caption = QStringLiteral("Nyitásirány");
        }
        // The direction list is reset here as well, dropping any items a previous type left.
        setItems(s.rgpnyitas, {QStringLiteral("Desni"), QStringLiteral("Levi")});
    }

    // 4. Two or three hinge-side kinds.
    if (isOneOf(t, {4, 5, {50, 54}, {61, 69}})) {
        // Step 4 runs after both branches, so a third kind added above is removed again for these
        // types, and the choice clamps to 1.
        if (s.rgptip.items.size() == 3)
            truncateItems(s.rgptip, 2);
    } else if (t != 23 && s.rgptip.items.size() == 2) {
        // Type 23 is skipped because its three-item list is kept by the scheme branch.
        s.rgptip.items.append(thirdHingeItem(serbian));
    }

    // 5.
    if (isOneOf(t, {{61, 69}})) {
        // Material 0 is forced through the action before the group is disabled. Later steps read
        // `rgpanyag.index`, so they see this choice.
        act.chooseMaterial(0);
        s.rgpanyag.enabled = false;
    } else {
        s.rgpanyag.enabled = true;
    }

    // 6.
    if (isOneOf(t, {{86, 92}})) {
        // Item 1 is renamed before item 0. For types 90–92, step 16 later replaces the whole list.
        renameItem(s.rgptip, 1, QStringLiteral("Kerno300"));
        renameItem(s.rgptip, 0, QStringLiteral("Kerno300-TV"));
    }
    // 7.
    if (t == 83 || t == 99) {
        renameItem(s.rgptip, 1, QStringLiteral("Kerno300"));
        renameItem(s.rgptip, 0, QStringLiteral("Tv-Line"));
    }
    // 8. Aluminium series.
    if (isOneOf(t, {1, 2, 4, 8}) && s.rgpanyag.index == entryrules::Aluminium) {
        // Step 8 depends on the current material as well as the type, so changing the material
        // calls for a new relabel.
        s.rgptip.caption = QStringLiteral("Kivitel");
        renameItem(s.rgptip, 0, QStringLiteral("Alvex4200"));
        renameItem(s.rgptip, 1, QStringLiteral("Alvex2200"));
        // Type 4 has only two items after step 4; `renameItem` would ignore index 2 anyway.
        if (t != 4)
            renameItem(s.rgptip, 2, QStringLiteral("Vorlix"));
        s.Checkeckband.visible = false;
    }
    // 9.
    if (isOneOf(t, {{15, 22}})) {
        s.rgptip.caption = QStringLiteral("Kivitel");
        renameItem(s.rgptip, 1, QStringLiteral("Uvučeni prag"));
        // The list is cut to two items; a third-item choice moves to item 1 without a click.
        if (s.rgptip.items.size() == 3)
            truncateItems(s.rgptip, 2);
        s.Checkeckband.visible = false;
    }
    // 10. The extra schemes of type 23 take the third hinge-side kind.
    if (s.rgpanyag.index > 2)
        act.chooseHinge(2);
    // 11.
    if (isOneOf(t, {{71, 73}})) {
        // A material index other than plastic, wood or aluminium leaves the hinge list as it was,
        // but Eckband is hidden either way.
        if (s.rgpanyag.index == entryrules::Plastic || s.rgpanyag.index == entryrules::Wood)
            setItems(s.rgptip, {QStringLiteral("PSK 160 Tandra"), QStringLiteral("PSK 100 Tandra"),
                                QStringLiteral("PSK 160 Tandra +")});
        else if (s.rgpanyag.index == entryrules::Aluminium)
            setItems(s.rgptip, {QStringLiteral("PSK 160 Pelmo"), QStringLiteral("PSK Tandra 2.0"),
                                QStringLiteral("PSK Tandra")});
        s.Checkeckband.visible = false;
    }
    // 12.
    if (isOneOf(t, {42, 44, 46, 47})) {
        // Replaces all three items; the current index is kept because the length stays three.
        setItems(s.rgptip, {QStringLiteral("Normal"), QStringLiteral("Pelmo S-ES"), QStringLiteral("Pelmo S-RS")});
        s.Checkeckband.visible = false;
    }
    // 13.
    if (t == 40 || t == 41)
        renameItem(s.rgptip, 0, QStringLiteral("Gravo AF"));
    // 14.
    if (isOneOf(t, {48, 49, 60, 76, 77})) {
        // Replaces all three items; the index is clamped only if the list was longer.
        setItems(s.rgptip, {QStringLiteral("Standard"), QStringLiteral("Barrierefrei"), QStringLiteral("Q508 R-25mm")});
        s.Checkeckband.visible = false;
    }
    // 15.
    if (isOneOf(t, {{35, 37}, 43}))
        renameItem(s.rgptip, 0, QStringLiteral("Gravo AF"));
    // 16.
    if (isOneOf(t, {{80, 82}, {90, 92}}))
        setItems(s.rgptip, {QStringLiteral("--"), QStringLiteral("Gravo"), QStringLiteral("--")});

    // 17.
    entryrules::hingeKindRule(s, act);
    // Both rules run last so they see the final item lists and choices left by all earlier steps.
    entryrules::rabRule(s);
}

// The Hungarian caption is chosen first; in Serbian mode the result is then mapped by comparing it
// with those Hungarian strings. For example, type 70 in Serbian mode gives RAB "Pánto. magasság:",
// which then becomes "Visina do luka:".
SizeLabels sizeLabels(int type, bool serbian)
{
    SizeLabels l;
    // 1. and 3.
    if (isSchemeType(type))
        l.rab = QStringLiteral("RAB:");
    else if (type == 70)
        l.rab = QStringLiteral("Pánto. magasság:");
    else
        l.rab = QStringLiteral("Zárold. m.:");
    // 2.
    if (isOneOf(type, {{15, 22}}))
        l.width = QStringLiteral("RAB:");
    else
        l.width = serbian ? QStringLiteral("Sirina") : QStringLiteral("Szélesség:");
    // 4.
    l.height = isOneOf(type, {{50, 53}}) ? QStringLiteral("Pántold m.:") : QStringLiteral("Magasság:");
    // 5.
    if (serbian) {
        // Only the two height captions chosen above can occur, so every Serbian height is
        // replaced.
        if (l.height == QStringLiteral("Magasság:"))
            l.height = QStringLiteral("Visina:");
        else if (l.height == QStringLiteral("Pántold m.:"))
            l.height = QStringLiteral("Visina do luka:");
        // The scheme RAB caption "RAB:" matches neither string and stays unchanged.
        if (l.rab == QStringLiteral("Pánto. magasság:"))
            l.rab = QStringLiteral("Visina do luka:");
        else if (l.rab == QStringLiteral("Zárold. m.:"))
            l.rab = QStringLiteral("Ukupna visina:");
    }
    return l;
}

RodLockCaptions rodLockCaptions(int type, int material, bool serbian)
{
    RodLockCaptions c;
    // The KH caption applies only to types 3 and 23 with plastic or wood material; `material` is a
    // material index.
    const bool kh = (type == 3 || type == 23) && (material == entryrules::Plastic || material == entryrules::Wood);
    if (serbian) {
        c.cb = kh ? QStringLiteral("KH0130-01") : QStringLiteral("Boc.zatv 3");
        c.cbr = (type == 40 || type == 41) ? QStringLiteral("Vert. kip") : QStringLiteral("Boc.zatv 15mm");
        // Assignments later in the Serbian branch override earlier ones, so the type checks act in
        // order of priority.
        if (isOneOf(type, {80, 81, 90, 91}))
            c.cbr = QStringLiteral("Horiz. kip");
        // Types 15–22 override both captions, including any horizontal-tilt caption set above.
        if (isOneOf(type, {{15, 22}})) {
            c.cb = QStringLiteral("Šarka 27/48");
            c.cbr = QStringLiteral("Šarka 17/48");
        }
        if (type == 71 || type == 72)
            c.cb = QStringLiteral("Makaza 2.0");
    } else {
        c.cb = kh ? QStringLiteral("KH0130-01") : QStringLiteral("Rúdzár 3");
        // In Hungarian mode only the KH case and the horizontal-tilt types differ from the
        // defaults.
        c.cbr = isOneOf(type, {80, 81, 90, 91}) ? QStringLiteral("Horiz. kip") : QStringLiteral("Cremon 15mm");
    }
    return c;
}

QString tsRunningRailCaption()
{
    return QStringLiteral("FLaufschiene 15 mm ");
}

QString tsCoverCapCaption()
{
    return QStringLiteral("Abdeckk. Kavel/Morr ");
}

QString blackNotAvailableMessage()
{
    return QStringLiteral("Die Farbe Schwarz ist für diesen Typ nicht verfügbar!");
}

QString aluminiumNotAllowedMessage()
{
    return QStringLiteral("A kiválasztott típus alumíniumra nem alkalmazható");
}

QString invalidIntegerMessage(const QString& text)
{
    // For example, the text "12a" gives "'12a' is not a valid integer value".
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

QString hint(const QString& objectName)
{
    // Names without a hint, such as Erab or Checkeckband, get an empty string.
    if (objectName == QLatin1String("DBLCtipus"))
        return QStringLiteral("Garnitura kiválasztása");
    if (objectName == QLatin1String("rgpnyitas"))
        return QStringLiteral("Nyitásirány kiválasztása");
    if (objectName == QLatin1String("rgpszin"))
        return QStringLiteral("Színválasztás");
    if (objectName == QLatin1String("rgptip"))
        return QStringLiteral("Pántoldal tipusának megadása");
    if (objectName == QLatin1String("Eszelesseg"))
        return QStringLiteral("Szélesség megadása");
    if (objectName == QLatin1String("Emagassag"))
        return QStringLiteral("Magasság megadása");
    if (objectName == QLatin1String("Emennyiseg"))
        return QStringLiteral("Darabszám");
    if (objectName == QLatin1String("rgpanyag"))
        return QStringLiteral("Az ablak anyagának kiválasztása");
    return {};
}

} // namespace dv::entrycaptions
