/*
 * Implements the maintenance rules over named views of the data module: code arithmetic and fixed
 * lists for sets, size kinds and gears; a statement condition on the set table driven by the
 * current set code; a predicate filter on the price list by part group; a confirmed bulk delete of
 * parts nothing refers to; and the steps for activating and closing. The object keeps the set
 * code, the part group, the two filter flags and the type view's filter state from activation.
 * activate must run before close for that state to be restored.
 */
#include "masterdata/maintenance.h"

#include "data/datamodule.h"
#include "data/messages.h"
#include "data/engine/tablefile.h"
#include "data/engine/view.h"

#include <QSet>

namespace dv {

namespace {

// Keeps a view from redrawing its grids while a run walks it; enables it again on every way out.
class ControlsOff {
public:
    explicit ControlsOff(View& v) : m_view(v) { m_view.disableControls(); }
    ~ControlsOff() { m_view.enableControls(); }
    // Copying is deleted so that each disable is matched by exactly one enable.
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    View& m_view;
};

QString partKey(const QVariant& v)
{
    // Part numbers are trimmed and upper-cased, so " ab12 " becomes "AB12". The same form is used
    // to collect references and to test each price-list row.
    return v.toString().trimmed().toUpper();
}

// Every part number that some table refers to, compared without case so that no used part is missed.
QSet<QString> referencedParts(DataModule& dm)
{
    QSet<QString> used;
    // A view is opened only for the scan and closed again if it was closed, so views already open
    // stay open. Fields the view lacks (index below 0) are skipped, and blank values never enter
    // the set.
    auto collect = [&](const QString& viewName, const QStringList& fields) {
        View& v = dm.view(viewName);
        const bool wasOpen = v.isOpen();
        if (!wasOpen)
            v.open();
        const int rows = v.recordCount();
        for (const QString& f : fields) {
            const int idx = v.fieldIndex(f);
            if (idx < 0)
                continue;
            for (int r = 0; r < rows; ++r) {
                const QString key = partKey(v.valueAt(r, idx));
                if (!key.isEmpty())
                    used.insert(key);
            }
        }
        if (!wasOpen)
            v.close();
    };
    collect(QStringLiteral("profil"), {QStringLiteral("Bsnr")});
    collect(QStringLiteral("modul"), {QStringLiteral("BSNR"), QStringLiteral("TSBSNR")});
    collect(QStringLiteral("tblconv"), {QStringLiteral("REHAU")});
    return used;
}

} // namespace

Maintenance::Maintenance(DataModule& dm, Messages& messages) : m_dm(dm), m_messages(messages) {}

Maintenance::~Maintenance() = default;

int Maintenance::setCode(int windowType, int hingeIndex, int materialIndex)
{
    // Example: window type 7, hinge index 2 and material index 3 give 7 + 200 + 3000 = 3207.
    return windowType + 100 * hingeIndex + 1000 * materialIndex;
}

const QStringList& Maintenance::hingeSides()
{
    static const QStringList l{QStringLiteral("Normál"), QStringLiteral("Tv-Line"), QStringLiteral("Rejtett")};
    return l;
}

const QStringList& Maintenance::materials()
{
    static const QStringList l{QStringLiteral("Műanyag"), QStringLiteral("Fa"), QStringLiteral("LM"),
                               QStringLiteral("E séma"), QStringLiteral("L séma")};
    return l;
}

const QStringList& Maintenance::sizeKinds()
{
    static const QStringList l{
        QStringLiteral("Független"),     QStringLiteral("Szélesség"),      QStringLiteral("Magasság"),
        QStringLiteral("RAB"),           QStringLiteral("Számított"),      QStringLiteral("RAB/2"),
        QStringLiteral("RRB/4"),         QStringLiteral("AF VSO"),         QStringLiteral("AF VSU V -V"),
        QStringLiteral("AF VSU Stulp"),  QStringLiteral("RAB/4 OVA"),      QStringLiteral("VSO ORV"),
        QStringLiteral("RB/Pótolló/-70"), QStringLiteral("AF VSU"),        QStringLiteral("Gv/VSO"),
        QStringLiteral("Gv/VSU"),        QStringLiteral("GV/VSO DS KF"),   QStringLiteral("GV/VSO  DS H"),
        QStringLiteral("GV/VSO Zelmar")};
    return l;
}

const QStringList& Maintenance::gears()
{
    static const QStringList l{QStringLiteral("01  Mind"),   QStringLiteral("05  23/16"),
                               QStringLiteral("06  23/7"),   QStringLiteral("07  23/16-7"),
                               QStringLiteral("09  3/16"),   QStringLiteral("10  3/7"),
                               QStringLiteral("11  3/16-7")};
    return l;
}

int Maintenance::sizeKindIndexFor(const QVariant& meretkod)
{
    bool ok = false;
    const int v = meretkod.toString().trimmed().toInt(&ok);
    // Empty or non-numeric text maps to entry 0. A number outside the list, such as 25 or -1,
    // gives -1, so no entry is shown. "  4 " gives 4.
    if (!ok)
        return 0;
    return v >= 0 && v < sizeKinds().size() ? v : -1;
}

QString Maintenance::gearTextFor(int getriebe)
{
    // Example: getriebe 5 becomes "05" and matches "05  23/16". 8 becomes "08", which no entry
    // starts with, so "08" alone is returned.
    const QString digits = QStringLiteral("%1").arg(getriebe, 2, 10, QLatin1Char('0'));
    for (const QString& g : gears())
        if (g.left(2) == digits)
            return g;
    return digits;
}

std::optional<int> Maintenance::gearCodeOf(const QString& text)
{
    const QString head = text.left(2);
    // "10  3/7" gives 10. A text shorter than two characters, or one starting "A1", gives none.
    if (head.size() != 2 || !head[0].isDigit() || !head[1].isDigit())
        return std::nullopt;
    return head.toInt();
}

void Maintenance::setSetCode(int code)
{
    const bool changed = code != m_setCode;
    m_setCode = code;
    // The set condition is re-applied only while the filter is on and the code actually changed,
    // so setting the same code again leaves the view alone.
    if (m_setFilterOn && changed)
        showSetRows(true);
}

void Maintenance::selectSet(int hingeIndex, int materialIndex)
{
    View& tarolo = m_dm.view(QStringLiteral("Tbltarol"));
    if (!tarolo.isOpen())
        tarolo.open();
    // The window-type part of the code is `Kod` of the current `Tbltarol` row; that view is opened
    // on demand.
    setSetCode(setCode(tarolo.field(QStringLiteral("Kod")).asInteger(), hingeIndex, materialIndex));
}

void Maintenance::setGarnituraFilter(bool on)
{
    // Switching the filter off when it is already off does nothing. Switching it on always
    // re-applies the condition, which picks up the current set code.
    if (on == m_setFilterOn && !on)
        return;
    m_setFilterOn = on;
    showSetRows(on);
}

void Maintenance::showSetRows(bool only)
{
    // The set's rows are chosen by the statement itself (its index on `Garkod`), not tested one by one;
    // a blank code counts as 0.
    View& g = m_dm.view(QStringLiteral("Tblgarnitur"));
    if (!only) {
        g.setCondition(QString());
        return;
    }
    const QString garkod = quoteIdent(QStringLiteral("Garkod"));
    // A bound parameter compared with "=" would not match NULL, so for code 0 the null test is
    // written into the statement. Any other code is passed as a parameter.
    if (m_setCode == 0)
        g.setCondition(QStringLiteral("%1 = 0 OR %1 IS NULL").arg(garkod));
    else
        g.setCondition(garkod + QStringLiteral(" = ?"), {m_setCode});
}

void Maintenance::activate()
{
    View& tipus = m_dm.view(QStringLiteral("tbltipus"));
    if (!tipus.isOpen())
        tipus.open();
    // The type filter state is recorded only on the first activation since the last close, so a
    // second activate does not record the unfiltered state the first one set.
    if (!m_active)
        m_typeFilterWasOn = tipus.filtered();
    tipus.setFiltered(false);
    View& arlista = m_dm.view(QStringLiteral("Tblarlista"));
    if (!arlista.isOpen())
        arlista.open();
    setPartGroupFilter(false, m_pg); // the price list is listed when something first reads it
    View& g = m_dm.view(QStringLiteral("Tblgarnitur"));
    if (!g.isOpen())
        g.open();
    for (const char* name : {"Tblmodulnev", "Tblmodulkarb", "Tblrabat", "Tblszin", "Tblnyitas"}) {
        View& v = m_dm.view(QString::fromLatin1(name));
        if (!v.isOpen())
            v.open();
    }
    m_active = true;
    // The set starts as hinge 0 and material 0 of the current entry's window type. The filter goes
    // on before the master link is dropped below.
    selectSet(0, 0);
    setGarnituraFilter(true);
    // unlinked only now, under the set's condition: the boxes bound to the view read the set's rows, not
    // every set's
    g.dropMasterLink();
}

void Maintenance::close()
{
    setPartGroupFilter(false, m_pg);
    setGarnituraFilter(false);
    View& tipus = m_dm.view(QStringLiteral("tbltipus"));
    // The type filter is only switched back on here, and only if it was on before activation; it
    // is never switched off.
    if (m_typeFilterWasOn)
        tipus.setFiltered(true);
    m_active = false;
}

int Maintenance::applyPartGroupFilter(bool on, int pg)
{
    setPartGroupFilter(on, pg);
    return m_dm.view(QStringLiteral("Tblarlista")).recordCount();
}

void Maintenance::setPartGroupFilter(bool on, int pg)
{
    View& arlista = m_dm.view(QStringLiteral("Tblarlista"));
    // The group and the flag are stored even when switching off, which lets later calls reuse
    // `m_pg`. The predicate is installed only when switching on; the view's filtered flag then
    // turns it on or off.
    m_pg = pg;
    m_partFilterOn = on;
    if (on) {
        const int group = pg;
        arlista.setFilter([group](View& v) { return v.field(QStringLiteral("Grupp")).asInteger() == group; });
    }
    arlista.setFiltered(on);
}

int Maintenance::groupOfAlias(const QString& alias)
{
    View& rabat = m_dm.view(QStringLiteral("Tblrabat"));
    if (!rabat.isOpen())
        rabat.open();
    const int aliasIdx = rabat.fieldIndex(QStringLiteral("alias"));
    const int pgIdx = rabat.fieldIndex(QStringLiteral("PG"));
    const int rows = rabat.recordCount();
    // every group has a negative twin row with the same alias: the group itself is meant
    std::optional<int> found;
    for (int r = 0; r < rows; ++r) {
        if (rabat.valueAt(r, aliasIdx).toString().compare(alias.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        const int pg = rabat.valueAt(r, pgIdx).toInt();
        // The first non-negative PG among matching rows is returned at once. A negative one is
        // kept only as a fallback, so an alias with only a negative row returns that negative PG,
        // and an unknown alias gives 0.
        if (pg >= 0)
            return pg;
        if (!found)
            found = pg;
    }
    return found.value_or(0);
}

Maintenance::BreakResult Maintenance::breakGroup(int pg)
{
    BreakResult result;
    View& arlista = m_dm.view(QStringLiteral("Tblarlista"));
    // The filter flag, group, index order and current part number are captured for restore. The
    // part number is read only when a row exists.
    const bool wasOn = m_partFilterOn;
    const int oldPg = m_pg;
    const QStringList oldOrder = arlista.indexFields();
    const QVariant oldBsnr = arlista.recordCount() > 0 ? arlista.value(QStringLiteral("BSNR")) : QVariant();

    // restore(true) leaves the part-group filter off with group `pg` stored, while restore(false)
    // re-applies the earlier filter. Either way the old order and, if there was one, the old
    // current part are set again.
    auto restore = [&](bool keepFilterOff) {
        if (keepFilterOff)
            applyPartGroupFilter(false, pg);
        else
            applyPartGroupFilter(wasOn, oldPg);
        if (arlista.indexFields() != oldOrder)
            arlista.setIndexFieldNames(oldOrder);
        if (oldBsnr.isValid())
            arlista.locate(QStringLiteral("BSNR"), oldBsnr);
    };

    {
        ControlsOff quiet(arlista);
        // The group is filtered and the cursor is put on its first part before the question, so
        // the loop below walks only that group's rows.
        applyPartGroupFilter(true, pg);
        arlista.first();
        if (!m_messages.askYesNo(QStringLiteral("Biztos törölni akarja?"))) {
            restore(false);
            return result;
        }
        result.asked = true;
        // References are gathered once, after the user says yes, from profile sheets, both module
        // part fields and converter rows.
        const QSet<QString> used = referencedParts(m_dm);
        try {
            arlista.first();
            // Only referenced parts are stepped over with next(); after a delete the loop does not
            // advance. It ends at the end of the view or when the filtered view is empty.
            while (!arlista.eof() && arlista.recordCount() > 0) {
                if (used.contains(partKey(arlista.value(QStringLiteral("BSNR"))))) {
                    arlista.next();
                    continue;
                }
                // the row that becomes current after the deletion is examined next
                arlista.deleteRecord();
                ++result.deleted;
            }
        } catch (const Abort&) {
            // An Abort keeps the rows deleted so far and marks the run as stopped. Any other
            // exception restores the view first and is then rethrown.
            result.stopped = true;
        } catch (...) {
            restore(true);
            throw;
        }
        restore(true);
    }
    return result;
}

bool Maintenance::takePart(const QString& field, const QString& bsnr)
{
    View& rows = m_dm.view(QStringLiteral("Tblmodulkarb"));
    // Nothing is written when the module view is closed, or when it is empty and not inserting a
    // new row.
    if (!rows.isOpen() || (rows.recordCount() == 0 && rows.state() != View::State::Insert))
        return false;
    if (!rows.isEditing())
        rows.edit();
    // A field holding only spaces counts as empty and is overwritten without asking. When the user
    // cancels, the row has already been put into edit mode.
    if (!rows.field(field).asString().trimmed().isEmpty()
        && !m_messages.askOkCancel(QStringLiteral("Felül írja?")))
        return false;
    rows.field(field).setAsString(bsnr);
    return true;
}

void Maintenance::afterTypeDeleted()
{
    View& tipus = m_dm.view(QStringLiteral("tbltipus"));
    View& tarolo = m_dm.view(QStringLiteral("Tbltarol"));
    // After the deletion the type view moves to its first row. With no type left, the stored entry
    // is not changed.
    tipus.first();
    if (tipus.recordCount() == 0)
        return;
    const int code = tipus.field(QStringLiteral("Tipuskod")).asInteger();
    if (!tarolo.isOpen())
        tarolo.open();
    // `Kod` of the current `Tbltarol` row is overwritten and posted at once.
    tarolo.edit();
    tarolo.field(QStringLiteral("Kod")).setAsInteger(code);
    tarolo.post();
}

QString Maintenance::partNameField(int language)
{
    // Language 0 uses `Megnevezes`, 1 and 2 share `nemet`, and every other value, negatives
    // included, gets `szerb`.
    switch (language) {
    case 0:
        return QStringLiteral("Megnevezes");
    case 1:
    case 2:
        return QStringLiteral("nemet");
    default:
        return QStringLiteral("szerb");
    }
}

} // namespace dv
