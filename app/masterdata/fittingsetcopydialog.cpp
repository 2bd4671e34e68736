/*
 * Copies one fitting set onto another set code. The user picks type, material and hinge side for a
 * source row and a target row, and copy() turns each triple into a code via Maintenance::setCode
 * and passes both to MasterCopy. Types come from a separate view `tblgmasoltipus`, built from the
 * `tbltipus` definition. The chosen types are written into the `Tbltarol` record, which also
 * supplies the source type each time the dialog is shown. After a copy, the maintenance rules are
 * pointed at the source set with the garnitura filter back on, and `Tblgarnitur` is refreshed.
 */
#include "masterdata/fittingsetcopydialog.h"

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "masterdata/lookupcombo.h"
#include "masterdata/maintenance.h"
#include "masterdata/mastercopy.h"
#include "data/views.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace dv {

namespace {
// Returns the view already registered under this name if there is one. Otherwise it clones the
// `tbltipus` definition, renames it and indexes it by `Megnevezes`, so repeated dialogs share one
// view instead of adding another.
View& ownTypeView(DataModule& dm)
{
    const QString name = QStringLiteral("tblgmasoltipus");
    if (View* v = dm.findView(name))
        return *v;
    ViewDef d = *views::find(QStringLiteral("tbltipus"));
    d.name = name;
    d.indexFields = {QStringLiteral("Megnevezes")};
    return dm.addView(d);
}
} // namespace

FittingSetCopyDialog::FittingSetCopyDialog(AppContext& ctx, Maintenance& maintenance, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_rules(maintenance), m_types(ownTypeView(ctx.dm))
{
    setObjectName(QStringLiteral("frmgmasol"));
    setWindowTitle(QStringLiteral("Garnitúra másolása"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Tip"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Materijal"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Stana sarke"), this), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Za kopiranje:"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Novi:"), this), 2, 0);
    // Both type combos read the same view, keyed by `Tipuskod` and showing `Megnevezes`.
    m_sourceType = new LookupCombo(m_types, QStringLiteral("Tipuskod"), QStringLiteral("Megnevezes"), this);
    m_sourceType->setObjectName(QStringLiteral("DBLookupComboBox1"));
    m_targetType = new LookupCombo(m_types, QStringLiteral("Tipuskod"), QStringLiteral("Megnevezes"), this);
    m_targetType->setObjectName(QStringLiteral("DBLookupComboBox2"));
    // wide enough for the type names ("Bukó-nyíló ablak, résszellőző"), which a narrow box cuts off
    for (QComboBox* c : {static_cast<QComboBox*>(m_sourceType), static_cast<QComboBox*>(m_targetType)}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(26);
    }
    // Only the first three materials are offered. setCode receives the selected index, not the
    // text, so the order of these lists decides the resulting code.
    const QStringList materials = Maintenance::materials().mid(0, 3);
    auto makeBox = [this](const QString& name, const QStringList& items) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->addItems(items);
        return c;
    };
    m_sourceMaterial = makeBox(QStringLiteral("cmbanyag1"), materials);
    m_sourceHinge = makeBox(QStringLiteral("cmbpant1"), Maintenance::hingeSides());
    m_targetMaterial = makeBox(QStringLiteral("cmbanyag2"), materials);
    m_targetHinge = makeBox(QStringLiteral("cmbpant2"), Maintenance::hingeSides());
    grid->addWidget(m_sourceType, 1, 1);
    grid->addWidget(m_sourceMaterial, 1, 2);
    grid->addWidget(m_sourceHinge, 1, 3);
    grid->addWidget(m_targetType, 2, 1);
    grid->addWidget(m_targetMaterial, 2, 2);
    grid->addWidget(m_targetHinge, 2, 3);
    auto* copyBtn = new QPushButton(QStringLiteral("Kopiranje"), this);
    copyBtn->setObjectName(QStringLiteral("BitBtn1"));
    auto* close = new QPushButton(QStringLiteral("Odustaje"), this);
    close->setObjectName(QStringLiteral("BitBtn2"));
    grid->addWidget(copyBtn, 3, 2);
    grid->addWidget(close, 3, 3);
    connect(copyBtn, &QPushButton::clicked, this, &FittingSetCopyDialog::copy);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void FittingSetCopyDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The view is opened before the combos reload, so the reload has rows to list. This whole
    // sequence reruns on every show.
    try {
        if (!m_types.isOpen())
            m_types.open();
        m_sourceType->reload();
        m_targetType->reload();
        // Writes 1 into `Vezkod` of the current `Tbltarol` record and posts it. The source combo
        // is then preselected from that record's `Kod`, while the target combo always starts at
        // key 1.
        View& tarolo = m_ctx.dm.view(QStringLiteral("Tbltarol"));
        tarolo.edit();
        tarolo.setValue(QStringLiteral("Vezkod"), 1);
        tarolo.post();
        m_sourceType->setKey(tarolo.value(QStringLiteral("Kod")));
        m_targetType->setKey(1);
        // Every material and hinge box resets to its first entry on each show, so choices from an
        // earlier showing do not carry over.
        for (QComboBox* c : {m_sourceMaterial, m_sourceHinge, m_targetMaterial, m_targetHinge})
            c->setCurrentIndex(0);
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
}

void FittingSetCopyDialog::copy()
{
    try {
        View& tarolo = m_ctx.dm.view(QStringLiteral("Tbltarol"));
        // With no valid source selection, `Tbltarol` is left untouched and the source code below
        // comes from its stored `Kod`. Otherwise both chosen types are posted there first, and the
        // next showing preselects this source type.
        if (m_sourceType->key().isValid()) {
            tarolo.edit();
            tarolo.setValue(QStringLiteral("Kod"), m_sourceType->key());
            tarolo.setValue(QStringLiteral("Vezkod"), m_targetType->key());
            tarolo.post();
        }
        m_rules.setGarnituraFilter(false);
        // Source and target codes are built the same way from type key, hinge index and material
        // index. The hinge index is passed before the material index.
        const int source = Maintenance::setCode(tarolo.value(QStringLiteral("Kod")).toInt(),
                                                m_sourceHinge->currentIndex(), m_sourceMaterial->currentIndex());
        const int target = Maintenance::setCode(m_targetType->key().toInt(), m_targetHinge->currentIndex(),
                                                m_targetMaterial->currentIndex());
        // If the copy throws, the steps below are skipped: a DataError is shown through `messages`
        // and an Abort is dropped silently.
        MasterCopy(m_ctx.engine, m_ctx.messages).copySet(source, target);
        // in every case the dialog's grid shows the source set
        m_rules.setSetCode(source);
        m_rules.setGarnituraFilter(true);
        // The refresh runs after the filter is switched back on with the source set code.
        m_ctx.dm.view(QStringLiteral("Tblgarnitur")).refresh();
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
}

} // namespace dv
