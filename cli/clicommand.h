#pragma once

#include "data/engine/engine.h"
#include "data/messages.h"
#include "data/paths.h"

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

// The messages of an operation written to one stream (stderr, or stdout where a command prints them as
// its result); questions are answered Yes, as a script cannot answer them.
class StreamMessages : public Messages
{
public:
    explicit StreamMessages(QTextStream& stream) : m_stream(stream) {}
    void inform(const QString& text) override { m_stream << text << "\n"; }
    void error(const QString& text) override { m_stream << text << "\n"; }
    bool askYesNo(const QString& text) override { return inform(text), true; }
    bool askOkCancel(const QString& text) override { return inform(text), true; }

private:
    QTextStream& m_stream;
};

// A usage error: the message goes to stderr with the usage line, exit code 2.
struct UsageError {
    QString text;
};

} // namespace dv::cli

#define DV_CLI_CONCAT2(a, b) a##b
#define DV_CLI_CONCAT(a, b) DV_CLI_CONCAT2(a, b)
#define DV_CLI_COMMAND(...) static const bool DV_CLI_CONCAT(dvCliCommand_, __LINE__) = dv::cli::Registry::add(__VA_ARGS__)
