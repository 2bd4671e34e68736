/*
 * Lists processes from /proc and ends them by name. snapshot names each process from its exe link,
 * then from argv[0], then from the kernel's comm name, and keeps only named processes that have
 * not ended. terminate takes a fresh snapshot, sends SIGTERM to each match, waits, then sends
 * SIGKILL to any still running.
 */
#include "tools/bezar/processtable.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

#include <signal.h>
#include <unistd.h>

namespace dv {

// A missing or unreadable file, such as one for a process that ended meanwhile, gives an empty
// array, and callers treat that as no data.
static QByteArray readProcFile(qint64 pid, const char* what)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(what)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QList<ProcessTable::Entry> ProcessTable::snapshot()
{
    QList<Entry> list;
    const qint64 self = ::getpid();
    const QStringList ids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& id : ids) {
        bool ok = false;
        const qint64 pid = id.toLongLong(&ok);
        // Directory names that are not numbers are not processes. Skipping our own id keeps
        // terminate from ending this program.
        if (!ok || pid == self)
            continue;
        Entry e;
        e.pid = pid;
        QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        // The kernel appends this ten-character marker when the executable was removed or
        // replaced, and cutting it off keeps the name matchable.
        if (exe.endsWith(QLatin1String(" (deleted)")))
            exe.chop(10);
        e.path = exe;
        if (!exe.isEmpty()) {
            e.name = QFileInfo(exe).fileName();
        } else {
            const QByteArray cmd = readProcFile(pid, "cmdline");
            const QByteArray argv0 = cmd.left(cmd.indexOf('\0'));
            e.name = argv0.isEmpty() ? QString::fromLocal8Bit(readProcFile(pid, "comm")).trimmed()
                                     : QFileInfo(QString::fromLocal8Bit(argv0)).fileName();
        }
        if (!e.name.isEmpty() && isRunning(pid))
            list.append(e);
    }
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.pid < b.pid; });
    return list;
}

bool ProcessTable::isRunning(qint64 pid)
{
    const QByteArray stat = readProcFile(pid, "stat");
    if (stat.isEmpty())
        return false;
    // "pid (comm) S ...": the state follows the last closing parenthesis; a zombie has ended already.
    const int close = stat.lastIndexOf(')');
    // The state letter sits two past the parenthesis, and 'Z' or 'X' count as ended. A stat
    // without that shape counts as running.
    return close < 0 || close + 2 >= stat.size() || (stat.at(close + 2) != 'Z' && stat.at(close + 2) != 'X');
}

int ProcessTable::terminate(const QString& name, int graceMs)
{
    QList<qint64> asked;
    for (const Entry& e : snapshot()) {
        if (e.name.compare(name, Qt::CaseInsensitive) != 0 && e.path.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (::kill(static_cast<pid_t>(e.pid), SIGTERM) == 0)
            asked.append(e.pid);
    }
    QDeadlineTimer deadline(graceMs);
    // It polls every 50 ms until every asked process is gone or graceMs runs out.
    while (!deadline.hasExpired()
           && std::any_of(asked.begin(), asked.end(), [](qint64 pid) { return isRunning(pid); }))
        QThread::msleep(50);
    for (qint64 pid : asked)
        if (isRunning(pid))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    return int(asked.size());
}

} // namespace dv
