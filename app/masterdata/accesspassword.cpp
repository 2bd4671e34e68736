#include "masterdata/accesspassword.h"

#include "common/settingsstore.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace dv {

namespace {

constexpr int kRounds = 20000;

// Compares without an early exit, so the time taken tells nothing of the stored hash.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

AccessPassword::AccessPassword(SettingsStore& settings) : m_settings(settings) {}

QByteArray AccessPassword::hash(const QByteArray& salt, const QString& password)
{
    const QByteArray pw = password.toUtf8();
    QByteArray h = QCryptographicHash::hash(salt + pw, QCryptographicHash::Sha256);
    for (int i = 1; i < kRounds; ++i)
        h = QCryptographicHash::hash(h + salt + pw, QCryptographicHash::Sha256);
    return h;
}

bool AccessPassword::matches(const QString& typed) const
{
    if (m_settings.kindOf(settingName()) != SettingKind::Text)
        return typed == defaultPassword();
    const QString stored = m_settings.readText(settingName());
    const int sep = stored.indexOf(QLatin1Char('$'));
    if (sep <= 0)
        return false; // a damaged value lets nobody in rather than everybody
    const QByteArray salt = QByteArray::fromHex(stored.left(sep).toLatin1());
    const QByteArray expected = QByteArray::fromHex(stored.mid(sep + 1).toLatin1());
    return sameBytes(hash(salt, typed), expected);
}

bool AccessPassword::change(const QString& newPassword)
{
    if (newPassword.isEmpty() || newPassword.size() > maxLength())
        return false;
    QByteArray salt(16, Qt::Uninitialized);
    for (char& c : salt)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    m_settings.writeText(settingName(), QString::fromLatin1(salt.toHex()) + QLatin1Char('$')
                                            + QString::fromLatin1(hash(salt, newPassword).toHex()));
    return true;
}

void AccessPassword::reset()
{
    m_settings.remove(settingName());
}

} // namespace dv
