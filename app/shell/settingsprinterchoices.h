#pragma once

#include "report/printerchoicestore.h"

namespace dv {

class SettingsStore;

// The printer chosen for each report, kept in the settings store as the text value "printer <report>".
class SettingsPrinterChoices : public PrinterChoiceStore {
public:
    explicit SettingsPrinterChoices(SettingsStore& store) : m_store(store) {}
    QString printerName(const QString& reportName) const override;
    void setPrinterName(const QString& reportName, const QString& printerName) override;

private:
    SettingsStore& m_store;
};

} // namespace dv
