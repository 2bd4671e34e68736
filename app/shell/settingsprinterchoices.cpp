/*
 * Remembers one printer per report in the settings store under the key "printer <report>". A
 * missing or unreadable value reads as an empty name, and a failed write is dropped without a
 * message.
 */
#include "shell/settingsprinterchoices.h"

#include "common/settingsstore.h"

namespace dv {

static QString key(const QString& reportName)
{
    return QStringLiteral("printer ") + reportName;
}

QString SettingsPrinterChoices::printerName(const QString& reportName) const
{
    if (!m_store.exists(key(reportName)))
        return QString();
    // Any exception from the read gives the same empty name as a missing key.
    try {
        return m_store.readText(key(reportName));
    } catch (...) {
        return QString();
    }
}

void SettingsPrinterChoices::setPrinterName(const QString& reportName, const QString& printerName)
{
    try {
        m_store.writeText(key(reportName), printerName);
    } catch (...) {
        // a printer that cannot be remembered is chosen again next time
    }
}

} // namespace dv
