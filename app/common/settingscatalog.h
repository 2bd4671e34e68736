#pragma once

#include "common/settingsstore.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace dv {

// Every value of the settings key `kelvar`, declared once: its kind, the default that the first
// activation writes when the value is missing, and the value that a fresh installation gives to the
// values that have no default, so that the start-up settings block reads through at the first start.
class SettingsCatalog {
public:
    enum class Kind { Integer, Flag, Text, Date };

    struct Entry {
        QString name;
        Kind kind;
        QVariant defaultValue;   // null: no default is written at the first activation
        QVariant installValue;   // null: the installer leaves the value alone
        bool localeSeparator = false; // the default is the locale's decimal separator
    };

    static const QList<Entry>& entries();
    static const Entry* find(const QString& name); // without case; nullptr when unknown

    // The defaults of the first activation, in their order, each written only when missing. Flags with
    // a default are written as the number 0 or 1.
    static void writeMissingDefaults(SettingsStore& store, const QString& decimalSeparator);

    // A fresh installation: every value without a default (and the window state) gets its installation
    // value when missing. `inst` is never written here: its absence marks the first run.
    static void install(SettingsStore& store);

    // Writes a value of the catalog in its own kind; a value of another kind throws SettingsError.
    static void write(SettingsStore& store, const Entry& entry, const QVariant& value);
};

} // namespace dv
