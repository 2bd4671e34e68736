#pragma once

#include "common/passwordstore.h"

#include <QString>

namespace dv {

class SettingsStore;

// The access password of the master-data maintenance and of the profile sheets' edit mode, kept as the
// setting "jelszo" by the PasswordStore (a salted hash, never in clear); while no hash is stored the
// documented default "dvr" applies. Comparison is case-sensitive, of the whole text.
class AccessPassword {
public:
    static QString defaultPassword() { return QStringLiteral("dvr"); }
    static QString settingName() { return QStringLiteral("jelszo"); }
    static int maxLength() { return 10; } // what the password box takes

    explicit AccessPassword(SettingsStore& settings);

    bool matches(const QString& typed) const;
    // Stores a new password as a fresh salted hash. False (nothing stored) for an empty or overlong one.
    bool change(const QString& newPassword);
    // Back to the documented default.
    void reset();

private:
    PasswordStore m_store;
};

} // namespace dv
