#pragma once

#include <QString>

#include <stdexcept>

namespace dv {

// An error of the settings store, carrying the text the user sees. Reading a missing value or one of
// another kind gives "Failed to get data for '<name>'"; a store that cannot be opened gives
// SettingsError::openText().
class SettingsError : public std::runtime_error {
public:
    enum class Kind { Open, Read, Write };

    SettingsError(Kind kind, const QString& text) : std::runtime_error(text.toStdString()), m_kind(kind), m_text(text) {}

    Kind kind() const { return m_kind; }
    const QString& text() const { return m_text; }

    static QString openText() { return QStringLiteral("Hiba a regiszter megnyitásakor!"); }
    static SettingsError open() { return SettingsError(Kind::Open, openText()); }
    static SettingsError read(const QString& name)
    {
        return SettingsError(Kind::Read, QStringLiteral("Failed to get data for '%1'").arg(name));
    }
    static SettingsError write(const QString& name)
    {
        return SettingsError(Kind::Write, QStringLiteral("Failed to set data for '%1'").arg(name));
    }

private:
    Kind m_kind;
    QString m_text;
};

} // namespace dv
