#pragma once

#include <QList>
#include <QString>

namespace dv {

// The running processes of this machine as /proc shows them, and their termination.
class ProcessTable {
public:
    struct Entry {
        qint64 pid = 0;
        QString name; // the executable's file name (argv[0]'s or the kernel's name when unreadable)
        QString path; // the executable's full path, empty when unreadable
    };

    // Every process but this one, in the order of their ids.
    static QList<Entry> snapshot();

    // Ends every process (but this one) whose executable file name or full path equals `name`, without
    // regard to case: politely first (SIGTERM), forcibly (SIGKILL) after `graceMs`. Returns how many
    // processes were asked to end.
    static int terminate(const QString& name, int graceMs = 2000);

    static bool isRunning(qint64 pid);
};

} // namespace dv
