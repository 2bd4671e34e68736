#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

namespace dv {

// How a value is stored. Flags are stored as integers 0/1 (a flag written as the number 0 reads as
// false, and any non-zero integer reads as true), as the old registry key kept them.
enum class SettingKind { Integer, Text, Date };

// The per-user settings key `kelvar`: an INI file kelvar.ini in $XDG_CONFIG_HOME/daverev/, shared by the
// main program and bezar. Each value is stored with its kind; a read must name the kind it expects, and
// reading a value that is missing or of another kind throws SettingsError ("Failed to get data for
// '<name>'"). Names are compared without case ("ts" and "TS" are one value). Every write is saved at once.
class SettingsStore {
public:
    enum class OpenMode {
        Existing, // the key must exist already (bezar, the main window's creation)
        Create,   // create the key and its folder when missing
    };

    // $XDG_CONFIG_HOME/daverev/kelvar.ini
    static QString defaultPath();

    // Throws SettingsError ("Hiba a regiszter megnyitásakor!") when the file cannot be opened for
    // reading and writing, is damaged, or is missing in mode Existing.
    explicit SettingsStore(const QString& path = defaultPath(), OpenMode mode = OpenMode::Create);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const QString& path() const { return m_path; }

    bool exists(const QString& name) const;
    std::optional<SettingKind> kindOf(const QString& name) const;
    QStringList names() const; // in lower case

    int readInteger(const QString& name) const;
    bool readFlag(const QString& name) const;
    QString readText(const QString& name) const;
    QDate readDate(const QString& name) const;
    double readDateValue(const QString& name) const; // days since 30 December 1899, with the time as fraction

    // Throw SettingsError ("Failed to set data for '<name>'") when the file cannot be saved.
    void writeInteger(const QString& name, int value);
    void writeFlag(const QString& name, bool value);
    void writeText(const QString& name, const QString& value);
    void writeDate(const QString& name, const QDate& value);
    void writeDateValue(const QString& name, double days);
    void remove(const QString& name);

    // Days since 30 December 1899 and back (the date part only).
    static double toDays(const QDate& date);
    static QDate fromDays(double days);

private:
    struct Stored {
        SettingKind kind;
        QString text;
    };
    std::optional<Stored> stored(const QString& name) const;
    void store(const QString& name, SettingKind kind, const QString& text);

    QString m_path;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace dv
