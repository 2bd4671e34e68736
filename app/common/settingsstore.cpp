#include "common/settingsstore.h"

#include "common/settingserror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>

namespace dv {

namespace {

// The day that the stored date values count from.
const QDate dayZero(1899, 12, 30);

QString kindTag(SettingKind kind)
{
    switch (kind) {
    case SettingKind::Integer: return QStringLiteral("integer");
    case SettingKind::Text: return QStringLiteral("text");
    case SettingKind::Date: return QStringLiteral("date");
    }
    return {};
}

std::optional<SettingKind> kindFromTag(QStringView tag)
{
    for (SettingKind k : {SettingKind::Integer, SettingKind::Text, SettingKind::Date})
        if (tag == kindTag(k))
            return k;
    return std::nullopt;
}

QString key(const QString& name) { return name.toLower(); }

// A file that QSettings would read as empty or half (binary data, an unreadable encoding) is damaged,
// not an empty store: opening it must fail rather than let defaults overwrite it.
bool looksDamaged(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        return false;
    if (!f.open(QIODevice::ReadOnly))
        return true;
    const QByteArray bytes = f.readAll();
    if (bytes.contains('\0'))
        return true;
    auto state = QStringDecoder(QStringDecoder::Utf8);
    (void)QString(state.decode(bytes));
    return state.hasError();
}

} // namespace

QString SettingsStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/daverev/kelvar.ini");
}

SettingsStore::SettingsStore(const QString& path, OpenMode mode) : m_path(path)
{
    const QFileInfo fi(path);
    if (fi.exists() && !fi.isFile())
        throw SettingsError::open();
    if (!fi.exists()) {
        if (mode == OpenMode::Existing || !QDir().mkpath(fi.absolutePath()))
            throw SettingsError::open();
    }
    if (looksDamaged(path))
        throw SettingsError::open();
    // The store holds password hashes: readable by the user alone. A file made before is tightened; a new
    // one is created so, and the rewrites of QSettings keep the permissions of the file they replace.
    if (fi.exists()) {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } else if (const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
               fd >= 0) {
        ::close(fd);
    }
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (m_settings->status() != QSettings::NoError || !m_settings->isWritable())
        throw SettingsError::open();
    if (!fi.exists()) {
        // Create the file now, so that a store that cannot be saved fails here and not at the first write.
        m_settings->sync();
        if (m_settings->status() != QSettings::NoError || !QFileInfo::exists(path)) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                throw SettingsError::open();
        }
    }
}

SettingsStore::~SettingsStore() = default;

std::optional<SettingsStore::Stored> SettingsStore::stored(const QString& name) const
{
    const QVariant v = m_settings->value(key(name));
    if (!v.isValid())
        return std::nullopt;
    const QString raw = v.toString();
    const qsizetype colon = raw.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const auto kind = kindFromTag(QStringView(raw).left(colon));
    if (!kind)
        return std::nullopt;
    return Stored{*kind, raw.mid(colon + 1)};
}

void SettingsStore::store(const QString& name, SettingKind kind, const QString& text)
{
    const QString raw = kindTag(kind) + QLatin1Char(':') + text;
    // A value the file holds already (read anew, another process may have changed it) is not written again:
    // each write rewrites the whole file, and the first activation stores every basic setting as it was read.
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError) {
        const QVariant now = m_settings->value(key(name));
        if (now.typeId() == QMetaType::QString && now.toString() == raw)
            return;
    }
    m_settings->setValue(key(name), raw);
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw SettingsError::write(name);
}

bool SettingsStore::exists(const QString& name) const
{
    return m_settings->contains(key(name));
}

std::optional<SettingKind> SettingsStore::kindOf(const QString& name) const
{
    const auto s = stored(name);
    return s ? std::optional<SettingKind>(s->kind) : std::nullopt;
}

QStringList SettingsStore::names() const
{
    return m_settings->allKeys();
}

int SettingsStore::readInteger(const QString& name) const
{
    const auto s = stored(name);
    bool ok = false;
    const int v = s && s->kind == SettingKind::Integer ? s->text.toInt(&ok) : 0;
    if (!ok)
        throw SettingsError::read(name);
    return v;
}

bool SettingsStore::readFlag(const QString& name) const
{
    return readInteger(name) != 0;
}

QString SettingsStore::readText(const QString& name) const
{
    const auto s = stored(name);
    if (!s || s->kind != SettingKind::Text)
        throw SettingsError::read(name);
    return s->text;
}

double SettingsStore::readDateValue(const QString& name) const
{
    const auto s = stored(name);
    bool ok = false;
    const double v = s && s->kind == SettingKind::Date ? s->text.toDouble(&ok) : 0;
    if (!ok || !std::isfinite(v))
        throw SettingsError::read(name);
    return v;
}

QDate SettingsStore::readDate(const QString& name) const
{
    return fromDays(readDateValue(name));
}

void SettingsStore::writeInteger(const QString& name, int value)
{
    store(name, SettingKind::Integer, QString::number(value));
}

void SettingsStore::writeFlag(const QString& name, bool value)
{
    writeInteger(name, value ? 1 : 0);
}

void SettingsStore::writeText(const QString& name, const QString& value)
{
    store(name, SettingKind::Text, value);
}

void SettingsStore::writeDate(const QString& name, const QDate& value)
{
    if (!value.isValid())
        throw SettingsError::write(name);
    writeDateValue(name, toDays(value));
}

void SettingsStore::writeDateValue(const QString& name, double days)
{
    if (!std::isfinite(days))
        throw SettingsError::write(name);
    store(name, SettingKind::Date, QString::number(days, 'g', 17));
}

void SettingsStore::remove(const QString& name)
{
    m_settings->remove(key(name));
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw SettingsError::write(name);
}

double SettingsStore::toDays(const QDate& date)
{
    return double(dayZero.daysTo(date));
}

QDate SettingsStore::fromDays(double days)
{
    // Before day zero the old date values count the whole days backwards and the time forwards,
    // so the date is the whole part, truncated towards zero.
    return dayZero.addDays(qint64(std::trunc(days)));
}

} // namespace dv
