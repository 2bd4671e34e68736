#pragma once

#include "engine.h"
#include "paths.h"

#include <QStringList>
#include <QTextStream>

#include <functional>

namespace dv::cli {

// What a command works on: the installation that the table locations name (or --program-folder).
struct Context {
    Locations locations;
    Engine engine;
    QTextStream& out;
    QTextStream& err;
    QString programFolder; // from --program-folder, else empty
    Paths paths() const { return locations.paths(); }
};

struct Command {
    QString name;
    QString usage;                // "dump TABLE [--location L]"
    QString summary;              // one line for the usage text
    bool needsInstallation = true; // the locations are applied to the engine before run
    std::function<int(Context&, QStringList)> run;
};

// Commands register themselves from their own files: DV_CLI_COMMAND(...) at namespace scope.
struct Registry {
    static QList<Command>& all();
    static bool add(Command c);
};

// Takes "--name VALUE" out of the arguments; empty when absent. Throws on a missing value.
QString takeOption(QStringList& args, const QString& name);
bool takeFlag(QStringList& args, const QString& name);

// A usage error: the message goes to stderr with the usage line, exit code 2.
struct UsageError {
    QString text;
};

} // namespace dv::cli

#define DV_CLI_CONCAT2(a, b) a##b
#define DV_CLI_CONCAT(a, b) DV_CLI_CONCAT2(a, b)
#define DV_CLI_COMMAND(...) static const bool DV_CLI_CONCAT(dvCliCommand_, __LINE__) = dv::cli::Registry::add(__VA_ARGS__)
