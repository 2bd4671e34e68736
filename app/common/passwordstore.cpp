/*
 * Keeps one password in a setting as a salted hash and checks candidates against it. store and
 * encode write the PBKDF2 form with a fresh 16-byte salt. matches reads the setting, or the
 * default form, and verify chooses the algorithm by the number of '$'-separated parts. It then
 * recomputes the hash from the stored salt and count and compares without an early exit.
 */
#include "common/passwordstore.h"

#include "common/settingsstore.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

#include <utility>

namespace dv {

namespace {

constexpr int kOldRounds = 20000;

// Compares without an early exit, so the time taken tells nothing of the stored hash.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // Hashes of different length differ at once; only equal-length ones are compared byte by byte.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // OR-ing the XOR of each byte pair leaves diff zero only when every byte matches.
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// The older form: SHA-256 over salt and password, iterated.
QByteArray oldHash(const QByteArray& salt, const QString& password)
{
    const QByteArray pw = password.toUtf8();
    QByteArray h = QCryptographicHash::hash(salt + pw, QCryptographicHash::Sha256);
    // The first round hashes salt and password; each of the other 19,999 rounds prepends the
    // previous digest.
    for (int i = 1; i < kOldRounds; ++i)
        h = QCryptographicHash::hash(h + salt + pw, QCryptographicHash::Sha256);
    return h;
}

} // namespace

PasswordStore::PasswordStore(SettingsStore& settings, QString settingName, QString defaultStored)
    : m_settings(settings), m_name(std::move(settingName)), m_default(std::move(defaultStored))
{
}

QByteArray PasswordStore::pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    QByteArray out;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    // Each block gives one 32-byte HMAC-SHA256 result, so the default length of 32 needs only
    // block 1; a longer length adds blocks and left() cuts the surplus.
    for (quint32 block = 1; out.size() < length; ++block) {
        // The block index follows the salt as a 4-byte big-endian counter, block 1 being 00 00 00
        // 01.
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
        // Each further round MACs the previous output and XORs it into the block: 60000 iterations
        // cost 60000 HMAC calls per block.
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

QString PasswordStore::encode(const QString& password, int iterations)
{
    QByteArray salt(16, '\0');
    // bounded(256) gives each salt byte a value from 0 to 255 from the system random source.
    for (qsizetype i = 0; i < salt.size(); ++i)
        salt[i] = char(QRandomGenerator::system()->bounded(256));
    const QByteArray hash = pbkdf2Sha256(password.toUtf8(), salt, iterations);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()));
}

bool PasswordStore::verify(const QString& stored, const QString& candidate)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Two parts is the untagged salt$hash form; any other form must have four parts and the
    // pbkdf2-sha256 tag.
    if (parts.size() == 2) { // the older form
        const QByteArray salt = QByteArray::fromHex(parts[0].toLatin1());
        const QByteArray expected = QByteArray::fromHex(parts[1].toLatin1());
        if (salt.isEmpty() || expected.size() != 32)
            return false;
        return sameBytes(oldHash(salt, candidate), expected);
    }
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // The count must lie in 1..10,000,000, so a stored form cannot demand unbounded work.
    if (!ok || iterations < 1 || iterations > 10'000'000)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    // Hex that does not decode to a 32-byte hash, or to any salt, is rejected as malformed.
    if (salt.isEmpty() || expected.size() != 32)
        return false;
    return sameBytes(pbkdf2Sha256(candidate.toUtf8(), salt, iterations), expected);
}

QString PasswordStore::stored() const
{
    // A setting of another kind counts as absent, so the default applies.
    if (m_settings.exists(m_name) && m_settings.kindOf(m_name) == SettingKind::Text)
        return m_settings.readText(m_name);
    return m_default;
}

bool PasswordStore::matches(const QString& candidate) const
{
    return verify(stored(), candidate);
}

bool PasswordStore::isDefault() const
{
    // After store() the fresh random salt makes the stored text differ from the default even for
    // the same password.
    return stored() == m_default;
}

bool PasswordStore::store(const QString& newPassword)
{
    if (newPassword.isEmpty())
        return false;
    m_settings.writeText(m_name, encode(newPassword));
    return true;
}

void PasswordStore::reset()
{
    // Without the setting, stored() falls back to the default form.
    m_settings.remove(m_name);
}

} // namespace dv
