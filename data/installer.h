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
    // as above; the shared tables are created on the server from this installation's data when the
    // server holds none yet, and joined otherwise. The seat takes the next number of the server's seat
    // sequence and creates its own tables in its own schemas on the server, filled as the installation
    // filled its files. Throws DataError when the server refuses.
    // `seat` > 0 is the number this folder already has on this server (init run again): while the server
    // holds that seat's tables the seat keeps its number and its tables as they are (only tables it lacks
    // are created); otherwise it takes a new number as a new seat does.
    struct ServerSeat {
        bool created = false; // the shared tables were created (else joined)
        int seat = 0;
        bool kept = false; // the seat kept the number it had
    };
    static ServerSeat installOnServer(const QString& programFolder, const QString& uri, const ExtraFiles& extraFiles = {},
                                      int seat = 0);

    // The folders below the program folder.
    static QStringList folders();
};

} // namespace dv
