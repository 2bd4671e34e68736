#include "stock/stockpassword.h"

#include "common/settingsstore.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace dv {

namespace {

// The delivered default password, as its stored form.
const char* const kDefault =
    "pbkdf2-sha256$60000$41c05378feabcd9c98b026b513849945$e22aa1362e19550c05d4a7dd56918c177cdae6f71b40ddb9eb9ed9cdf3a18b80";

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

StockPassword::StockPassword(SettingsStore& settings) : m_settings(settings) {}

QByteArray StockPassword::pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    QByteArray out;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    for (quint32 block = 1; out.size() < length; ++block) {
        QByteArray counter(4, '\0');
        counter[0] = char(block >> 24);
        counter[1] = char(block >> 16);
        counter[2] = char(block >> 8);
        counter[3] = char(block);
        mac.reset();
        mac.addData(salt);
        mac.addData(counter);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        out.append(t);
    }
    return out.left(length);
}

QString StockPassword::encode(const QString& password, int iterations)
{
    QByteArray salt(16, '\0');
    for (qsizetype i = 0; i < salt.size(); ++i)
        salt[i] = char(QRandomGenerator::system()->bounded(256));
    const QByteArray hash = pbkdf2Sha256(password.toUtf8(), salt, iterations);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()));
}

bool StockPassword::verify(const QString& stored, const QString& candidate)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > 10'000'000)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    if (salt.isEmpty() || expected.size() != 32)
        return false;
    return sameBytes(pbkdf2Sha256(candidate.toUtf8(), salt, iterations), expected);
}

QString StockPassword::stored() const
{
    if (m_settings.exists(settingName()) && m_settings.kindOf(settingName()) == SettingKind::Text)
        return m_settings.readText(settingName());
    return QString::fromLatin1(kDefault);
}

bool StockPassword::matches(const QString& candidate) const
{
    return verify(stored(), candidate);
}

bool StockPassword::isDefault() const
{
    return stored() == QLatin1String(kDefault);
}

bool StockPassword::change(const QString& current, const QString& newPassword)
{
    if (newPassword.isEmpty() || !matches(current))
        return false;
    m_settings.writeText(settingName(), encode(newPassword));
    return true;
}

} // namespace dv
