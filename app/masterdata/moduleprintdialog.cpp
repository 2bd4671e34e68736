/*
 * Dialog that prints or previews the module report. Picking a module in the combo writes its code
 * into `Modulkod` of the current `Tbltarol` entry at once. The selection print follows that entry.
 * The check box chooses between that one module and every module row. `print` gathers rows through
 * `MasterPrint::moduleRows` and passes them to `ReportDialogs`. `done` restores the module-row
 * view's master link however the dialog closes.
 */
#include "masterdata/moduleprintdialog.h"

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "masterdata/lookupcombo.h"
#include "masterdata/masterprint.h"
#include "report/reportdialogs.h"
#include "common/settingsstore.h"
#include "masterdata/modulereport.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace dv {

ModulePrintDialog::ModulePrintDialog(AppContext& ctx, PrinterChoiceStore* printers, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_printers(printers)
{
    setObjectName(QStringLiteral("frmmodulnyomtat"));
    setWindowTitle(QStringLiteral("Modul nyomtatás"));
    auto* grid = new QGridLayout(this);
    m_module = new LookupCombo(ctx.dm.view(QStringLiteral("Tblmodulnev")), QStringLiteral("Modulkod"),
                               QStringLiteral("Modulnev"), this);
    m_module->setObjectName(QStringLiteral("DBLookupComboBox1"));
    m_selection = new QCheckBox(QStringLiteral("Selekcija"), this);
    m_selection->setObjectName(QStringLiteral("CheckBox1"));
    auto* print = new QPushButton(QStringLiteral("Stampa"), this);
    print->setObjectName(QStringLiteral("BitBtn1"));
    auto* preview = new QPushButton(QStringLiteral("Izgled"), this);
    preview->setObjectName(QStringLiteral("BitBtn2"));
    auto* close = new QPushButton(QStringLiteral("Odustaje"), this);
    close->setObjectName(QStringLiteral("BitBtn3"));
    grid->addWidget(m_module, 0, 0, 1, 3);
    grid->addWidget(m_selection, 1, 0, 1, 3);
    grid->addWidget(print, 2, 0);
    grid->addWidget(preview, 2, 1);
    grid->addWidget(close, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Modul nyomtatása"), this), 3, 0, 1, 3);
    connect(print, &QPushButton::clicked, this, [this] { this->print(false); });
    connect(preview, &QPushButton::clicked, this, [this] { this->print(true); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // `activated` fires only on a user choice. The edit is posted right away, so the current entry
    // already names the module before any print.
    connect(m_module, &QComboBox::activated, this, [this] {
        try {
            View& tarolo = m_ctx.dm.view(QStringLiteral("Tbltarol"));
            tarolo.edit();
            tarolo.setValue(QStringLiteral("Modulkod"), m_module->key());
            tarolo.post();
        } catch (const Abort&) {
        } catch (const DataError& e) {
            m_ctx.messages.error(e.text());
        }
    });
}

void ModulePrintDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_module->reload();
    // Shows the module already stored in the current entry.
    m_module->setKey(m_ctx.dm.view(QStringLiteral("Tbltarol")).value(QStringLiteral("Modulkod")));
    // the module-row view follows the current entry unless something unlinked it
    m_selection->setChecked(true);
}

void ModulePrintDialog::print(bool preview)
{
    try {
        // If the `nyelv` setting cannot be read, the language stays 3 and the print goes on.
        int language = 3;
        try {
            language = m_ctx.settings.readInteger(QStringLiteral("nyelv"));
        } catch (const std::exception&) {
        }
        // The rows are owned here and live until printing or the preview returns.
        const auto rows = MasterPrint::moduleRows(m_ctx.dm, m_selection->isChecked(), language);
        ModuleReport report;
        ReportDialogs::printOrPreview(report, *rows, m_printers, this, preview);
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
}

void ModulePrintDialog::done(int result)
{
    // The link is restored for accept and for reject alike, so the shared view is linked again
    // after the dialog closes.
    m_ctx.dm.view(QStringLiteral("Tblmodulkarb")).restoreMasterLink();
    QDialog::done(result);
}

} // namespace dv
