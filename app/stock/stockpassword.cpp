/*
 * Keeps the stock-deletion password in a PasswordStore under the setting keszletjelszo, with the
 * built-in stored form standing in while that setting is absent.
 */
#include "stock/stockpassword.h"

namespace dv {

namespace {

// The delivered default password, as its stored form.
const char* const kDefault =
    "pbkdf2-sha256$60000$41c05378feabcd9c98b026b513849945$e22aa1362e19550c05d4a7dd56918c177cdae6f71b40ddb9eb9ed9cdf3a18b80";

} // namespace

StockPassword::StockPassword(SettingsStore& settings) : m_store(settings, settingName(), QString::fromLatin1(kDefault)) {}

bool StockPassword::matches(const QString& candidate) const
{
    return m_store.matches(candidate);
}

bool StockPassword::isDefault() const
{
    return m_store.isDefault();
}

bool StockPassword::change(const QString& current, const QString& newPassword)
{
    // An empty new password or a wrong current one stops before storing; otherwise the result is
    // whatever the store reports.
    if (newPassword.isEmpty() || !matches(current))
        return false;
    return m_store.store(newPassword);
}

} // namespace dv
