/*
 * Builds the basic settings dialog and moves values between its controls and the BasicSettings
 * copy held by the controller. Each show refills the profile list, calls activate for the footnote
 * and reads the rate. It then mirrors the settings into the controls. "Primena" parses the rate,
 * copies the controls into the settings, applies them and accepts the dialog. "Odustaje" copies
 * the controls, lets the controller restore part of them and rejects. Every close passes through
 * done, which notifies the controller.
 */
#include "conditions/basicsettingsdialog.h"

#include "common/appcontext.h"
#include "conditions/basicsettingscontroller.h"
#include "data/datamodule.h"
#include "data/engine/view.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QVBoxLayout>

namespace dv {

BasicSettingsDialog::BasicSettingsDialog(AppContext& ctx, BasicSettingsController& controller, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_controller(controller)
{
    setObjectName(QStringLiteral("TFrmbeallit"));
    setWindowTitle(QStringLiteral("Osnovna podesavanja"));

    auto* grid = new QGridLayout;
    // Button ids run 0, 1, … in list order and are used directly as the integer settings; for
    // example, "Karton\Osnova cena" is id 1 and orderNumberForm 1.
    grid->addWidget(radioGroup("RgBsnr", QStringLiteral("BSNR kód/ár"),
                               {QStringLiteral("Osnova"), QStringLiteral("Karton\\Osnova cena")}, m_bsnr),
                    0, 0);
    grid->addWidget(
        radioGroup("RgSuly", QString(), {QStringLiteral("Cena/Kom."), QStringLiteral("Tezina")}, m_price), 1,
        0);
    // Ids 0 to 3 are the language values 0 to 3 that the name-column lookups switch on.
    grid->addWidget(radioGroup("RgNyelv", QStringLiteral("Jezik"),
                               {QStringLiteral("Madjarski"), QStringLiteral("Nemacki"),
                                QStringLiteral("Roman"), QStringLiteral("Srpsli")},
                               m_language),
                    2, 0);
    grid->addWidget(radioGroup("RgExp", QStringLiteral("Export"),
                               {QStringLiteral("Excel"), QStringLiteral("Open Office")}, m_export),
                    0, 1);
    grid->addWidget(radioGroup("RgSep", QStringLiteral("Liste saparator"),
                               {QStringLiteral(";"), QStringLiteral(",")}, m_separator),
                    1, 1);

    // the handle the explosion puts into every window
    QGroupBox* handleBox =
        radioGroup("GbHebel", QStringLiteral("Specifikacija Tv-Line / Hoppe Tokyo"),
                   {QStringLiteral("Rucka Tv-Line"), QStringLiteral("Rucka Hoppe Tokyo")}, m_handleKind);
    // radioGroup first named these buttons GbHebel0 and GbHebel1; here they are renamed to match
    // the setting keys.
    m_handleKind->button(0)->setObjectName(QStringLiteral("rb1"));
    m_handleKind->button(1)->setObjectName(QStringLiteral("rb2"));
    m_handle = new QCheckBox(QStringLiteral("Rucka"), handleBox);
    m_handle->setObjectName(QStringLiteral("Cbhebel"));
    // The cast relies on radioGroup giving every box a QVBoxLayout. Index 0 puts the check box
    // above the two radio buttons.
    static_cast<QVBoxLayout*>(handleBox->layout())->insertWidget(0, m_handle);
    // toggled fires only on a change, so showSettings also sets the enabled state directly for the
    // case where the check box already holds the shown value.
    connect(m_handle, &QCheckBox::toggled, this, [this](bool on) {
        for (QAbstractButton* b : m_handleKind->buttons())
            b->setEnabled(on);
    });
    grid->addWidget(handleBox, 2, 1);

    auto* checks = new QVBoxLayout;
    m_customer = check("Cbvevo", QStringLiteral("Prikaz kupca"));
    m_log = check("Cbnaplo", QStringLiteral("Pozicije specifikacije"));
    m_cartonExport = check("Cbkarton", QStringLiteral("Tábla export Krt  kóddal"));
    // Starts checked, matching the default of exportCartonCode.
    m_cartonExport->setChecked(true);
    m_update = check("Cbupdate", QStringLiteral("Update Rozor"));
    // The filter lets eventFilter act when this check box loses focus.
    m_update->installEventFilter(this);
    m_auto = check("Cbpauto", QStringLiteral("Automatska promena"));
    m_totals = check("Cbkalk", QStringLiteral("Cena kupca"));
    m_brel = check("Cbbrel", QStringLiteral("Brel filter"));
    for (QCheckBox* c : {m_customer, m_log, m_cartonExport, m_update, m_auto, m_totals, m_brel})
        checks->addWidget(c);
    // Spans rows 0 and 1 of the third column; the profile box takes row 2 below it.
    grid->addLayout(checks, 0, 2, 2, 1);

    auto* profileBox = new QGroupBox(QStringLiteral("Profil"), this);
    profileBox->setObjectName(QStringLiteral("GbProfil"));
    m_profile = new QComboBox(profileBox);
    m_profile->setObjectName(QStringLiteral("DBLookupComboBox2"));
    (new QVBoxLayout(profileBox))->addWidget(m_profile);
    grid->addWidget(profileBox, 2, 2);

    auto* rateBox = new QGroupBox(QStringLiteral("Kurs"), this);
    rateBox->setObjectName(QStringLiteral("GbKurs"));
    m_rate = new QLineEdit(rateBox);
    m_rate->setObjectName(QStringLiteral("Dbarf"));
    // Only digits, '.' and ',' can be typed, but text such as "1.2.3" still passes here and is
    // refused later by rateFromText.
    m_rate->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), m_rate));
    connect(m_rate, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    auto* rl = new QHBoxLayout(rateBox);
    rl->addWidget(new QLabel(QStringLiteral("1 Euro"), rateBox));
    rl->addWidget(new QLabel(QStringLiteral("="), rateBox));
    rl->addWidget(m_rate);
    rl->addWidget(new QLabel(QStringLiteral("Din"), rateBox));
    grid->addWidget(rateBox, 3, 0);

    auto* noteBox = new QGroupBox(QStringLiteral("Fusnota"), this);
    noteBox->setObjectName(QStringLiteral("GbFusnota"));
    m_footnote = new QPlainTextEdit(noteBox);
    m_footnote->setObjectName(QStringLiteral("Memo1"));
    // Tab moves to the next control instead of inserting a tab into the footnote.
    m_footnote->setTabChangesFocus(true);
    (new QVBoxLayout(noteBox))->addWidget(m_footnote);
    grid->addWidget(noteBox, 3, 1, 1, 2);

    auto* apply = new QPushButton(QStringLiteral("Primena"), this);
    apply->setObjectName(QStringLiteral("btnconverta"));
    apply->setDefault(true);
    connect(apply, &QPushButton::clicked, this, &BasicSettingsDialog::primena);
    auto* cancel = new QPushButton(QStringLiteral("Odustaje"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    connect(cancel, &QPushButton::clicked, this, &BasicSettingsDialog::odustaje);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(cancel);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->showMessage(QStringLiteral("Beállítások"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(status);
}

// The button group is created here, owned by the box and handed back through the reference
// parameter. The first button is checked, and the group is exclusive by default, so checkedId
// always names a button, which takeControls relies on.
QGroupBox* BasicSettingsDialog::radioGroup(const char* name, const QString& title, const QStringList& items,
                                   QButtonGroup*& group)
{
    auto* box = new QGroupBox(title, this);
    box->setObjectName(QLatin1String(name));
    group = new QButtonGroup(box);
    auto* v = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        b->setObjectName(QLatin1String(name) + QString::number(i));
        group->addButton(b, i);
        v->addWidget(b);
    }
    group->button(0)->setChecked(true);
    return box;
}

QCheckBox* BasicSettingsDialog::check(const char* name, const QString& text)
{
    auto* c = new QCheckBox(text, this);
    c->setObjectName(QLatin1String(name));
    return c;
}

void BasicSettingsDialog::setAutoChangeEnabled(bool enabled)
{
    m_auto->setEnabled(enabled);
}

void BasicSettingsDialog::showSettings()
{
    const BasicSettings& s = m_controller.settings();
    // An id with no button leaves the group as it was; for example, a stored language of 7 keeps
    // the previous radio button checked.
    auto set = [](QButtonGroup* g, int id) {
        if (QAbstractButton* b = g->button(id)) b->setChecked(true);
    };
    set(m_bsnr, s.orderNumberForm);
    set(m_price, s.priceColumn);
    set(m_language, s.language);
    set(m_export, s.exportWay);
    set(m_separator, s.listSeparator == QLatin1String(",") ? 1 : 0);
    set(m_handleKind, s.handleTvLine ? 0 : 1);
    m_customer->setChecked(s.askCustomer);
    m_log->setChecked(s.printLog);
    m_cartonExport->setChecked(s.exportCartonCode);
    m_update->setChecked(s.update);
    m_handle->setChecked(s.handle);
    for (QAbstractButton* b : m_handleKind->buttons())
        b->setEnabled(s.handle);
    m_auto->setChecked(s.autoProfile);
    m_totals->setChecked(s.customerPrices);
    m_brel->setChecked(s.brelFilter);
    // An unknown profile gives -1, which clears the combo selection; takeControls then keeps the
    // profile value instead of overwriting it.
    const int at = m_profile->findData(s.profile);
    m_profile->setCurrentIndex(at);
}

void BasicSettingsDialog::takeControls()
{
    BasicSettings& s = m_controller.settings();
    s.orderNumberForm = m_bsnr->checkedId();
    s.priceColumn = m_price->checkedId();
    s.language = m_language->checkedId();
    s.exportWay = m_export->checkedId();
    s.listSeparator = m_separator->checkedId() == 1 ? QStringLiteral(",") : QStringLiteral(";");
    // With exactly one of the two buttons checked, handleTvLine and handleHoppe always end up
    // opposite.
    s.handleTvLine = m_handleKind->checkedId() == 0;
    s.handleHoppe = m_handleKind->checkedId() == 1;
    s.askCustomer = m_customer->isChecked();
    s.printLog = m_log->isChecked();
    s.exportCartonCode = m_cartonExport->isChecked();
    s.update = m_update->isChecked();
    s.handle = m_handle->isChecked();
    s.autoProfile = m_auto->isChecked();
    s.customerPrices = m_totals->isChecked();
    s.brelFilter = m_brel->isChecked();
    if (m_profile->currentIndex() >= 0) s.profile = m_profile->currentData().toInt();
}

// The profile list is cleared and refilled on every show, with each name carrying its "Sorsz" as
// item data that showSettings and takeControls match against.
void BasicSettingsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_profile->clear();
    // A DataError while opening the names skips activate and the rate text, but the controls are
    // still filled from the settings below.
    try {
        View& names = m_ctx.dm.view(QStringLiteral("Tblprofineve"));
        if (!names.isOpen()) names.open();
        const int sorsz = names.fieldIndex(QStringLiteral("Sorsz")),
                  nev = names.fieldIndex(QStringLiteral("Nev"));
        for (int row = 0; row < names.recordCount(); ++row)
            m_profile->addItem(names.valueAt(row, nev).toString(), names.valueAt(row, sorsz));
        if (const std::optional<QString> note = m_controller.activate()) m_footnote->setPlainText(*note);
        // QString::number writes the rate with '.' as the decimal mark, which rateFromText
        // accepts.
        m_rate->setText(QString::number(m_controller.rate()));
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
    showSettings();
}

bool BasicSettingsDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The logon entry is set each time the check box loses focus, even when its state did not
    // change.
    if (watched == m_update && event->type() == QEvent::FocusOut)
        m_controller.setUpdateAtLogon(m_update->isChecked());
    return QDialog::eventFilter(watched, event);
}

void BasicSettingsDialog::primena()
{
    // a rate that is no number is refused in the edit, which keeps the focus; the dialog stays open
    std::optional<double> rate;
    try {
        // The rate is parsed before takeControls, so a refused rate leaves the settings untouched.
        // An empty edit yields an empty optional that apply receives.
        rate = BasicSettingsController::rateFromText(m_rate->text());
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
        m_rate->setFocus();
        m_rate->selectAll();
        return;
    }
    takeControls();
    m_controller.apply(rate, m_footnote->toPlainText());
    // The dialog closes even when apply reported a failure.
    accept();
}

void BasicSettingsDialog::odustaje()
{
    // the controls that are not read back keep what the user chose for the rest of the run
    takeControls();
    // takeControls runs first, so cancel then overwrites only the read-back subset; showSettings
    // shows the resulting mix before the dialog closes.
    m_controller.cancel();
    showSettings();
    reject();
}

void BasicSettingsDialog::done(int result)
{
    // accept and reject both end here, so closed() runs exactly once for each closing of the
    // dialog, whichever button was used.
    m_controller.closed();
    QDialog::done(result);
}

} // namespace dv
