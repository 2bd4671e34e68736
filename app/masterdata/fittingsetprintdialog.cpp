/*
 * Prints or previews the module list of one fitting set. Type, material and hinge side combine via
 * Maintenance::setCode into a set code, and MasterPrint::setRows fetches that set's rows. A
 * FittingSetReport labelled with the three combo texts is then handed to ReportDialogs. The type
 * list is the shared `tbltipus` view, and the remembered type is the `Kod` of `Tbltarol`.
 */
#include "masterdata/fittingsetprintdialog.h"

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "masterdata/lookupcombo.h"
#include "masterdata/maintenance.h"
#include "masterdata/masterprint.h"
#include "report/reportdialogs.h"
#include "masterdata/fittingsetreport.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace dv {

FittingSetPrintDialog::FittingSetPrintDialog(AppContext& ctx, PrinterChoiceStore* printers, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_printers(printers)
{
    setObjectName(QStringLiteral("Frmgarnitur"));
    setWindowTitle(QStringLiteral("Garnitura nyomtatás"));
    auto* form = new QFormLayout(this);
    m_type = new LookupCombo(ctx.dm.view(QStringLiteral("tbltipus")), QStringLiteral("Tipuskod"),
                             QStringLiteral("Megnevezes"), this);
    m_type->setObjectName(QStringLiteral("DBLookupComboBox1"));
    m_material = new QComboBox(this);
    m_material->setObjectName(QStringLiteral("cmbanyag"));
    // Offers the same first-three-material list as the copy dialog, so a given index yields the
    // same set code in both dialogs.
    m_material->addItems(Maintenance::materials().mid(0, 3));
    m_hinge = new QComboBox(this);
    m_hinge->setObjectName(QStringLiteral("cmbpant"));
    m_hinge->addItems(Maintenance::hingeSides());
    form->addRow(QStringLiteral("Tip."), m_type);
    form->addRow(QStringLiteral("Profil anyaga:"), m_material);
    form->addRow(QStringLiteral("Strana sarke:"), m_hinge);
    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("Stampati"), this);
    print->setObjectName(QStringLiteral("BitBtn1"));
    auto* preview = new QPushButton(QStringLiteral("Izgled"), this);
    preview->setObjectName(QStringLiteral("BitBtn2"));
    auto* close = new QPushButton(QStringLiteral("Odustaje"), this);
    close->setObjectName(QStringLiteral("BitBtn3"));
    buttons->addWidget(print);
    buttons->addWidget(preview);
    buttons->addWidget(close);
    form->addRow(buttons);
    form->addRow(new QLabel(QStringLiteral("Garnitúrák kinyomtatása"), this));
    // Both buttons call print(); only the preview flag differs.
    connect(print, &QPushButton::clicked, this, [this] { this->print(false); });
    connect(preview, &QPushButton::clicked, this, [this] { this->print(true); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void FittingSetPrintDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    try {
        m_type->reload();
        // Reloads the type list on every show and then preselects the type whose key is stored in
        // `Tbltarol`'s `Kod`.
        m_type->setKey(m_ctx.dm.view(QStringLiteral("Tbltarol")).value(QStringLiteral("Kod")));
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
}

void FittingSetPrintDialog::print(bool preview)
{
    try {
        View& tarolo = m_ctx.dm.view(QStringLiteral("Tbltarol"));
        // An invalid type key leaves the stored `Kod` in use. A valid key is written into `Kod`
        // before the code is built from it.
        if (m_type->key().isValid()) {
            tarolo.edit();
            tarolo.setValue(QStringLiteral("Kod"), m_type->key());
        }
        const int code = Maintenance::setCode(tarolo.value(QStringLiteral("Kod")).toInt(), m_hinge->currentIndex(),
                                              m_material->currentIndex());
        // The report holds only the layout and the three label texts; the set's rows are passed
        // alongside it.
        const auto rows = MasterPrint::setRows(m_ctx.dm, code);
        FittingSetReport report(m_type->currentText(), m_material->currentText(), m_hinge->currentText());
        // `m_printers` may be null (the constructor default) and is passed through as is.
        ReportDialogs::printOrPreview(report, *rows, m_printers, this, preview);
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
}

} // namespace dv
