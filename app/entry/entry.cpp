/*
 * Drives the entry dialog's state m_s through the entryrules functions. User actions enter through
 * the click, edit and leave handlers, which check the control, change the state and run rules in a
 * fixed order. Rules change choices back through the EntryActions methods, which may start nested
 * full passes. m_depth, kept by DepthGuard, and m_passes, the choice keys of running full passes,
 * bound that recursion. Messages, a field to select and a focus target are queued until the dialog
 * takes them.
 */
#include "entry/entry.h"

#include "entry/entrycaptions.h"
#include "entry/entryrecord.h"
#include "entry/entryrules.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace dv {

using namespace entryrules;

namespace {

// Nested handlers beyond this depth set their choice without running their handler.
constexpr int MaxDepth = 24;

// Counts one running handler for its own lifetime, so depth drops again on every return and on
// exceptions; it cannot be copied, so each guard accounts for exactly one level.
struct DepthGuard {
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    int& m_depth;
};

bool usable(const ControlState& c)
{
    return c.enabled && c.visible;
}

// Past the end gives the last item, and a negative index or an empty group gives -1: with three
// items, 7 gives 2 and -5 gives -1.
int clampIndex(const GroupState& g, int index)
{
    if (index >= g.items.size())
        index = int(g.items.size()) - 1;
    return index < 0 ? -1 : index;
}

// The integer value of a field; a text that is not an integer counts as 0.
int valueOf(const EditState& e)
{
    bool ok = false;
    const int v = e.text.toInt(&ok);
    return ok ? v : 0;
}

} // namespace

Entry::Entry(const EntryCatalog& catalog, EntryRecord& record) : m_catalog(catalog), m_record(record)
{
    // Captions are set before readType, so the first pass starts from the designed captions and
    // the catalog row of the record's type.
    entrycaptions::setDesignedCaptions(m_s);
    readType();
}

void Entry::setSerbianCaptions(bool serbian)
{
    m_s.serbian = serbian;
}

void Entry::setBasicSettings(const EntryBasicSettings& settings)
{
    m_s.brelFilter = settings.brelFilter;
    m_s.language = settings.language;
}

void Entry::restoreChoices(const EntryChoices& choices)
{
    // Stored indices are clamped to the current groups; eckbandMemory takes the stored value too,
    // so typePicture later restores that value.
    m_s.rgptip.index = clampIndex(m_s.rgptip, choices.hinge);
    m_s.rgpszin.index = clampIndex(m_s.rgpszin, choices.colour);
    m_s.rgpanyag.index = clampIndex(m_s.rgpanyag, choices.material);
    m_s.rgpnyitas.index = clampIndex(m_s.rgpnyitas, choices.direction);
    m_s.Checkeckband.checked = choices.eckband;
    m_s.eckbandMemory = choices.eckband;
    m_s.Cbts.checked = choices.ts;
}

EntryChoices Entry::choicesToStore() const
{
    EntryChoices c;
    c.hinge = m_s.rgptip.index;
    c.colour = m_s.rgpszin.index;
    c.material = m_s.rgpanyag.index;
    c.direction = m_s.rgpnyitas.index;
    c.eckband = m_s.Checkeckband.checked;
    c.ts = m_s.Cbts.checked;
    return c;
}

void Entry::setIconFolder(const QString& folder)
{
    m_iconFolder = folder;
}

// ---- the full rule pass ------------------------------------------------------------------------

void Entry::readType()
{
    // m_row follows the record's type; rules receive it as a pointer that is null when m_row is
    // empty.
    m_s.type = m_record.type();
    m_row = m_catalog.type(m_s.type);
}

Entry::ChoiceKey Entry::choiceKey() const
{
    // The type comes from the record, and colour is not part of the key, so a colour change never
    // makes a new pass state.
    return {m_record.type(), m_s.rgptip.index, m_s.rgpanyag.index, m_s.rgpnyitas.index};
}

void Entry::activate()
{
    // A user activation starts with no running passes recorded, which also drops any key left by a
    // pass that ended in an exception.
    m_passes.clear();
    fullPass();
}

void Entry::fullPass()
{
    DepthGuard depth(m_depth);
    // Pushed before any rule runs, so a nested clickPass from this same choice state is skipped.
    m_passes.append(choiceKey());

    readType();
    m_s.rgptip.enabled = true;
    colourRule(m_s, *this);
    // The material reset acts as a click: chooseMaterial may start a nested full pass from here.
    if (resetsAluminium(m_s.type) && m_s.rgpanyag.index == Aluminium)
        chooseMaterial(Plastic);
    eckbandRule(m_s, *this);
    entrycaptions::relabel(m_s, *this);
    // Records the hinge before hingeKindRule and the later rules can change it.
    m_s.rememberedHinge = m_s.rgptip.index;
    hingeKindRule(m_s, *this);
    directionRule(m_s, *this);
    sizeLimitRule(m_s, m_row ? &*m_row : nullptr);
    rabRule(m_s);
    entryCheck();
    rodLockRule(m_s, *this, m_row ? &*m_row : nullptr);
    typePicture();

    m_passes.removeLast();
}

void Entry::clickPass()
{
    // Example: a pass with material 0 sets material 1, and the nested pass sets material 0 again;
    // the key with material 0 is already in m_passes, so no third pass starts.
    if (m_depth >= MaxDepth || m_passes.contains(choiceKey()))
        return;
    fullPass();
}

void Entry::entryCheck()
{
    entryrules::entryCheck(m_s, m_row.has_value());
}

void Entry::typePicture()
{
    m_s.picture = pictureFileName(m_s.type, m_s.rgpnyitas.index, m_s.rgpanyag.index);
    m_s.Image1.visible = !m_iconFolder.isEmpty() && QFileInfo(QDir(m_iconFolder).filePath(m_s.picture)).isFile();
    // While the Eckband option is enabled, each picture refresh puts back the remembered Eckband
    // value.
    if (m_s.Checkeckband.enabled)
        setEckband(m_s.eckbandMemory);
}

// ---- changes made by rules ---------------------------------------------------------------------

void Entry::chooseHinge(int index)
{
    // An unchanged choice returns at once, so a rule that sets the value a choice already has
    // starts no pass; a real change runs a nested full pass.
    index = clampIndex(m_s.rgptip, index);
    if (index == m_s.rgptip.index)
        return;
    m_s.rgptip.index = index;
    clickPass();
}

void Entry::chooseMaterial(int index)
{
    index = clampIndex(m_s.rgpanyag, index);
    if (index == m_s.rgpanyag.index)
        return;
    m_s.rgpanyag.index = index;
    clickPass();
}

void Entry::chooseDirection(int index)
{
    index = clampIndex(m_s.rgpnyitas, index);
    if (index == m_s.rgpnyitas.index)
        return;
    m_s.rgpnyitas.index = index;
    clickPass();
}

void Entry::chooseColour(int index)
{
    index = clampIndex(m_s.rgpszin, index);
    if (index == m_s.rgpszin.index)
        return;
    m_s.rgpszin.index = index;
    // Only colourRule reruns, not a full pass, and the depth limit still applies because
    // colourRule can call back into this object.
    if (m_depth >= MaxDepth)
        return;
    DepthGuard depth(m_depth);
    colourRule(m_s, *this);
}

void Entry::setRodLock3(bool checked)
{
    // An unchanged box does nothing; a change runs the rod lock handler with tag 1 here and tag 2
    // in setRodLock15.
    if (m_s.cb.checked == checked)
        return;
    m_s.cb.checked = checked;
    rodLockClicked(1);
}

void Entry::setRodLock15(bool checked)
{
    if (m_s.cbr.checked == checked)
        return;
    m_s.cbr.checked = checked;
    rodLockClicked(2);
}

void Entry::setTs(bool checked)
{
    if (m_s.Cbts.checked == checked)
        return;
    m_s.Cbts.checked = checked;
    if (m_depth >= MaxDepth)
        return;
    DepthGuard depth(m_depth);
    hingeKindRule(m_s, *this);
}

void Entry::setEckband(bool checked)
{
    // Only the box changes; eckbandMemory is updated when the user leaves the option.
    m_s.Checkeckband.checked = checked;
}

void Entry::inform(const QString& message)
{
    m_messages.append(message);
}

// ---- handlers ----------------------------------------------------------------------------------

void Entry::rodLockClicked(int tag)
{
    if (m_depth >= MaxDepth)
        return;
    DepthGuard depth(m_depth);
    // Hinge rod locks of the types 15 to 22 exclude each other.
    if (isOneOf(m_s.type, {{15, 22}})) {
        // Unchecking the other box re-enters this handler with that box's tag; since it is now
        // unchecked, the nested call only reruns the three rules below.
        if (tag == 1 && m_s.cb.checked)
            setRodLock15(false);
        else if (tag == 2 && m_s.cbr.checked)
            setRodLock3(false);
    }
    sizeLimitRule(m_s, m_row ? &*m_row : nullptr);
    entryCheck();
    rodLockRule(m_s, *this, m_row ? &*m_row : nullptr);
}

void Entry::changeEvent(Sender sender)
{
    // No depth limit is checked here; the guard only counts the level for the rules this handler
    // calls.
    DepthGuard depth(m_depth);
    readType();
    typePicture();

    if (sender != Sender::TypeList) {
        EditState& field = sender == Sender::Width ? m_s.Eszelesseg
                         : sender == Sender::Height ? m_s.Emagassag
                                                    : m_s.Erab;
        const int width = valueOf(m_s.Eszelesseg);
        // The angle is computed only when the edited field has text and the width is positive;
        // otherwise the edited field, not necessarily the width, is reset to "0" and named for
        // selection, so with width 0 an edit of the height resets the height.
        if (!field.text.isEmpty() && width > 0) {
            const double angle = angleDegrees(width, valueOf(m_s.Emagassag), valueOf(m_s.Erab));
            m_s.angle = int(std::lround(angle));
            // Field width 2 pads the angle, so 7 shows as " 7".
            m_s.Efok.text = QStringLiteral("%1").arg(m_s.angle, 2);
        } else {
            field.text = QStringLiteral("0");
            m_selectAll = sender == Sender::Width ? QStringLiteral("Eszelesseg")
                        : sender == Sender::Height ? QStringLiteral("Emagassag")
                                                   : QStringLiteral("Erab");
        }
    }

    if (!m_s.Eszelesseg.text.isEmpty() && !m_s.Emagassag.text.isEmpty()) {
        m_s.height = valueOf(m_s.Emagassag);
        m_s.width = valueOf(m_s.Eszelesseg);
        // The caption first shows the current lowest height; types 50 and 51 wider than 900 raise
        // it to minHeight plus 250, so a minimum of 1200 shows 1450.
        m_s.LbMmin.caption = QString::number(m_s.lowestHeight);
        if ((m_s.type == 50 || m_s.type == 51) && m_s.width > 900) {
            m_s.lowestHeight = m_s.minHeight + 250;
            m_s.LbMmin.caption = QString::number(m_s.lowestHeight);
        }
        entryCheck();
    }

    // The angle controls are hidden on each change and shown again only for type 70, and only when
    // that type is a rab input type.
    m_s.lfok.visible = false;
    m_s.Efok.visible = false;
    m_s.Lfok2.visible = false;
    if (isRabInputType(m_s.type)) {
        m_s.Erab.enabled = true;
        if (m_s.type == 70) {
            m_s.lfok.visible = true;
            m_s.Efok.visible = true;
            m_s.Lfok2.visible = true;
        }
    } else {
        m_s.Erab.enabled = false;
    }

    if (sender == Sender::TypeList)
        colourRule(m_s, *this);

    // Rod lock 3 is offered only for material indices 0 and 1; hiding it also unchecks it, which
    // runs the rod lock handler if it was checked.
    if (m_s.rodLock3Offered && m_s.rgpanyag.index < 2) {
        m_s.cb.visible = true;
    } else {
        m_s.cb.visible = false;
        setRodLock3(false);
    }

    sizeLimitRule(m_s, m_row ? &*m_row : nullptr);
}

bool Entry::clickHinge(int index)
{
    // The index is set directly, and activate then runs a full pass from a cleared pass list, even
    // when the index has not changed.
    if (!usable(m_s.rgptip) || index < 0 || index >= m_s.rgptip.items.size())
        return false;
    m_s.rgptip.index = index;
    activate();
    return true;
}

bool Entry::clickMaterial(int index)
{
    if (!usable(m_s.rgpanyag) || index < 0 || index >= m_s.rgpanyag.items.size())
        return false;
    m_s.rgpanyag.index = index;
    activate();
    return true;
}

bool Entry::clickDirection(int index)
{
    if (!usable(m_s.rgpnyitas) || index < 0 || index >= m_s.rgpnyitas.items.size())
        return false;
    m_s.rgpnyitas.index = index;
    activate();
    return true;
}

bool Entry::clickColour(int index)
{
    if (!usable(m_s.rgpszin) || index < 0 || index >= m_s.rgpszin.items.size())
        return false;
    // Unlike chooseColour, this path does not check the depth limit before colourRule.
    m_s.rgpszin.index = index;
    DepthGuard depth(m_depth);
    colourRule(m_s, *this);
    return true;
}

bool Entry::clickRodLock3(bool checked)
{
    if (!usable(m_s.cb))
        return false;
    setRodLock3(checked);
    return true;
}

bool Entry::clickRodLock15(bool checked)
{
    if (!usable(m_s.cbr))
        return false;
    setRodLock15(checked);
    return true;
}

bool Entry::clickTs(bool checked)
{
    if (!usable(m_s.Cbts))
        return false;
    setTs(checked);
    return true;
}

bool Entry::clickEckband(bool checked)
{
    if (!usable(m_s.Checkeckband))
        return false;
    m_s.Checkeckband.checked = checked;
    return true;
}

bool Entry::clickType(int code)
{
    // Only types the list offers now are accepted; the record gets the type before changeEvent
    // reads it back.
    const QList<TypeChoice> offered = offeredTypes();
    const bool listed = std::any_of(offered.begin(), offered.end(), [code](const TypeChoice& c) { return c.code == code; });
    if (!listed)
        return false;
    m_record.setType(code);
    changeEvent(Sender::TypeList);
    return true;
}

bool Entry::editText(Sender field, const QString& text)
{
    // The edit is chosen before the TypeList test; for TypeList it is the rab field, but the call
    // returns false anyway.
    const EditState& edit = field == Sender::Width ? m_s.Eszelesseg : field == Sender::Height ? m_s.Emagassag : m_s.Erab;
    if (field == Sender::TypeList || !usable(edit))
        return false;
    switch (field) {
    case Sender::Width:
        m_s.Eszelesseg.text = text;
        break;
    case Sender::Height:
        m_s.Emagassag.text = text;
        break;
    case Sender::Rab:
        m_s.Erab.text = text;
        break;
    case Sender::TypeList:
        break;
    }
    changeEvent(field);
    return true;
}

void Entry::editQuantity(const QString& text)
{
    m_s.Emennyiseg.text = text;
}

void Entry::leaveTypeList()
{
    DepthGuard depth(m_depth);
    m_record.post();
    const TypeRow* row = m_row ? &*m_row : nullptr;
    sizeLimitRule(m_s, row);
    entrycaptions::relabel(m_s, *this);
    directionRule(m_s, *this);
    eckbandRule(m_s, *this);
    rabRule(m_s);
    rodLockRule(m_s, *this, row);
    if (m_s.Checkeckband.enabled)
        setEckband(m_s.eckbandMemory);
    entryCheck();
}

void Entry::leaveMaterial()
{
    DepthGuard depth(m_depth);
    // A forbidden aluminium choice falls back to type 1, posts it and moves the focus to the type
    // list; the material index itself is left as it is.
    if (m_s.rgpanyag.index == Aluminium && !aluminiumAllowed(m_s.type)) {
        inform(entrycaptions::aluminiumNotAllowedMessage());
        m_record.setType(1);
        m_record.post();
        m_s.Erab.enabled = false;
        // Reloading the picture reads the type again, so the rules below see type 1 as the list shows it.
        readType();
        typePicture();
        m_focus = QStringLiteral("DBLCtipus");
    }
    sizeLimitRule(m_s, m_row ? &*m_row : nullptr);
    rabRule(m_s);
    entryCheck();
}

void Entry::leaveHinge()
{
    DepthGuard depth(m_depth);
    eckbandRule(m_s, *this);
}

void Entry::leaveEckband()
{
    m_s.eckbandMemory = m_s.Checkeckband.checked;
}

std::optional<SpecifiedEntry> Entry::specify()
{
    if (!m_s.Btnkivalaszt.enabled)
        return std::nullopt;
    SpecifiedEntry e;
    e.gearFlags = gearFlags(m_s.cb.checked, m_s.cbr.checked);
    // The button is disabled and the record is marked and posted before the quantity is parsed, so
    // an invalid quantity leaves the record stored and the button disabled until summaryClosed.
    m_s.Btnkivalaszt.enabled = false;
    m_record.setSpecified();
    m_record.post();

    bool ok = false;
    e.quantity = m_s.Emennyiseg.text.toInt(&ok);
    if (!ok) {
        inform(entrycaptions::invalidIntegerMessage(m_s.Emennyiseg.text));
        return std::nullopt;
    }
    e.type = m_s.type;
    e.typeName = typeText();
    e.hinge = m_s.rgptip.index;
    e.material = m_s.rgpanyag.index;
    e.colour = m_s.rgpszin.index;
    e.direction = m_s.rgpnyitas.index;
    // For type 12, hinge 1 and material 2, the set code is 12 + 100 + 2000 = 2112.
    e.setCode = e.type + 100 * e.hinge + 1000 * e.material;
    e.width = valueOf(m_s.Eszelesseg);
    e.height = valueOf(m_s.Emagassag);
    e.rab = valueOf(m_s.Erab);
    e.rabEnabled = m_s.Erab.enabled;
    e.eckband = m_s.Checkeckband.checked;
    e.ts = m_s.Cbts.checked && m_s.Cbts.visible;
    e.rodLock3 = m_s.cb.checked;
    e.rodLock15 = m_s.cbr.checked;
    e.hingeCaption = m_s.rgptip.chosenCaption();
    e.hingeEnabled = m_s.rgptip.enabled;
    e.materialCaption = m_s.rgpanyag.chosenCaption();
    e.directionCaption = m_s.rgpnyitas.chosenCaption();
    e.directionEnabled = m_s.rgpnyitas.enabled;
    e.colourCaption = m_s.rgpszin.chosenCaption();
    return e;
}

void Entry::summaryClosed()
{
    m_s.Btnkivalaszt.enabled = true;
    m_focus = QStringLiteral("DBLCtipus");
}

// ---- what the dialog shows ---------------------------------------------------------------------

QList<TypeChoice> Entry::offeredTypes() const
{
    QList<TypeChoice> result;
    const QList<TypeRow> rows = m_catalog.types();
    for (const TypeRow& row : rows) {
        if (!typeOffered(row.code, m_s.type, m_s.rgpanyag.index, m_s.brelFilter))
            continue;
        // Language 1 picks nemet, 2 or more picks szerb, and anything lower picks megnevezes.
        const QString& name = m_s.language == 1 ? row.nemet : m_s.language >= 2 ? row.szerb : row.megnevezes;
        result.append({row.code, name});
    }
    return result;
}

QString Entry::typeText() const
{
    const QList<TypeChoice> offered = offeredTypes();
    for (const TypeChoice& c : offered) {
        // Matches the record's type, so the text is empty when that type is not offered now.
        if (c.code == m_record.type())
            return c.name;
    }
    return {};
}

QStringList Entry::takeMessages()
{
    // Each take method returns its value and clears it, so the dialog sees every message,
    // selection and focus request only once.
    QStringList m = m_messages;
    m_messages.clear();
    return m;
}

QString Entry::takeSelectAll()
{
    QString s = m_selectAll;
    m_selectAll.clear();
    return s;
}

QString Entry::takeFocus()
{
    QString s = m_focus;
    m_focus.clear();
    return s;
}

} // namespace dv
