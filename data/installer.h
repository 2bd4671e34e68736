#pragma once

#include <QString>

#include <functional>

namespace dv {

struct Paths;

// Creates a complete installation below a program folder: every folder the program uses, every table
// of the data folder filled from the demo master data, the one record of the current entry, the empty
// templates of the summary tables, and the deliveries of the import folders. An existing installation
// (a data folder holding the price list) is never touched.
class Installer {
public:
    // Further files that need more than the data layer (pictures, help); called once the tables are made,
    // with the data folder of the Paths naming where they are staged.
    using ExtraFiles = std::function<void(const Paths&)>;

    // Returns false when an installation is already there.
    static bool install(const QString& programFolder, const ExtraFiles& extraFiles = {});
    static bool isInstalled(const QString& programFolder);

    // A seat of several on one PostgreSQL server (a libpq connection URI): the program folder is installed
    // as above for the seat's own tables; the shared tables are created on the server from this
    // installation's data when the server holds none yet, and joined otherwise. Returns true when it
    // created them. Throws DataError when the server refuses.
    static bool installOnServer(const QString& programFolder, const QString& uri, const ExtraFiles& extraFiles = {});

    // The folders below the program folder.
    static QStringList folders();
};

} // namespace dv
