#pragma once

#include "common/passwordstore.h"

#include <QByteArray>
#include <QString>

namespace dv {

class SettingsStore;

// The stock-deletion password that guards "Kompl. stanje", kept as the setting `keszletjelszo` by the
// PasswordStore: only a salted hash is ever stored ("pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>").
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
    static QString encode(const QString& password, int iterations = 60000)
    {
        return PasswordStore::encode(password, iterations);
    }
    // Whether a stored form matches; a malformed one matches nothing.
    static bool verify(const QString& stored, const QString& candidate)
    {
        return PasswordStore::verify(stored, candidate);
    }
    static QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length = 32)
    {
        return PasswordStore::pbkdf2Sha256(password, salt, iterations, length);
    }

private:
    PasswordStore m_store;
};

} // namespace dv
