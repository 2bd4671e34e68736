#pragma once

#include <QByteArray>
#include <QString>

namespace dv {

class SettingsStore;

// One password kept in the settings as a salted hash, never in clear: the stored form is
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" (PBKDF2-HMAC-SHA256). The older form of the access
// password, "<salt hex>$<hash hex>" (SHA-256 iterated 20,000 times), is still recognised, so a password
// changed before keeps working. While the setting holds no text, the default's stored form applies.
// The access password of the master data and the stock-deletion password both live here.
class PasswordStore {
public:
    PasswordStore(SettingsStore& settings, QString settingName, QString defaultStored);

    bool matches(const QString& candidate) const;
    bool isDefault() const;
    // Stores a fresh salted hash of the password; false, with nothing stored, for an empty one.
    bool store(const QString& newPassword);
    // Back to the default.
    void reset();

    // The stored form of a password with a fresh random salt.
    static QString encode(const QString& password, int iterations = 60000);
    // Whether a stored form matches; a malformed one matches nothing.
    static bool verify(const QString& stored, const QString& candidate);
    static QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length = 32);

private:
    QString stored() const;

    SettingsStore& m_settings;
    QString m_name;
    QString m_default;
};

} // namespace dv
