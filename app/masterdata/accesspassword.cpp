/*
 * Wraps a PasswordStore kept under the setting jelszo, with the stored form of the default as its
 * fallback value.
 */
#include "masterdata/accesspassword.h"

namespace dv {

namespace {

// The stored form of the default "dvr".
const char* const kDefault =
    "pbkdf2-sha256$60000$0b6136173a4145bcb53b79c12fe4d577$7f6275bd58be4110bed4f33d8b07796f8c0c5e12ef90ae199340be1ab0a086bd";

} // namespace

AccessPassword::AccessPassword(SettingsStore& settings)
    : m_store(settings, settingName(), QString::fromLatin1(kDefault))
{
}

bool AccessPassword::matches(const QString& typed) const
{
    return m_store.matches(typed);
}

bool AccessPassword::change(const QString& newPassword)
{
    // More than 10 characters returns false before the store is touched, so the old password
    // stays.
    if (newPassword.size() > maxLength())
        return false;
    return m_store.store(newPassword);
}

void AccessPassword::reset()
{
    m_store.reset();
}

} // namespace dv
