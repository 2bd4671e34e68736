/*
 * Shows one check box per RefreshChoices flag and converts between the boxes and a RefreshChoices
 * value. The constructor loads the struct's defaults, so a new dialog starts with only sale status
 * and new parts ticked. updateFixedPrice keeps "Fix cena" hidden and unticked while "Cena" is off;
 * it runs after setChoices, on each showing and on user clicks.
 */
#include "conditions/refreshfieldsdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dv {

namespace {

QCheckBox* box(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

RefreshFieldsDialog::RefreshFieldsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frmfrisscont"));
    setWindowTitle(QStringLiteral("Frissitési mezők"));
    setModal(true);

    m_status = box(this, "CBstatus", QStringLiteral("Eladási státus"));
    m_newParts = box(this, "cbujcikk", QStringLiteral("Új cikk beolvasás"));
    m_hungarian = box(this, "Cbm", QStringLiteral("Név (Magyar)"));
    m_german = box(this, "Cbn", QStringLiteral("Név (Német)"));
    m_serbian = box(this, "cbs", QStringLiteral("Név (Szerb)"));
    m_units = box(this, "cbpe", QStringLiteral("Csomagolási egys."));
    m_price = box(this, "cbar", QStringLiteral("Cena"));
    m_fixed = box(this, "Cbfix", QStringLiteral("Fix cena"));
    m_weight = box(this, "cbsuly", QStringLiteral("Tezina"));
    m_group = box(this, "Cbacs", QStringLiteral("Áru csoport"));

    auto* grid = new QGridLayout;
    grid->addWidget(m_status, 0, 0);
    grid->addWidget(m_newParts, 0, 1);
    grid->addWidget(m_hungarian, 1, 0);
    grid->addWidget(m_units, 1, 1);
    grid->addWidget(m_german, 2, 0);
    grid->addWidget(m_price, 2, 1);
    grid->addWidget(m_serbian, 3, 0);
    grid->addWidget(m_fixed, 3, 1);
    grid->addWidget(m_group, 4, 0);
    grid->addWidget(m_weight, 4, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // The three note lines are named Label1 to Label3 by the counter.
    int line = 1;
    for (const QString& text : {QStringLiteral("Ha valamelyik mezöben, egyéni módosítás lett"),
                                QStringLiteral("végrehajtva és ezt nem szeretné felülírni, akkor"),
                                QStringLiteral("a fenti jelölő négyzetet hadja üresen!")}) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("Label%1").arg(line++));
        layout->addWidget(label);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BitBtnOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BitBtnCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // clicked fires only on user clicks, not on setChecked, which is why setChoices calls
    // updateFixedPrice itself. A click on the group box applies the same rule again, which still
    // reads only "Cena".
    connect(m_price, &QCheckBox::clicked, this, &RefreshFieldsDialog::updateFixedPrice);
    connect(m_group, &QCheckBox::clicked, this, &RefreshFieldsDialog::updateFixedPrice);

    setChoices(RefreshChoices());
}

RefreshChoices RefreshFieldsDialog::choices() const
{
    RefreshChoices c;
    c.saleStatus = m_status->isChecked();
    c.newParts = m_newParts->isChecked();
    c.nameHungarian = m_hungarian->isChecked();
    c.nameGerman = m_german->isChecked();
    c.nameSerbian = m_serbian->isChecked();
    c.packingUnit = m_units->isChecked();
    c.price = m_price->isChecked();
    // Fixed price counts only while price is ticked, the same rule as fixedPriceEffective, so a
    // box left ticked while hidden never reaches the result.
    c.fixedPrice = m_price->isChecked() && m_fixed->isChecked();
    c.weight = m_weight->isChecked();
    c.group = m_group->isChecked();
    return c;
}

void RefreshFieldsDialog::setChoices(const RefreshChoices& c)
{
    m_status->setChecked(c.saleStatus);
    m_newParts->setChecked(c.newParts);
    m_hungarian->setChecked(c.nameHungarian);
    m_german->setChecked(c.nameGerman);
    m_serbian->setChecked(c.nameSerbian);
    m_units->setChecked(c.packingUnit);
    m_price->setChecked(c.price);
    // The fixed box is set before updateFixedPrice, so choices with price false and fixedPrice
    // true end with it unticked and hidden.
    m_fixed->setChecked(c.fixedPrice);
    m_weight->setChecked(c.weight);
    m_group->setChecked(c.group);
    updateFixedPrice();
}

void RefreshFieldsDialog::showEvent(QShowEvent* event)
{
    // Runs before the base show so the box's visibility is right when the window appears.
    updateFixedPrice();
    QDialog::showEvent(event);
}

void RefreshFieldsDialog::updateFixedPrice()
{
    // With "Cena" unticked, "Fix cena" is unticked and hidden; with it ticked, "Fix cena" is shown
    // and keeps its state.
    if (!m_price->isChecked())
        m_fixed->setChecked(false);
    m_fixed->setVisible(m_price->isChecked());
}

} // namespace dv
