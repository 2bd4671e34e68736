// A full disk and a read-only data folder: the operations that write tables ("&Zbir", saving an order,
// loading the price list, the backup) run as the real program against an installation on such a folder,
// and must end with a message and a failure exit, never a crash nor a success, with every table as it was.
//
// A full disk is a small tmpfs filled up (in a private mount namespace), or, where mounting is not
// allowed, a file-size limit of 0 (RLIMIT_FSIZE, SIGXFSZ ignored: every write fails with EFBIG). A
// read-only folder is a tmpfs remounted read-only, or the program run as an unprivileged user (root
// ignores file modes), or, for a user who is not root, the write permissions removed.
#include "tests/system/crash/generatedinstallation.h"
#include "tests/system/crash/installationstate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// QStringList in failure messages
QT_BEGIN_NAMESPACE
void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << l.join(QLatin1Char(',')).toStdString();
}
QT_END_NAMESPACE

using dv::crash::GeneratedInstallation;
using dv::crash::InstallationState;

namespace {

enum class Fault { FullTmpfs, FileSizeLimit, ReadOnlyMount, ReadOnlyUser };

struct Case {
    const char* operation;
    Fault fault;
};

std::string faultName(Fault f)
{
    switch (f) {
    case Fault::FullTmpfs: return "FullTmpfs";
    case Fault::FileSizeLimit: return "FileSizeLimit";
    case Fault::ReadOnlyMount: return "ReadOnlyMount";
    case Fault::ReadOnlyUser: return "ReadOnlyUser";
    }
    return {};
}

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.operation << "/" << faultName(c.fault);
}

const uid_t kNobody = 65534;
const int kCannotSetUp = 126; // the child could not put the fault in place
const int kCannotRun = 125;   // the child could not start the program (an unprivileged user may not reach it)

// Mounts of this test process stay in a namespace of its own; false when that is not allowed.
bool privateMounts()
{
    static const bool ok = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return ok;
}

void chmodTree(const QString& root, bool writable)
{
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList paths{root};
    while (it.hasNext())
        paths.append(it.next());
    for (const QString& p : std::as_const(paths)) {
        struct stat st {};
        if (::stat(QFile::encodeName(p).constData(), &st) != 0)
            continue;
        const mode_t mode = writable ? (st.st_mode | S_IWUSR) : (st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
        ::chmod(QFile::encodeName(p).constData(), mode & 07777);
    }
}

class DiskFaults : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // readable by an unprivileged user too
        ::chmod(QFile::encodeName(m_root.path()).constData(), 0755);
        m_mount = m_root.path() + QStringLiteral("/mnt");
        m_prog = m_mount + QStringLiteral("/prog");
        m_backup = m_mount + QStringLiteral("/backup");
        QDir().mkpath(m_mount);
        for (const char* sub : {"/config", "/share", "/runtime"}) {
            QDir().mkpath(m_root.path() + QLatin1String(sub));
            ::chmod(QFile::encodeName(m_root.path() + QLatin1String(sub)).constData(), 0777);
        }
        const Fault fault = GetParam().fault;
        if (fault == Fault::FullTmpfs || fault == Fault::ReadOnlyMount) {
            if (!privateMounts() || ::mount("tmpfs", QFile::encodeName(m_mount).constData(), "tmpfs", 0, "size=48m,mode=0755") != 0)
                GTEST_SKIP() << "no tmpfs mount allowed here (not root or no mount rights)";
            m_mounted = true;
        }
        if (fault == Fault::ReadOnlyUser && ::geteuid() != 0)
            m_chmod = true; // a user who is not root: the write permissions do it
        QString error;
        ASSERT_TRUE(GeneratedInstallation::create(m_prog, 3000, &error)) << error.toStdString();
        // a previous backup, then a change the next one would carry
        QString output;
        ASSERT_EQ(run({QStringLiteral("backup"), QStringLiteral("--backup-folder"), m_backup}, false, &output), 0)
            << output.toStdString();
        ASSERT_TRUE(GeneratedInstallation::changeSinceBackup(m_prog, &error)) << error.toStdString();
        m_customer = GeneratedInstallation::firstCustomer(m_prog);
        ASSERT_FALSE(m_customer.isEmpty());
    }

    void TearDown() override
    {
        lift();
        if (m_mounted)
            ::umount2(QFile::encodeName(m_mount).constData(), MNT_DETACH);
    }

    // Puts the fault in place for the run (what the child process does itself is done in run()).
    void apply()
    {
        switch (GetParam().fault) {
        case Fault::FullTmpfs: {
            QFile filler(m_mount + QStringLiteral("/filler"));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            // unbuffered writes until the file system refuses one
            while (::write(filler.handle(), block.constData(), block.size()) == block.size()) {
            }
            while (::write(filler.handle(), block.constData(), 1) == 1) {
            }
            filler.close();
            break;
        }
        case Fault::ReadOnlyMount:
            ASSERT_EQ(::mount(nullptr, QFile::encodeName(m_mount).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
                << strerror(errno);
            break;
        case Fault::ReadOnlyUser:
            if (m_chmod)
                chmodTree(m_mount, false);
            break;
        case Fault::FileSizeLimit:
            break;
        }
        m_applied = true;
    }

    void lift()
    {
        if (!m_applied)
            return;
        m_applied = false;
        switch (GetParam().fault) {
        case Fault::FullTmpfs:
            QFile::remove(m_mount + QStringLiteral("/filler"));
            break;
        case Fault::ReadOnlyMount:
            ::mount(nullptr, QFile::encodeName(m_mount).constData(), nullptr, MS_REMOUNT, nullptr);
            break;
        case Fault::ReadOnlyUser:
            if (m_chmod)
                chmodTree(m_mount, true);
            break;
        case Fault::FileSizeLimit:
            break;
        }
    }

    // Runs daverev-cli on the installation; `faulty` applies the fault of the child process itself.
    // Returns the exit code, or 1000 + the signal that ended it.
    int run(const QStringList& args, bool faulty, QString* output)
    {
        QList<QByteArray> argv{QByteArrayLiteral(DV_BINARY_DIR "/cli/daverev-cli"), QByteArrayLiteral("--program-folder"),
                               QFile::encodeName(m_prog)};
        for (const QString& a : args)
            argv.append(a.toUtf8());
        const QByteArray config = QFile::encodeName(m_root.path() + QStringLiteral("/config"));
        const QByteArray share = QFile::encodeName(m_root.path() + QStringLiteral("/share"));
        const QByteArray runtime = QFile::encodeName(m_root.path() + QStringLiteral("/runtime"));
        // a pipe, not a file: a file-size limit of the child would cut its messages too
        int fds[2];
        if (::pipe(fds) != 0)
            return -1;
        const Fault fault = GetParam().fault;
        const pid_t pid = fork();
        if (pid == 0) {
            ::close(fds[0]);
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            setenv("XDG_CONFIG_HOME", config.constData(), 1);
            setenv("XDG_DATA_HOME", share.constData(), 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
            if (faulty && fault == Fault::FileSizeLimit) {
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit none{0, 0};
                if (::setrlimit(RLIMIT_FSIZE, &none) != 0)
                    _exit(kCannotSetUp);
            }
            if (faulty && fault == Fault::ReadOnlyUser && !m_chmod) {
                if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                    _exit(kCannotSetUp);
            }
            std::vector<char*> v;
            for (QByteArray& a : argv)
                v.push_back(a.data());
            v.push_back(nullptr);
            execv(v[0], v.data());
            _exit(kCannotRun);
        }
        ::close(fds[1]);
        QByteArray text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, n);
        ::close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        // Qt's own warnings about the environment are not the program's messages
        QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
        lines.removeIf([](const QString& l) { return l.startsWith(QLatin1String("QStandardPaths:")); });
        *output = lines.join(QLatin1Char('\n')).trimmed();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }

    QStringList operation() const
    {
        const QString op = QString::fromLatin1(GetParam().operation);
        if (op == QLatin1String("orders-save"))
            return {op, m_customer};
        if (op == QLatin1String("load-pricelist"))
            return {op, QStringLiteral("--prices"), QStringLiteral("--names-hu"), QStringLiteral("--groups")};
        if (op == QLatin1String("backup"))
            return {op, QStringLiteral("--backup-folder"), m_backup};
        return {op};
    }

    QTemporaryDir m_root;
    QString m_mount, m_prog, m_backup, m_customer;
    bool m_mounted = false, m_chmod = false, m_applied = false;
};

TEST_P(DiskFaults, FailsWithAMessageAndKeepsEveryTable)
{
    const InstallationState before = InstallationState::read(m_prog, m_backup);
    ASSERT_TRUE(before.problems.isEmpty()) << before.problems.join(QLatin1Char('\n')).toStdString();
    apply();
    QString output;
    const int rc = run(operation(), true, &output);
    lift();
    if (rc == kCannotSetUp)
        GTEST_SKIP() << "the fault could not be set up in the child process";
    if (rc == kCannotRun)
        GTEST_SKIP() << "the program cannot be started under the fault (an unprivileged user cannot reach it here)";
    std::cout << "[ message  ] " << output.toStdString() << "\n";
    EXPECT_LT(rc, 1000) << "the program crashed (signal " << rc - 1000 << ")\n" << output.toStdString();
    EXPECT_NE(rc, 0) << "the failure was reported as success:\n" << output.toStdString();
    EXPECT_FALSE(output.isEmpty()) << "no message";
    const InstallationState after = InstallationState::read(m_prog, m_backup);
    EXPECT_TRUE(after.problems.isEmpty()) << after.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(after.differences(before), QStringList()) << "changed: "
                                                         << after.differences(before).join(QLatin1Char(',')).toStdString();
}

std::vector<Case> cases()
{
    std::vector<Case> c;
    for (const char* op : {"zbir", "orders-save", "load-pricelist", "backup"})
        for (Fault f : {Fault::FullTmpfs, Fault::FileSizeLimit, Fault::ReadOnlyMount, Fault::ReadOnlyUser})
            c.push_back({op, f});
    return c;
}

INSTANTIATE_TEST_SUITE_P(Operations, DiskFaults, ::testing::ValuesIn(cases()), [](const auto& info) {
    std::string op = info.param.operation;
    op.erase(std::remove(op.begin(), op.end(), '-'), op.end());
    return op + "_" + faultName(info.param.fault);
});

} // namespace

