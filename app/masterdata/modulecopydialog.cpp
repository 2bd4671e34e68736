/*
 * Dialog that picks a target module and copies the current module's rows under it. The combo reads
 * a separate module-name view indexed by `Modulnev`, which is created once and then reused. On
 * each show the combo is reloaded and set to the current entry's `Nev`. On copy the choice is
 * posted into `Nev` of `Tbltarol`, and `MasterCopy::copyModule` copies from `Modulkod` to `Nev`.
 */
#include "masterdata/modulecopydialog.h"

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "masterdata/lookupcombo.h"
#include "masterdata/mastercopy.h"
#include "data/views.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace dv {

namespace {
// An earlier dialog may already have added the view, and then it is reused. Otherwise the
// `Tblmodulnev` definition is cloned under its own name, so the combo's index and position stay
// apart from the shared view.
View& ownModuleNames(DataModule& dm)
{
    const QString name = QStringLiteral("tblmasolmodnev");
    if (View* v = dm.findView(name))
        return *v;
    ViewDef d = *views::find(QStringLiteral("Tblmodulnev"));
    d.name = name;
    d.indexFields = {QStringLiteral("Modulnev")};
    return dm.addView(d);
}
} // namespace

ModuleCopyDialog::ModuleCopyDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmmasolmod"));
    setWindowTitle(QStringLiteral("Modul másolás"));
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("Új modul"), this);
    m_target = new LookupCombo(ownModuleNames(ctx.dm), QStringLiteral("Modulkod"), QStringLiteral("Modulnev"), this);
    m_target->setObjectName(QStringLiteral("DBLookupComboBox1"));
    label->setBuddy(m_target);
    auto* copyBtn = new QPushButton(QStringLiteral("Másol"), this);
    copyBtn->setObjectName(QStringLiteral("BitBtn1"));
    auto* cancel = new QPushButton(QStringLiteral("Mégse"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_target, 0, 1, 1, 2);
    grid->addWidget(copyBtn, 1, 1);
    grid->addWidget(cancel, 1, 2);
    connect(copyBtn, &QPushButton::clicked, this, &ModuleCopyDialog::copy);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ModuleCopyDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    try {
        m_target->reload();
        // Preselects the module already stored in `Nev` of the current entry.
        m_target->setKey(m_ctx.dm.view(QStringLiteral("Tbltarol")).value(QStringLiteral("Nev")));
    } catch (const DataError& e) {
        // Load errors are reported, but the dialog stays shown.
        m_ctx.messages.error(e.text());
    }
}

void ModuleCopyDialog::copy()
{
    try {
        View& tarolo = m_ctx.dm.view(QStringLiteral("Tbltarol"));
        tarolo.edit();
        // The choice is posted before the copy, and both codes are read back from the stored
        // entry.
        tarolo.setValue(QStringLiteral("Nev"), m_target->key());
        tarolo.post();
        const auto r = MasterCopy(m_ctx.engine, m_ctx.messages)
                           .copyModule(tarolo.value(QStringLiteral("Modulkod")).toString(),
                                       tarolo.value(QStringLiteral("Nev")).toString());
        // For these two outcomes the dialog stays open so another module can be chosen. Any other
        // outcome refreshes the module rows and closes the dialog.
        if (r.outcome == MasterCopy::Outcome::TargetInUse || r.outcome == MasterCopy::Outcome::NoTarget)
            return;
        m_ctx.dm.view(QStringLiteral("Tblmodulkarb")).refresh();
        accept();
    } catch (const Abort&) {
    } catch (const DataError& e) {
        // An `Abort` ends silently. A data error is shown and the dialog stays open.
        m_ctx.messages.error(e.text());
    }
}

} // namespace dv
