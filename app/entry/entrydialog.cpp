/*
 * Builds the Qt entry dialog, shows an Entry's EntryState in its widgets, and passes every user
 * click, edit and focus change to the Entry's handlers. After each handler, `afterHandler`
 * re-reads the whole state through `refresh`, then carries out the select-all and focus requests
 * the Entry left and shows its messages. The `m_refreshing` flag and a signal blocker keep widget
 * updates made by `refresh` from being taken as user actions. Showing the dialog loads the basic
 * settings and activates the entry; closing it by any path saves the choices first.
 */
#include "entry/entrydialog.h"

#include "entry/entry.h"
#include "entry/entrycaptions.h"
#include "entry/entrykeyfilter.h"
#include "entry/entrysettings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace dv {

namespace {

// The background of the entry's edits (RGB 187, 204, 217); a disabled RAB field is silver.
const QColor EditColour(187, 204, 217);
// Painted on the RAB edit by `refresh` while that edit is disabled.
const QColor Silver(192, 192, 192);

QLabel* label(const QString& name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

// Size and quantity edits are right-aligned and at most 90 pixels wide.
QLineEdit* edit(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(90);
    return e;
}

QCheckBox* check(const QString& name, QWidget* parent)
{
    auto* c = new QCheckBox(parent);
    c->setObjectName(name);
    return c;
}

// Only the Base role is changed, which is the background of the edit's text area.
void paint(QLineEdit* e, const QColor& colour)
{
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, colour);
    e->setPalette(pal);
}

void showLabel(QLabel* w, const LabelState& s)
{
    w->setText(s.caption);
    w->setVisible(s.visible);
}

void showCheck(QCheckBox* w, const CheckState& s)
{
    w->setText(s.caption);
    w->setChecked(s.checked);
    w->setEnabled(s.enabled);
    w->setVisible(s.visible);
}

// The text is written only when it differs, so refreshing after each keystroke does not reset the
// cursor or selection of the edit being typed in.
void showEdit(QLineEdit* w, const EditState& s)
{
    if (w->text() != s.text)
        w->setText(s.text);
    w->setEnabled(s.enabled);
    w->setVisible(s.visible);
    w->setReadOnly(s.readOnly);
}

} // namespace

// `m_inform` shows messages in a box titled with the window title until `setInform` replaces it.
EntryDialog::EntryDialog(Entry& entry, EntrySettings* settings, QWidget* parent)
    : QDialog(parent), m_entry(entry), m_settings(settings)
{
    setObjectName(QStringLiteral("Tfrmkival"));
    setWindowTitle(QStringLiteral("Adatbevitel"));
    m_inform = [this](const QString& message) { QMessageBox::information(this, windowTitle(), message); };

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top);

    // Left column: type, picture and options.
    auto* left = new QVBoxLayout;
    top->addLayout(left);
    auto* typeRow = new QHBoxLayout;
    m_lbTipus = label(QStringLiteral("LbTipus"), this);
    m_lbTipus->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_types = new QComboBox(this);
    m_types->setObjectName(QStringLiteral("DBLCtipus"));
    m_types->setMinimumWidth(220);
    typeRow->addWidget(m_lbTipus);
    typeRow->addWidget(m_types, 1);
    left->addLayout(typeRow);
    m_image = label(QStringLiteral("Image1"), this);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setMinimumSize(130, 160);
    left->addWidget(m_image, 0, Qt::AlignHCenter);
    m_cb = check(QStringLiteral("cb"), this);
    m_cbr = check(QStringLiteral("cbr"), this);
    m_cbts = check(QStringLiteral("Cbts"), this);
    left->addWidget(m_cb);
    left->addWidget(m_cbr);
    left->addWidget(m_cbts);
    left->addStretch();

    // Middle: the hinge-side box with direction, colour, hinge kind and Eckband.
    auto* pant = new QGroupBox(QStringLiteral("Strana sarke"), this);
    pant->setObjectName(QStringLiteral("Grppant"));
    auto* pantLayout = new QVBoxLayout(pant);
    // The boxes start with no radio buttons; `showGroup` creates them on the first `refresh`.
    m_nyitas = makeGroup(QStringLiteral("rgpnyitas"), m_nyitasButtons);
    m_szin = makeGroup(QStringLiteral("rgpszin"), m_szinButtons);
    m_tip = makeGroup(QStringLiteral("rgptip"), m_tipButtons);
    m_eckband = check(QStringLiteral("Checkeckband"), this);
    pantLayout->addWidget(m_nyitas);
    pantLayout->addWidget(m_szin);
    pantLayout->addWidget(m_tip);
    pantLayout->addWidget(m_eckband);
    top->addWidget(pant);

    // Right: sizes with their limits, quantity and material.
    auto* right = new QVBoxLayout;
    top->addLayout(right);
    auto* sizes = new QFrame(this);
    sizes->setObjectName(QStringLiteral("Pnmeret"));
    sizes->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(sizes);
    m_lbSzelesseg = label(QStringLiteral("Lbszelesseg"), sizes);
    m_szelesseg = edit(QStringLiteral("Eszelesseg"), sizes);
    m_lbMagassag = label(QStringLiteral("Lbmagassag"), sizes);
    m_magassag = edit(QStringLiteral("Emagassag"), sizes);
    m_lRb = label(QStringLiteral("LRb"), sizes);
    m_rab = edit(QStringLiteral("Erab"), sizes);
    m_lmerethat = label(QStringLiteral("Lmerethat"), sizes);
    m_szmin = label(QStringLiteral("LbSzmin"), sizes);
    m_szmax = label(QStringLiteral("lbSzmax"), sizes);
    m_mmin = label(QStringLiteral("LbMmin"), sizes);
    m_mmax = label(QStringLiteral("LbMmax"), sizes);
    m_rabmhat = label(QStringLiteral("Rabmhat"), sizes);
    m_lfok = label(QStringLiteral("lfok"), sizes);
    m_fok = edit(QStringLiteral("Efok"), sizes);
    m_lfok2 = label(QStringLiteral("Lfok2"), sizes);
    grid->addWidget(m_lmerethat, 0, 2, 1, 3);
    grid->addWidget(m_lbSzelesseg, 1, 0);
    grid->addWidget(m_szelesseg, 1, 1);
    grid->addWidget(m_szmin, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("-"), sizes), 1, 3);
    grid->addWidget(m_szmax, 1, 4);
    grid->addWidget(m_lbMagassag, 2, 0);
    grid->addWidget(m_magassag, 2, 1);
    grid->addWidget(m_mmin, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("-"), sizes), 2, 3);
    grid->addWidget(m_mmax, 2, 4);
    grid->addWidget(m_lRb, 3, 0);
    grid->addWidget(m_rab, 3, 1);
    grid->addWidget(m_rabmhat, 3, 2, 1, 3);
    grid->addWidget(m_lfok, 4, 0);
    grid->addWidget(m_fok, 4, 1);
    grid->addWidget(m_lfok2, 4, 2, 1, 3);
    right->addWidget(sizes);
    auto* qtyRow = new QHBoxLayout;
    m_ldarab = label(QStringLiteral("Ldarab"), this);
    m_mennyiseg = edit(QStringLiteral("Emennyiseg"), this);
    qtyRow->addWidget(m_ldarab);
    qtyRow->addWidget(m_mennyiseg);
    qtyRow->addStretch();
    right->addLayout(qtyRow);
    m_anyag = makeGroup(QStringLiteral("rgpanyag"), m_anyagButtons);
    right->addWidget(m_anyag);
    right->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_kivalaszt = new QPushButton(QStringLiteral("&Specifikacija"), this);
    m_kivalaszt->setObjectName(QStringLiteral("Btnkivalaszt"));
    m_kivalaszt->setAutoDefault(false);
    m_bezaras = new QPushButton(QStringLiteral("&Zatvoriti"), this);
    m_bezaras->setObjectName(QStringLiteral("Btnbezaras"));
    m_bezaras->setAutoDefault(false);
    buttons->addWidget(m_kivalaszt);
    buttons->addWidget(m_bezaras);
    root->addLayout(buttons);
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StbBevitel"));
    m_status->setSizeGripEnabled(false);
    root->addWidget(m_status);

    // The RAB edit is repainted on each `refresh`, depending on whether it is enabled.
    for (QLineEdit* e : {m_szelesseg, m_magassag, m_rab, m_mennyiseg})
        paint(e, EditColour);
    // One filter built with `false` is shared by the three size edits and the type list; the
    // quantity edit gets its own filter built with `true`.
    auto* digits = new EntryKeyFilter(false, this);
    for (QWidget* w : std::initializer_list<QWidget*>{m_szelesseg, m_magassag, m_rab, m_types})
        w->installEventFilter(digits);
    m_mennyiseg->installEventFilter(new EntryKeyFilter(true, this));

    // User actions go to the entry's handlers.
    connect(m_types, &QComboBox::activated, this, [this](int index) {
        if (m_refreshing || index < 0)
            return;
        m_entry.clickType(m_types->itemData(index).toInt());
        // Choosing from the list closes it, which counts as leaving the list.
        m_entry.leaveTypeList();
        afterHandler();
    });
    // Button ids equal item indices, because `showGroup` adds button `i` with id `i`.
    connect(m_nyitasButtons, &QButtonGroup::idClicked, this, [this](int id) {
        m_entry.clickDirection(id);
        afterHandler();
    });
    connect(m_szinButtons, &QButtonGroup::idClicked, this, [this](int id) {
        m_entry.clickColour(id);
        afterHandler();
    });
    connect(m_tipButtons, &QButtonGroup::idClicked, this, [this](int id) {
        m_entry.clickHinge(id);
        afterHandler();
    });
    connect(m_anyagButtons, &QButtonGroup::idClicked, this, [this](int id) {
        m_entry.clickMaterial(id);
        afterHandler();
    });
    // `clicked` is used instead of `toggled`, so `setChecked` calls made by `refresh` do not reach
    // the entry.
    connect(m_cb, &QCheckBox::clicked, this, [this](bool on) {
        m_entry.clickRodLock3(on);
        afterHandler();
    });
    connect(m_cbr, &QCheckBox::clicked, this, [this](bool on) {
        m_entry.clickRodLock15(on);
        afterHandler();
    });
    connect(m_cbts, &QCheckBox::clicked, this, [this](bool on) {
        m_entry.clickTs(on);
        afterHandler();
    });
    connect(m_eckband, &QCheckBox::clicked, this, [this](bool on) {
        m_entry.clickEckband(on);
        afterHandler();
    });
    const std::pair<QLineEdit*, Entry::Sender> sizeFields[] = {
        {m_szelesseg, Entry::Sender::Width}, {m_magassag, Entry::Sender::Height}, {m_rab, Entry::Sender::Rab}};
    for (const auto& [field, sender] : sizeFields) {
        // `textEdited` fires only for user edits, not for `setText` in `showEdit`, so refreshing
        // does not feed back into the entry. The sender is captured by value for each field.
        connect(field, &QLineEdit::textEdited, this, [this, sender = sender](const QString& text) {
            m_entry.editText(sender, text);
            afterHandler();
        });
    }
    // Quantity edits go to the entry without a refresh afterwards.
    connect(m_mennyiseg, &QLineEdit::textEdited, this, [this](const QString& text) { m_entry.editQuantity(text); });
    connect(m_kivalaszt, &QPushButton::clicked, this, &EntryDialog::specify);
    connect(m_bezaras, &QPushButton::clicked, this, &QDialog::reject);
    // Focus changes are watched application-wide; `focusMoved` keeps only widgets inside this
    // dialog.
    connect(qApp, &QApplication::focusChanged, this, &EntryDialog::focusMoved);

    // The widgets show the entry's state as soon as the dialog is built.
    refresh();
}

// The folder is used here to load the picture in `refresh` and is also passed to the entry.
void EntryDialog::setIconFolder(const QString& folder)
{
    m_iconFolder = folder;
    m_entry.setIconFolder(folder);
}

void EntryDialog::setInform(std::function<void(const QString&)> inform)
{
    m_inform = std::move(inform);
}

// The button group is a child of the box, so it is deleted with the box. The exclusive setting
// allows only one checked button per group.
QGroupBox* EntryDialog::makeGroup(const QString& name, QButtonGroup*& buttons)
{
    auto* box = new QGroupBox(this);
    box->setObjectName(name);
    new QVBoxLayout(box);
    buttons = new QButtonGroup(box);
    buttons->setExclusive(true);
    return box;
}

// Buttons are rebuilt only when the item count changes; otherwise the existing buttons are
// relabelled and rechecked. After a rebuild, ids run from 0 to n-1, so `button(i)` below finds a
// button for every item.
void EntryDialog::showGroup(QGroupBox* box, QButtonGroup* buttons, const GroupState& state)
{
    box->setTitle(state.caption);
    QList<QAbstractButton*> current = buttons->buttons();
    if (current.size() != state.items.size()) {
        // The clicked button may be among these: delete them once its signal has returned.
        for (QAbstractButton* b : current) {
            // Each old button is removed from the group, unnamed and hidden at once. This keeps it
            // from sending ids or being found by name before its deferred deletion.
            buttons->removeButton(b);
            b->setObjectName(QString());
            b->hide();
            b->deleteLater();
        }
        for (int i = 0; i < state.items.size(); ++i) {
            auto* radio = new QRadioButton(box);
            radio->setObjectName(box->objectName() + QString::number(i));
            box->layout()->addWidget(radio);
            buttons->addButton(radio, i);
        }
    }
    for (int i = 0; i < state.items.size(); ++i) {
        QAbstractButton* b = buttons->button(i);
        b->setText(state.items.at(i));
        b->setChecked(i == state.index);
    }
    box->setEnabled(state.enabled);
    box->setVisible(state.visible);
}

// `m_refreshing` stays set for the whole update so that focus changes caused by hiding or
// disabling widgets are ignored in `focusMoved`.
void EntryDialog::refresh()
{
    m_refreshing = true;
    const QSignalBlocker blockTypes(m_types);
    const EntryState& s = m_entry.state();

    showLabel(m_lbTipus, s.LbTipus);
    const QList<TypeChoice> offered = m_entry.offeredTypes();
    // The type list is rebuilt only when a code or name differs, which keeps an open list and its
    // current item stable across refreshes.
    bool same = m_types->count() == offered.size();
    for (int i = 0; same && i < offered.size(); ++i)
        same = m_types->itemData(i).toInt() == offered.at(i).code && m_types->itemText(i) == offered.at(i).name;
    if (!same) {
        m_types->clear();
        for (const TypeChoice& c : offered)
            m_types->addItem(c.name, c.code);
    }
    // When the current type is not among the offered types, `findData` returns -1 and no item is
    // selected.
    m_types->setCurrentIndex(m_types->findData(s.type));

    QPixmap picture;
    // The picture is loaded only when an icon folder is set and the state shows the image. A
    // missing or unreadable file gives a null pixmap, which hides the label.
    if (!m_iconFolder.isEmpty() && s.Image1.visible)
        picture.load(QDir(m_iconFolder).filePath(s.picture));
    m_image->setPixmap(picture);
    m_image->setVisible(!picture.isNull());

    showCheck(m_cb, s.cb);
    showCheck(m_cbr, s.cbr);
    showCheck(m_cbts, s.Cbts);
    showGroup(m_nyitas, m_nyitasButtons, s.rgpnyitas);
    showGroup(m_szin, m_szinButtons, s.rgpszin);
    showGroup(m_tip, m_tipButtons, s.rgptip);
    showCheck(m_eckband, s.Checkeckband);
    showLabel(m_lbSzelesseg, s.Lbszelesseg);
    showEdit(m_szelesseg, s.Eszelesseg);
    showLabel(m_lbMagassag, s.Lbmagassag);
    showEdit(m_magassag, s.Emagassag);
    showLabel(m_lRb, s.LRb);
    showEdit(m_rab, s.Erab);
    paint(m_rab, s.Erab.enabled ? EditColour : Silver);
    showLabel(m_lmerethat, s.Lmerethat);
    showLabel(m_szmin, s.LbSzmin);
    showLabel(m_szmax, s.lbSzmax);
    showLabel(m_mmin, s.LbMmin);
    showLabel(m_mmax, s.LbMmax);
    showLabel(m_rabmhat, s.Rabmhat);
    showLabel(m_lfok, s.lfok);
    showEdit(m_fok, s.Efok);
    showLabel(m_lfok2, s.Lfok2);
    showLabel(m_ldarab, s.Ldarab);
    showEdit(m_mennyiseg, s.Emennyiseg);
    showGroup(m_anyag, m_anyagButtons, s.rgpanyag);
    m_kivalaszt->setEnabled(s.Btnkivalaszt.enabled);
    m_refreshing = false;
}

// Refreshing comes first so that the widgets named in the select-all and focus requests already
// show their new state and visibility. A focus move made here reaches `focusMoved` like a user's
// move, because `m_refreshing` is already cleared. Messages are shown last, one call to `m_inform`
// each.
void EntryDialog::afterHandler()
{
    refresh();
    const QString select = m_entry.takeSelectAll();
    if (!select.isEmpty()) {
        if (auto* e = findChild<QLineEdit*>(select))
            e->selectAll();
    }
    const QString focus = m_entry.takeFocus();
    if (!focus.isEmpty()) {
        if (auto* w = findChild<QWidget*>(focus))
            w->setFocus(Qt::OtherFocusReason);
    }
    const QStringList messages = m_entry.takeMessages();
    for (const QString& m : messages)
        m_inform(m);
}

// Walks up from the focused widget to the nearest ancestor with a listed control name, so a radio
// button inside `rgptip` maps to "rgptip". The walk stops at the dialog and gives an empty name
// when no listed control is found.
QString EntryDialog::controlOf(QWidget* w) const
{
    static const QStringList controls = {
        QStringLiteral("DBLCtipus"), QStringLiteral("rgpnyitas"), QStringLiteral("rgpszin"),
        QStringLiteral("rgptip"), QStringLiteral("rgpanyag"), QStringLiteral("Eszelesseg"),
        QStringLiteral("Emagassag"), QStringLiteral("Erab"), QStringLiteral("Emennyiseg"),
        QStringLiteral("Btnkivalaszt"), QStringLiteral("Checkeckband")};
    for (; w && w != this; w = w->parentWidget()) {
        if (controls.contains(w->objectName()))
            return w->objectName();
    }
    return {};
}

// Moving focus within one control, such as between the radio buttons of a group, changes nothing.
// Otherwise the old control's leave handler runs before the new control's hint is shown.
void EntryDialog::focusMoved(QWidget* old, QWidget* now)
{
    if (m_refreshing)
        return;
    const QString from = old && isAncestorOf(old) ? controlOf(old) : QString();
    const QString to = now && isAncestorOf(now) ? controlOf(now) : QString();
    if (from == to)
        return;
    if (!from.isEmpty())
        leave(from);
    if (!to.isEmpty() && to != QLatin1String("Checkeckband"))
        m_status->showMessage(entrycaptions::hint(to));
}

// Only the type list, material, hinge kind and Eckband have leave handlers. Any other control
// returns without a refresh.
void EntryDialog::leave(const QString& control)
{
    if (control == QLatin1String("DBLCtipus"))
        m_entry.leaveTypeList();
    else if (control == QLatin1String("rgpanyag"))
        m_entry.leaveMaterial();
    else if (control == QLatin1String("rgptip"))
        m_entry.leaveHinge();
    else if (control == QLatin1String("Checkeckband"))
        m_entry.leaveEckband();
    else
        return;
    afterHandler();
}

void EntryDialog::specify()
{
    // The button state is read before `specify`, which may change it. The button's signal can
    // still arrive when it is disabled, and the stop signal is sent only if the button was enabled
    // when clicked.
    const bool enabled = m_entry.state().Btnkivalaszt.enabled;
    const std::optional<SpecifiedEntry> entry = m_entry.specify();
    if (entry) {
        // Listeners handle the result first; `summaryClosed` is called only after the signal
        // returns.
        emit specified(*entry);
        m_entry.summaryClosed();
    } else if (enabled) {
        emit explosionStopped();
    }
    afterHandler();
}

// The basic settings are read again on every showing, before `activate`, so the entry activates
// with the current settings.
void EntryDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_settings) {
        // The basic settings may have changed since the last activation ("Brel filter", language).
        try {
            m_entry.setBasicSettings(m_settings->basicSettings());
        } catch (const std::exception&) {
            // Unreadable settings leave the entry's basic settings as they were.
        }
    }
    m_entry.activate();
    afterHandler();
}

// Choices are saved on every close path, including the close button's `reject`, before the dialog
// finishes.
void EntryDialog::done(int result)
{
    if (m_settings) {
        try {
            m_settings->saveChoices(m_entry.choicesToStore());
        } catch (const std::exception&) {
            // Failures while writing the choices are ignored; the dialog closes regardless.
        }
    }
    QDialog::done(result);
}

} // namespace dv
