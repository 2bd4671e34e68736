#pragma once

#include <QByteArray>
#include <QString>

namespace dv {

class SettingsStore;

// The stock-deletion password that guards "Kompl. stanje". Only a salted hash is ever stored: the
// setting `keszletjelszo` holds "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" (PBKDF2-HMAC-SHA256).
// While the setting is missing the delivered default password "raktar" applies (only its hash is built
// in). The user replaces it with "Promena lozinke" of the stock window or `daverev-cli stock-password`.
class StockPassword {
public:
    static QString settingName() { return QStringLiteral("keszletjelszo"); }

    explicit StockPassword(SettingsStore& settings);

    bool matches(const QString& candidate) const;
    // Replaces the password; false, with nothing changed, when `current` does not match or the new
    // password is empty.
    bool change(const QString& current, const QString& newPassword);
    bool isDefault() const;

    // The stored form of a password with a fresh random salt.
    static QString encode(const QString& password, int iterations = 60000);
    // Whether a stored form matches; a malformed one matches nothing.
    static bool verify(const QString& stored, const QString& candidate);
    static QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length = 32);

private:
    QString stored() const;

    SettingsStore& m_settings;
};

} // namespace dv
