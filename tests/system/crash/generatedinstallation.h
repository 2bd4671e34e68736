#pragma once

#include <QString>

namespace dv::crash {

// A temporary installation for fault tests: the demo data plus `parts` generated parts (G000001 ...), a
// partial summary and an order summary over them, stock rows, saved orders, and a price-list delivery
// (preis/Arlista.db) that changes every generated price and adds parts (H...). Big enough, with tens of
// thousands of parts, that every operation over it takes measurable time.
class GeneratedInstallation {
public:
    // Installs below `programFolder` and adds the generated rows; false with `error` set on failure.
    static bool create(const QString& programFolder, int parts, QString* error);
    // A change of the stock and of the saved orders, so that the next backup differs from the last one.
    static bool changeSinceBackup(const QString& programFolder, QString* error);
    // The code of the first customer.
    static QString firstCustomer(const QString& programFolder);
};

} // namespace dv::crash
