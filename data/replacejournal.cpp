#include "data/replacejournal.h"

#include "data/engine/filereplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dv {

namespace {

const QByteArray Header = "daverev replace journal 1";
const QString Prefix = QStringLiteral(".dvjournal-");
const QString Unnamed = QStringLiteral(".new");

QByteArray field(const QString& s)
{
    return s.toUtf8().toPercentEncoding();
}

QString unfield(const QByteArray& b)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(b));
}

bool writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

struct Parsed {
    QString intent;
    QList<std::pair<QString, QString>> entries;
    bool committed = false;
};

Parsed parse(const QByteArray& text)
{
    Parsed p;
    const QList<QByteArray> lines = text.split('\n');
    if (lines.value(0) != Header)
        return p;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> w = line.split(' ');
        if (w.value(0) == "intent" && w.size() == 2)
            p.intent = unfield(w[1]);
        else if (w.value(0) == "stage" && w.size() == 3)
            p.entries.append({unfield(w[1]), unfield(w[2])});
        else if (w.value(0) == "commit")
            p.committed = true;
    }
    return p;
}

// Whether the descriptor still names the file at `path` (and not one removed meanwhile).
bool stillThere(int fd, const QString& path)
{
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::stat(QFile::encodeName(path).constData(), &b) == 0 && a.st_ino == b.st_ino
        && a.st_dev == b.st_dev;
}

} // namespace

ReplaceJournal::ReplaceJournal(const QString& folder, const QString& intent) : m_folder(folder), m_intent(intent)
{
}

ReplaceJournal::~ReplaceJournal()
{
    rollback();
}

QString ReplaceJournal::stagingPathFor(const QString& target)
{
    const QFileInfo fi(target);
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".dvpart");
}

bool ReplaceJournal::ensureOpen()
{
    if (m_fd >= 0)
        return true;
    static std::atomic<int> serial{0};
    // Created under a temporary name and locked before it takes its real name, so a recovery running in
    // another process never sees the journal of a live process unlocked.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QString name = QDir(m_folder).filePath(Prefix + QStringLiteral("%1-%2").arg(::getpid()).arg(++serial));
        const QByteArray temp = QFile::encodeName(name + Unnamed);
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX) != 0) {
            ::close(fd);
            ::unlink(temp.constData());
            return false;
        }
        if (::rename(temp.constData(), QFile::encodeName(name).constData()) != 0) {
            ::close(fd); // a recovery took it for a dead one: try another name
            continue;
        }
        m_fd = fd;
        m_path = name;
        if (!writeAll(m_fd, Header + "\nintent " + field(m_intent) + "\n")) {
            finish();
            return false;
        }
        return true;
    }
    return false;
}

bool ReplaceJournal::append(const QByteArray& line)
{
    return ensureOpen() && writeAll(m_fd, line + '\n');
}

bool ReplaceJournal::add(const QString& staged, const QString& target)
{
    const QString s = QFileInfo(staged).absoluteFilePath(), t = QFileInfo(target).absoluteFilePath();
    if (!append("stage " + field(s) + ' ' + field(t)))
        return false;
    m_entries.append({s, t});
    return true;
}

QStringList ReplaceJournal::commit()
{
    QStringList failed;
    if (m_entries.isEmpty()) {
        finish();
        return failed;
    }
    // the staged files are synced by whoever wrote them; the journal is made durable before the first
    // rename, so a kill from here on is rolled forward
    if (!append("commit") || ::fdatasync(m_fd) != 0) {
        for (const Entry& e : std::as_const(m_entries))
            failed.append(e.target);
        rollback();
        return failed;
    }
    syncFolder(m_folder);
    QStringList folders;
    for (const Entry& e : std::as_const(m_entries)) {
        QFile::remove(e.target + QStringLiteral("-journal"));
        if (!replaceFile(e.staged, e.target)) {
            QFile::remove(e.staged);
            failed.append(e.target);
            continue;
        }
        const QString folder = QFileInfo(e.target).absolutePath();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    for (const QString& f : std::as_const(folders))
        syncFolder(f);
    m_entries.clear();
    finish();
    return failed;
}

void ReplaceJournal::rollback()
{
    for (const Entry& e : std::as_const(m_entries))
        QFile::remove(e.staged);
    m_entries.clear();
    finish();
}

void ReplaceJournal::finish()
{
    if (m_fd < 0)
        return;
    ::unlink(QFile::encodeName(m_path).constData());
    syncFolder(m_folder);
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

QStringList ReplaceJournal::recover(const QString& folder)
{
    QStringList report;
    // the prefix is compared by hand, as a name filter would (without case): a filter is a pattern the
    // pattern library compiles, and the start has no other use for that library
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (!name.startsWith(Prefix, Qt::CaseInsensitive))
            continue;
        const QString path = QDir(folder).filePath(name);
        const QByteArray encoded = QFile::encodeName(path);
        const int fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // a journal whose process still runs is locked: that process finishes it itself
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !stillThere(fd, path)) {
            ::close(fd);
            continue;
        }
        if (name.endsWith(Unnamed)) { // created by a process killed before it wrote anything
            ::unlink(encoded.constData());
            ::close(fd);
            continue;
        }
        QFile file;
        QByteArray text;
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            text = file.readAll();
        file.close();
        const Parsed p = parse(text);
        const QString intent = p.intent.isEmpty() ? QStringLiteral("file replacement") : p.intent;
        QStringList failed;
        int done = 0;
        QStringList folders;
        for (const auto& [staged, target] : p.entries) {
            if (!QFileInfo::exists(staged))
                continue; // already in place (or never written)
            if (!p.committed) {
                QFile::remove(staged);
                continue;
            }
            QFile::remove(target + QStringLiteral("-journal"));
            if (::rename(QFile::encodeName(staged).constData(), QFile::encodeName(target).constData()) == 0) {
                ++done;
                if (!folders.contains(QFileInfo(target).absolutePath()))
                    folders.append(QFileInfo(target).absolutePath());
            } else {
                failed.append(QDir::toNativeSeparators(target));
            }
        }
        for (const QString& f : std::as_const(folders))
            syncFolder(f);
        // a staging folder of its own ("<name>.new") that the recovery emptied goes with it
        for (const auto& [staged, target] : p.entries) {
            const QString dir = QFileInfo(staged).absolutePath();
            if (dir.endsWith(QLatin1String(".new")) && dir != QFileInfo(target).absolutePath())
                QDir().rmdir(dir); // only when empty
        }
        if (failed.isEmpty()) {
            ::unlink(encoded.constData());
            syncFolder(folder);
        }
        ::close(fd);
        if (!failed.isEmpty())
            report.append(QStringLiteral("An interrupted %1 could not be completed: %2 cannot be replaced.")
                              .arg(intent, failed.join(QStringLiteral(", "))));
        else if (p.committed)
            report.append(QStringLiteral("An interrupted %1 was completed: %2 of %3 files put in place.")
                              .arg(intent).arg(done).arg(p.entries.size()));
        else
            report.append(QStringLiteral("An interrupted %1 was undone: every file is as it was before it.").arg(intent));
    }
    return report;
}

} // namespace dv
