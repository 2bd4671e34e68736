// Data safety of the real program (daverev-cli) under kills, a second process and bad input:
// - restore and the summary repair killed (SIGKILL) right after each of their renames: the next command's
//   opening of the installation completes the replacement and says so, every table from the backup (or
//   every template) afterwards;
// - the Paradox conversion killed after each rename, and two conversions of one folder at once: no table
//   and no original is ever lost;
// - the overwriting discount save killed after its rename or failing to write: a readable workbook stays;
// - zbir of an empty partial summary, and two processes each entering 15 windows at once;
// - bad price-list deliveries, bad workbooks and sheet imports, bad table names, a file-size limit, and
//   the permissions of secret files;
// - init killed after each of its renames, and a sheet import killed before its rename.
//
// The kills use the program's test hooks DV_KILL_AFTER_RENAME=N and DV_KILL_BEFORE_RENAME=N (the process
// sends itself SIGKILL right after, or right before, its N-th file replacement).
#include "tests/system/crash/generatedinstallation.h"
#include "tests/system/crash/installationstate.h"
#include "data/paradox/paradoxtable.h"
#include "data/paradox/paradoxwriter.h"
#include "data/spreadsheet/xlsreader.h"
#include "data/engine/filereplace.h"
#include "data/spreadsheet/xlswriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <thread>
#include <set>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// QStringList in failure messages
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << l.join(QLatin1Char(',')).toStdString();
}
QT_END_NAMESPACE

using dv::crash::GeneratedInstallation;
using dv::crash::InstallationState;

namespace {

// Matches the encoding in World::cli, where a process ended by a signal gets 1000 plus the signal
// number. So a run that its own kill hook ended compares equal to Killed, and it can never clash
// with a real exit code, which is at most 255.
constexpr int Killed = 1000 + SIGKILL;

// The result of one program run, as World::cli collects it after the process has ended.
struct Outcome {
    int rc = -1; // exit code, or 1000 + the signal that ended the process
    // Holds stdout and stderr mixed in the order written, with QStandardPaths lines removed and
    // the ends trimmed.
    QString output;
};

// A private world for the program: XDG folders and an installation below one temporary folder.
class World {
public:
    // Creates only the three XDG folders. The installation folder under prog() is made later, by
    // copying a prepared world or by running init.
    explicit World(const QString& root) : m_root(root)
    {
        // These three folders are what the child's XDG_CONFIG_HOME, XDG_DATA_HOME and
        // XDG_RUNTIME_DIR point at. The program's settings and data therefore stay inside this
        // world.
        for (const char* sub : {"/config", "/share", "/runtime"})
            QDir().mkpath(root + QLatin1String(sub));
        ::chmod(QFile::encodeName(root + QStringLiteral("/runtime")).constData(), 0700);
    }
    // This is the installation folder passed as --program-folder on every run.
    QString prog() const { return m_root + QStringLiteral("/prog"); }
    // The backup folder is handed to backup and restore explicitly. InstallationState also reads
    // it, so a restore that changed it shows up as a difference.
    QString backup() const { return m_root + QStringLiteral("/backup"); }
    QString root() const { return m_root; }

    // Runs daverev-cli on the installation; `killAfter` > 0 sets the kill hook, `fileLimit` > 0 a file-size limit,
    // `killBefore` > 0 the hook that kills right before a replacement.
    Outcome cli(const QStringList& args, int killAfter = 0, rlim_t fileLimit = 0, int killBefore = 0) const
    {
        // The program path is fixed at build time through DV_BINARY_DIR. The installation folder
        // always goes first, and the caller's arguments follow it.
        QList<QByteArray> argv{QByteArrayLiteral(DV_BINARY_DIR "/cli/daverev-cli"), QByteArrayLiteral("--program-folder"),
                               QFile::encodeName(prog())};
        for (const QString& a : args)
            argv.append(a.toUtf8());
        // The paths are encoded before fork(), so the child does no Qt work between fork() and
        // execv().
        const QByteArray config = QFile::encodeName(m_root + QStringLiteral("/config"));
        const QByteArray share = QFile::encodeName(m_root + QStringLiteral("/share"));
        const QByteArray runtime = QFile::encodeName(m_root + QStringLiteral("/runtime"));
        const QByteArray kill = QByteArray::number(killAfter);
        const QByteArray killEarly = QByteArray::number(killBefore);
        // One pipe carries everything the child writes: fds[0] is read by the parent and fds[1] is
        // written by the child.
        int fds[2];
        // When no pipe can be made, the default Outcome comes back with rc -1. That value never
        // equals 0 or Killed, so every check on rc fails visibly.
        if (::pipe(fds) != 0)
            return {};
        // Called from two std::threads in some tests, so two children may run at once. Each call
        // has its own pipe and waits for its own pid.
        const pid_t pid = fork();
        // This branch runs only in the child.
        if (pid == 0) {
            ::close(fds[0]);
            // Both stdout and stderr go into the pipe, so a message is found in output whichever
            // stream the program uses.
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            setenv("XDG_CONFIG_HOME", config.constData(), 1);
            setenv("XDG_DATA_HOME", share.constData(), 1);
            setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
            // The offscreen platform lets Qt start without a display.
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            // A hook is unset explicitly when not wanted. A value left in the test's own
            // environment can then never kill an undisturbed run.
            if (killAfter > 0)
                setenv("DV_KILL_AFTER_RENAME", kill.constData(), 1);
            else
                unsetenv("DV_KILL_AFTER_RENAME");
            if (killBefore > 0)
                setenv("DV_KILL_BEFORE_RENAME", killEarly.constData(), 1);
            else
                unsetenv("DV_KILL_BEFORE_RENAME");
            // The limit is set in the child before execv(), so only the program is bound by it and
            // the test process is not.
            if (fileLimit > 0) {
                const rlimit limit{fileLimit, fileLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            // The pointers point into argv's byte arrays. Those stay alive until execv() replaces
            // the process image, and the list ends with the null pointer execv() requires.
            std::vector<char*> v;
            for (QByteArray& a : argv)
                v.push_back(a.data());
            v.push_back(nullptr);
            execv(v[0], v.data());
            // Reached only when execv() fails. _exit skips the atexit handlers and destructors the
            // child copied from the test process, and 127 shows up as rc.
            _exit(127);
        }
        ::close(fds[1]);
        QByteArray text;
        char buffer[4096];
        // All output is read to end of file before waitpid(). If the parent waited first, a child
        // writing more than the pipe holds would block forever.
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, n);
        ::close(fds[0]);
        int status = 0;
        // Waits only for this call's child. The status then gives either the exit code or the
        // terminating signal.
        waitpid(pid, &status, 0);
        QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
        // These are Qt's warnings about the XDG folders. Dropping them keeps the exact comparisons
        // of output, such as the order text, free of environment noise.
        lines.removeIf([](const QString& l) { return l.startsWith(QLatin1String("QStandardPaths:")); });
        // As an example, a normal exit(3) gives rc 3, while a SIGKILL gives 1000 + SIGKILL, which
        // is the value of Killed.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status), lines.join(QLatin1Char('\n')).trimmed()};
    }

private:
    QString m_root;
};

// Copies a whole folder tree. Callers pass a target that does not exist yet, such as a new trial
// folder, so it is created and filled.
void copyTree(const QString& from, const QString& to)
{
    std::filesystem::copy(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                          std::filesystem::copy_options::recursive);
}

// A file that cannot be opened gives an empty array, so a missing file compares equal to an empty
// one.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool isSqlite(const QString& path)
{
    // Checks for the 16-byte header that every SQLite 3 database file starts with. A Paradox
    // original fails this check, while a converted table passes it.
    return bytesOf(path).startsWith(QByteArray("SQLite format 3\0", 16));
}

// Staged copies, journals and temporary tables left in the installation.
QStringList leftovers(const QString& prog)
{
    QStringList found;
    // Hidden is needed for the .dvjournal names that start with a dot. Dirs lets a folder named
    // adatok.new be reported as well.
    QDirIterator it(prog, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        // These name patterns cover staged copies, journals, '~' tables, conversion work files and
        // an unfinished data folder. An empty result means the program cleaned up after itself.
        if (name.endsWith(QLatin1String(".dvpart")) || name.startsWith(QLatin1String(".dvjournal")) || name.startsWith(QLatin1Char('~'))
            || name.contains(QLatin1String(".converting-")) || name == QLatin1String("adatok.new"))
            found.append(it.filePath());
    }
    // Holds full paths, so a failing EXPECT_EQ against an empty list shows where each leftover
    // lies.
    return found;
}

// One SQL statement on a table file, outside the program (a delivery made bad on purpose).
void sql(const QString& path, const QString& text)
{
    // Opens read-write and creates the file if it is missing. Callers pass an existing delivery.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, text.toUtf8().constData(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases the error text. It is only printed if the
    // statement failed.
    const QString message = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close(db);
    // Checked only after closing, so a failed statement does not leave the database handle open.
    ASSERT_EQ(rc, SQLITE_OK) << message.toStdString() << ": " << text.toStdString();
}

// The prepared worlds are made once and copied for every trial.
class DataSafety : public ::testing::Test {
protected:
    // Runs once for the whole suite. Every test then copies the two worlds built here instead of
    // generating data again.
    static void SetUpTestSuite()
    {
        // Heap-allocated because it is a static. It is deleted in TearDownTestSuite, which removes
        // both prepared worlds from disk.
        s_dir = new QTemporaryDir;
        // an installation with generated data, a backup of it, and a change since that backup
        World w(s_dir->path() + QStringLiteral("/generated"));
        QString error;
        // 300 is passed to GeneratedInstallation::create as given. Setup stops at the first failed
        // step, and the error text is shown.
        ASSERT_TRUE(GeneratedInstallation::create(w.prog(), 300, &error)) << error.toStdString();
        const Outcome b = w.cli({QStringLiteral("backup"), QStringLiteral("--backup-folder"), w.backup()});
        ASSERT_EQ(b.rc, 0) << b.output.toStdString();
        // A change made after the backup means a restore has something to undo. killAtEachRename
        // then finds before and after different.
        ASSERT_TRUE(GeneratedInstallation::changeSinceBackup(w.prog(), &error)) << error.toStdString();
        // the demo installation
        World demo(s_dir->path() + QStringLiteral("/demo"));
        // The demo world is made by the program's own init, so it holds exactly what a new
        // installation holds.
        const Outcome i = demo.cli({QStringLiteral("init"), demo.prog()});
        ASSERT_EQ(i.rc, 0) << i.output.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // A fresh copy of a prepared world ("generated" or "demo").
    World fresh(const QString& which)
    {
        // m_serial gives each copy in one test its own folder: t1, t2 and so on. m_trials removes
        // them all when the test object is destroyed.
        const QString root = m_trials.path() + QStringLiteral("/t%1").arg(++m_serial);
        copyTree(s_dir->path() + QLatin1Char('/') + which, root);
        return World(root);
    }

    // Shared by all tests and created before the first one runs.
    static QTemporaryDir* s_dir;
    // Each test has its own folder for trial copies, removed at the end of that test.
    QTemporaryDir m_trials;
    int m_serial = 0;
};

// Starts as null until SetUpTestSuite allocates it.
QTemporaryDir* DataSafety::s_dir = nullptr;

using Op = std::function<QStringList(const World&)>;

// Runs `op` killed after each of its renames in turn, until a run ends by itself. After each kill the next
// command ("tables") must report the recovery, and the installation must equal the undisturbed result.
// Returns the number of kills.
int killAtEachRename(const std::function<World()>& fresh, const Op& op, const QString& report)
{
    // The reference run without a kill gives the state every interrupted run must reach after
    // recovery.
    const World ref = fresh();
    const InstallationState before = InstallationState::read(ref.prog(), ref.backup());
    const Outcome done = ref.cli(op(ref));
    EXPECT_EQ(done.rc, 0) << done.output.toStdString();
    const InstallationState after = InstallationState::read(ref.prog(), ref.backup());
    // Guards against a trivial pass. If the operation changed nothing, every mixture would equal
    // "after".
    EXPECT_FALSE(before.sameAs(after)) << "the operation changes nothing";
    int kills = 0;
    // Kill point n means the hook kills the process right after its n-th rename. The first n at
    // which the run ends on its own is one past the operation's number of renames. For example,
    // with 4 renames, n = 1..4 are killed, n = 5 exits with 0, and 4 is returned.
    for (int n = 1; n < 100; ++n) {
        const World w = fresh();
        const Outcome o = w.cli(op(w), n);
        // Any rc other than Killed ends the loop. It must then be 0, so a crash or error at this
        // point still fails the test.
        if (o.rc != Killed) {
            EXPECT_EQ(o.rc, 0) << o.output.toStdString();
            break;
        }
        ++kills;
        // This is the next command's opening of the installation, which must complete the
        // interrupted replacement and print the given report.
        const Outcome next = w.cli({QStringLiteral("tables")});
        EXPECT_EQ(next.rc, 0) << next.output.toStdString();
        EXPECT_TRUE(next.output.contains(report)) << "kill after rename " << n << ": " << next.output.toStdString();
        const InstallationState s = InstallationState::read(w.prog(), w.backup());
        EXPECT_TRUE(s.problems.isEmpty()) << s.problems.join(QLatin1Char('\n')).toStdString();
        // Recovery must move forward to the finished result, never back to "before" and never to a
        // mix of old and new tables.
        EXPECT_TRUE(s.sameAs(after)) << "kill after rename " << n << " left a mixture: "
                                     << s.differences(after).join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(leftovers(w.prog()), QStringList()) << "kill after rename " << n;
        // a second opening has nothing left to do
        EXPECT_FALSE(w.cli({QStringLiteral("tables")}).output.contains(QStringLiteral("interrupted")));
    }
    // This count is reported and checked against each operation's expected number of renames.
    return kills;
}

TEST_F(DataSafety, RestoreKilledAtEachRenameEndsWithEveryTableFromTheBackup)
{
    // Each trial gets a new copy of the generated world, so every kill point starts from the same
    // data and backup.
    const int kills = killAtEachRename(
        [&] { return fresh(QStringLiteral("generated")); },
        [](const World& w) { return QStringList{QStringLiteral("restore"), QStringLiteral("--backup-folder"), w.backup()}; },
        QStringLiteral("An interrupted restore was completed"));
    std::cout << "[ figures  ] restore killed after each of its " << kills << " renames\n";
    // The lower bound is one rename per table named in the comment.
    EXPECT_GE(kills, 4); // customers, order headers, order lines, stock
}

TEST_F(DataSafety, SummaryRepairKilledAtEachRenameEndsWithEveryTemplate)
{
    const int kills = killAtEachRename([&] { return fresh(QStringLiteral("generated")); },
                                       [](const World&) { return QStringList{QStringLiteral("repair")}; },
                                       QStringLiteral("An interrupted summary repair was completed"));
    // The count is exact, so any change in the number of renames the repair makes shows up here.
    EXPECT_EQ(kills, 3);
}

// init moves its finished tables into the data folder through the journal: killed between two moves, the
// next opening completes the installation (never a data folder with the price list and without the rest).
TEST_F(DataSafety, InitKilledAtEachRenameEndsWithTheWholeInstallation)
{
    // Counts the init worlds of this test, so each trial folder gets its own name.
    int serial = 0;
    // The world is created empty and not copied, because init builds the installation itself
    // inside prog().
    const int kills = killAtEachRename(
        [&] { return World(m_trials.path() + QStringLiteral("/init%1").arg(++serial)); },
        [](const World& w) { return QStringList{QStringLiteral("init"), w.prog()}; },
        QStringLiteral("An interrupted installation was completed"));
    std::cout << "[ figures  ] init killed after each of its " << kills << " renames\n";
    // The lower bound follows from one journaled move per table of the data folder.
    EXPECT_GE(kills, 20); // one rename per table of the data folder
}

// ---- Paradox conversion -----------------------------------------------------------------------------------

QList<QVariantList> paradoxRows(int n, const QString& tag)
{
    // The code is the tag followed by i as five zero-padded digits. For tag "K0-" and i = 7 the
    // row is "K0-00007", "name 7", 10.5 and 7, matching the Text, Text, Number and Integer fields.
    QList<QVariantList> rows;
    for (int i = 0; i < n; ++i)
        rows.append({QStringLiteral("%1%2").arg(tag).arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("name %1").arg(i), i * 1.5, i});
    return rows;
}

// Paradox tables t0.db .. t<n-1>.db in `folder`; returns their bytes by file name.
QMap<QString, QByteArray> writeParadoxFolder(const QString& folder, int tables, int rows)
{
    // Creates the folder if needed. The tables are written directly into it.
    QDir().mkpath(folder);
    const QList<dv::ParadoxField> fields{{QStringLiteral("Kod"), dv::ParadoxFieldKind::Text, 10},
                                         {QStringLiteral("Nev"), dv::ParadoxFieldKind::Text, 30},
                                         {QStringLiteral("Ar"), dv::ParadoxFieldKind::Number},
                                         {QStringLiteral("Db"), dv::ParadoxFieldKind::Integer}};
    // Keyed by file name, such as "t0.db". expectNothingLost later compares each file and its kept
    // original against these bytes.
    QMap<QString, QByteArray> originals;
    for (int t = 0; t < tables; ++t) {
        const QString path = folder + QStringLiteral("/t%1.db").arg(t);
        dv::ParadoxWriter::write(path, fields, paradoxRows(rows, QStringLiteral("K%1-").arg(t)), {1250, 1, false});
        originals.insert(QFileInfo(path).fileName(), bytesOf(path));
    }
    return originals;
}

// Returns -1 when the file does not open as SQLite or holds no countable table. Otherwise it
// returns the row count of the first non-internal table.
int rowCount(const QString& path)
{
    sqlite3* db = nullptr;
    int n = -1;
    // Opened read-only, so counting never changes a file the test compares byte for byte.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // This first statement only shows that the file is a readable SQLite database. It is
        // finalised without stepping.
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_finalize(st);
            // the one table of the file
            sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'", -1, &st, nullptr);
            QString name;
            if (sqlite3_step(st) == SQLITE_ROW)
                name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
            // The name is quoted for SQL. When no table was found the name is empty, the count
            // statement fails, and -1 is returned.
            const QByteArray q = QStringLiteral("SELECT count(*) FROM \"%1\"").arg(name).toUtf8();
            if (sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                n = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
        }
    }
    // Also runs when the open failed. SQLite accepts closing the handle that sqlite3_open_v2
    // returned in that case.
    sqlite3_close(db);
    return n;
}

// Every table of the folder is its original or converted whole with the original kept byte for byte.
void expectNothingLost(const QString& folder, const QMap<QString, QByteArray>& originals, int rows, bool allConverted,
                       const std::string& when)
{
    // For every original, the file must be either untouched or converted whole. An untouched file
    // is allowed only while allConverted is false.
    for (auto it = originals.begin(); it != originals.end(); ++it) {
        const QString path = folder + QLatin1Char('/') + it.key();
        const QByteArray now = bytesOf(path);
        if (now == it.value()) {
            EXPECT_FALSE(allConverted) << when << ": " << it.key().toStdString() << " not converted";
            continue;
        }
        // A changed file must be SQLite with all rows, and its Paradox bytes must sit unchanged
        // next to it as "<name>.paradox".
        EXPECT_TRUE(isSqlite(path)) << when << ": " << it.key().toStdString() << " is neither the original nor converted";
        EXPECT_EQ(rowCount(path), rows) << when << ": " << it.key().toStdString();
        EXPECT_EQ(bytesOf(path + QStringLiteral(".paradox")), it.value()) << when << ": the original of " << it.key().toStdString();
    }
}

TEST_F(DataSafety, ParadoxConversionKilledAtEachRenameLosesNothing)
{
    int kills = 0;
    // The bound of 20 leaves room beyond the 6 renames expected. A fresh demo world and Paradox
    // folder are made for each kill point.
    for (int n = 1; n < 20; ++n) {
        const World w = fresh(QStringLiteral("demo"));
        const QString old = w.root() + QStringLiteral("/old");
        const auto originals = writeParadoxFolder(old, 3, 40);
        const Outcome o = w.cli({QStringLiteral("import-paradox"), old}, n);
        // Checked before looking at rc. A killed run may leave some tables converted, but a
        // finished run must have converted all three.
        expectNothingLost(old, originals, 40, o.rc != Killed, "kill after rename " + std::to_string(n));
        if (o.rc != Killed) {
            EXPECT_EQ(o.rc, 0) << o.output.toStdString();
            break;
        }
        ++kills;
        // the next run converts what is left
        const Outcome again = w.cli({QStringLiteral("import-paradox"), old});
        EXPECT_EQ(again.rc, 0) << again.output.toStdString();
        expectNothingLost(old, originals, 40, true, "rerun after kill " + std::to_string(n));
        EXPECT_EQ(leftovers(old), QStringList());
    }
    // Three tables with two renames each gives 6.
    EXPECT_EQ(kills, 6); // two renames per table
}

TEST_F(DataSafety, DeliveryConvertedOnFirstUseKilledAtEachRenameLosesNothing)
{
    // the delivery as the maker sends it: a Paradox table with the price list's layout
    const World seed = fresh(QStringLiteral("demo"));
    // The delivery lives in preis/Arlista.db. The demo copy there is replaced by a Paradox table
    // of the same name before any trial.
    const QString delivery = seed.prog() + QStringLiteral("/preis/Arlista.db");
    QList<dv::ParadoxField> fields{{QStringLiteral("BSNR"), dv::ParadoxFieldKind::Text, 15},
                                   {QStringLiteral("BSNR2"), dv::ParadoxFieldKind::Text, 15},
                                   {QStringLiteral("ARTIKEL"), dv::ParadoxFieldKind::Text, 20},
                                   {QStringLiteral("BEZEICHN"), dv::ParadoxFieldKind::Text, 50},
                                   {QStringLiteral("Nemet"), dv::ParadoxFieldKind::Text, 50},
                                   {QStringLiteral("PREIS"), dv::ParadoxFieldKind::Number},
                                   {QStringLiteral("Kpreis"), dv::ParadoxFieldKind::Number},
                                   {QStringLiteral("PE"), dv::ParadoxFieldKind::Integer},
                                   {QStringLiteral("Kpe"), dv::ParadoxFieldKind::Integer},
                                   {QStringLiteral("Szerb"), dv::ParadoxFieldKind::Text, 50},
                                   {QStringLiteral("Grupp"), dv::ParadoxFieldKind::Integer}};
    QList<QVariantList> rows;
    // Row i gets part numbers like "P000003" and "C3" for i = 3, with price 10 + i. That gives 50
    // parts, which the rerun must report as delivered.
    for (int i = 0; i < 50; ++i)
        rows.append({QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("C%1").arg(i), QStringLiteral("A"),
                     QStringLiteral("H"), QStringLiteral("D"), 10.0 + i, 0.5, 1, 10, QStringLiteral("S"), 12});
    QFile::remove(delivery);
    dv::ParadoxWriter::write(delivery, fields, rows, {1250, 1, false});
    const QByteArray original = bytesOf(delivery);
    int kills = 0;
    // Each trial copies the prepared seed world, so every kill point starts from the unconverted
    // delivery.
    for (int n = 1; n < 10; ++n) {
        const QString root = m_trials.path() + QStringLiteral("/first%1").arg(n);
        copyTree(seed.root(), root);
        const World w(root);
        const QString d = w.prog() + QStringLiteral("/preis/Arlista.db");
        const Outcome o = w.cli({QStringLiteral("load-pricelist"), QStringLiteral("--prices")}, n);
        if (o.rc != Killed) {
            EXPECT_EQ(o.rc, 0) << o.output.toStdString();
            break;
        }
        ++kills;
        // After a kill, the delivery is either still the original bytes or converted with the
        // original kept beside it.
        EXPECT_TRUE(bytesOf(d) == original || (isSqlite(d) && bytesOf(d + QStringLiteral(".paradox")) == original))
            << "kill after rename " << n;
        // The rerun must finish the conversion and load all 50 rows, whatever state the kill left.
        const Outcome again = w.cli({QStringLiteral("load-pricelist"), QStringLiteral("--prices")});
        EXPECT_EQ(again.rc, 0) << again.output.toStdString();
        EXPECT_TRUE(again.output.contains(QStringLiteral("50 delivered"))) << again.output.toStdString();
        EXPECT_EQ(bytesOf(d + QStringLiteral(".paradox")), original);
    }
    // At least two kills are expected, since the conversion of the one delivery itself takes
    // renames.
    EXPECT_GE(kills, 2);
}

TEST_F(DataSafety, TwoConversionsOfOneFolderAtOnceRunOneAfterTheOther)
{
    // Repeated three times, because the overlap of two processes differs from run to run.
    for (int round = 0; round < 3; ++round) {
        const World w = fresh(QStringLiteral("demo"));
        const QString old = w.root() + QStringLiteral("/old");
        // Five tables of 400 rows lengthen each conversion, which widens the span in which both
        // processes run at once.
        const auto originals = writeParadoxFolder(old, 5, 400);
        Outcome a, b;
        // Each thread starts its own process. a and b are read only after join(), which orders the
        // thread's write before the reads.
        std::thread other([&] { b = w.cli({QStringLiteral("import-paradox"), old}); });
        a = w.cli({QStringLiteral("import-paradox"), old});
        other.join();
        EXPECT_EQ(a.rc, 0) << a.output.toStdString();
        EXPECT_EQ(b.rc, 0) << b.output.toStdString();
        // Both runs must succeed, and each table must end converted exactly once with its original
        // intact.
        expectNothingLost(old, originals, 400, true, "round " + std::to_string(round));
        EXPECT_EQ(leftovers(old), QStringList());
    }
}

TEST_F(DataSafety, DamagedParadoxFileIsNamedAndFails)
{
    const World w = fresh(QStringLiteral("demo"));
    const QString old = w.root() + QStringLiteral("/old");
    const auto originals = writeParadoxFolder(old, 2, 10);
    // The second table is cut to a third of its size and its first byte is overwritten, so it
    // cannot be read as Paradox.
    QByteArray damaged = originals.value(QStringLiteral("t1.db"));
    damaged.truncate(damaged.size() / 3);
    damaged[0] = char(0xff);
    QFile f(old + QStringLiteral("/t1.db"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(damaged);
    f.close();
    const Outcome o = w.cli({QStringLiteral("import-paradox"), old});
    // The run must fail and name the damaged file, leaving that file's bytes untouched.
    EXPECT_NE(o.rc, 0);
    EXPECT_TRUE(o.output.contains(QStringLiteral("t1.db"))) << o.output.toStdString();
    EXPECT_EQ(bytesOf(old + QStringLiteral("/t1.db")), damaged);
    // The readable table t0.db is still found converted after the failed run.
    EXPECT_TRUE(isSqlite(old + QStringLiteral("/t0.db")));
}

// ---- discount save ------------------------------------------------------------------------------------------

QString firstCustomerCode(const World& w)
{
    // The dump's first line is the header. The first field of the first data row is the code, with
    // its quotes removed. For example, a line "1234";"x" gives 1234, and an empty dump gives an
    // empty string.
    const Outcome o = w.cli({QStringLiteral("dump"), QStringLiteral("vevo")});
    const QStringList lines = o.output.split(QLatin1Char('\n'));
    return lines.value(1).section(QLatin1Char(';'), 0, 0).remove(QLatin1Char('"'));
}

bool readableWorkbook(const QString& path)
{
    // Any exception from the reader counts as an unreadable workbook, as does a workbook without
    // sheets.
    try {
        dv::XlsReader r(path);
        return !r.sheetNames().isEmpty();
    } catch (...) {
        return false;
    }
}

TEST_F(DataSafety, OverwritingDiscountSaveKeepsAReadableWorkbook)
{
    const World w = fresh(QStringLiteral("demo"));
    const QString code = firstCustomerCode(w);
    ASSERT_FALSE(code.isEmpty());
    // The first save, without --overwrite, must create exactly one workbook in rabat. That
    // workbook is then the file the overwrites target.
    const Outcome first = w.cli({QStringLiteral("discounts-save"), code});
    ASSERT_EQ(first.rc, 0) << first.output.toStdString();
    const QStringList saved = QDir(w.prog() + QStringLiteral("/rabat")).entryList({QStringLiteral("*.xls")}, QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    const QString workbook = w.prog() + QStringLiteral("/rabat/") + saved.first();
    const QByteArray old = bytesOf(workbook);

    // killed right after its rename (and so at any moment before it): a whole workbook
    const Outcome killed = w.cli({QStringLiteral("discounts-save"), code, QStringLiteral("--overwrite")}, 1);
    // The hook kills right after the overwrite's first rename. The workbook at that moment must be
    // whole and readable.
    EXPECT_EQ(killed.rc, Killed) << killed.output.toStdString();
    EXPECT_TRUE(readableWorkbook(workbook));

    // a new workbook that cannot be written: a message, a failure, the saved one untouched
    const QByteArray before = bytesOf(workbook);
    // The hidden ".<name>.new" path beside the workbook is where a folder is placed to block the
    // write when running as root.
    const QString blocker = w.prog() + QStringLiteral("/rabat/.") + saved.first() + QStringLiteral(".new");
    // Root ignores the folder's write permission, so a read-only folder would not block root. A
    // folder in the path is used instead.
    if (::geteuid() == 0) {
        QDir().mkpath(blocker + QStringLiteral("/x")); // root writes everywhere: a folder in the new file's place
    } else {
        ::chmod(QFile::encodeName(w.prog() + QStringLiteral("/rabat")).constData(), 0555);
    }
    // Permissions are restored right after this run, so the checks below and the removal of the
    // trial folder can proceed.
    const Outcome refused = w.cli({QStringLiteral("discounts-save"), code, QStringLiteral("--overwrite")});
    ::chmod(QFile::encodeName(w.prog() + QStringLiteral("/rabat")).constData(), 0755);
    EXPECT_NE(refused.rc, 0) << refused.output.toStdString();
    // The program's export error message must appear, the run must fail, and the workbook must
    // keep its exact bytes.
    EXPECT_TRUE(refused.output.contains(QStringLiteral("Hiba az exportálásban"))) << refused.output.toStdString();
    EXPECT_EQ(bytesOf(workbook), before);
    EXPECT_TRUE(readableWorkbook(workbook));
    Q_UNUSED(old);
}

// ---- zbir ------------------------------------------------------------------------------------------------

QStringList dataLines(const QString& csv)
{
    // Empty lines are skipped and the header line is dropped. An empty text gives an empty list.
    QStringList lines = csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        lines.removeFirst();
    return lines;
}

TEST_F(DataSafety, ZbirOfAnEmptyPartialSummaryIsRefused)
{
    const World w = fresh(QStringLiteral("demo"));
    const QStringList window{QStringLiteral("--type"), QStringLiteral("1"), QStringLiteral("--width"), QStringLiteral("800"),
                             QStringLiteral("--height"), QStringLiteral("1200")};
    // One window is exploded and then summed, which leaves the partial summary empty.
    ASSERT_EQ(w.cli(QStringList{QStringLiteral("explode")} + window).rc, 0);
    ASSERT_EQ(w.cli(QStringList{QStringLiteral("zbir")} + window).rc, 0);
    const QString log = w.cli({QStringLiteral("dump"), QStringLiteral("naplo")}).output;
    const QString order = w.cli({QStringLiteral("order")}).output;
    // Both forms, without a window and with the same window again, must be refused with exit code
    // 3 and the "holds no parts" message.
    for (const QStringList& args : {QStringList{QStringLiteral("zbir")}, QStringList{QStringLiteral("zbir")} + window}) {
        const Outcome o = w.cli(args);
        EXPECT_EQ(o.rc, 3) << o.output.toStdString();
        EXPECT_TRUE(o.output.contains(QStringLiteral("holds no parts"))) << o.output.toStdString();
    }
    // The refused runs must change neither the log nor the order text.
    EXPECT_EQ(w.cli({QStringLiteral("dump"), QStringLiteral("naplo")}).output, log);
    EXPECT_EQ(w.cli({QStringLiteral("order")}).output, order);
    // Only the one successful zbir wrote a log line.
    EXPECT_EQ(dataLines(log).size(), 1);
}

TEST_F(DataSafety, TwoProcessesEnteringWindowsAtOnceLoseNone)
{
    const World w = fresh(QStringLiteral("demo"));
    // The width is 700 + 10·i + 5·process and the height is 1100 + 100·process. For example,
    // process 1 and i = 2 give 725 by 1200. Process 0's widths end in 0 and process 1's end in 5,
    // so no two windows match.
    auto window = [](int process, int i) {
        return QStringList{QStringLiteral("--type"), QStringLiteral("1"), QStringLiteral("--width"),
                           QString::number(700 + 10 * i + process * 5), QStringLiteral("--height"),
                           QString::number(1100 + 100 * process)};
    };
    // Written only by the thread of its own process index, so the two threads never share an
    // entry.
    struct Done {
        QList<QStringList> windows;
        int refused = 0;
    };
    Done done[2];
    auto enter = [&](int process) {
        for (int i = 0; i < 15; ++i) {
            const QStringList win = window(process, i);
            // Only zbir's exit code decides whether a window counts as entered.
            w.cli(QStringList{QStringLiteral("explode")} + win);
            const Outcome z = w.cli(QStringList{QStringLiteral("zbir")} + win);
            if (z.rc == 0)
                done[process].windows.append(win);
            else
                ++done[process].refused;
        }
    };
    std::thread other(enter, 1);
    enter(0);
    other.join();
    // This is the number of windows whose zbir reported success across both processes.
    const int succeeded = int(done[0].windows.size() + done[1].windows.size());
    std::cout << "[ figures  ] 30 windows entered by two processes at once: " << succeeded << " added, "
              << done[0].refused + done[1].refused << " refused\n";
    // one log line per window that reported success, and each names one of them
    const QStringList log = dataLines(w.cli({QStringLiteral("dump"), QStringLiteral("naplo")}).output);
    // Each success must have exactly one log line, and there must be no line for a refused window.
    EXPECT_EQ(log.size(), succeeded);
    std::multiset<QString> logged, reported;
    for (const QString& line : log)
        logged.insert(line.section(QLatin1Char(';'), 1, 2));
    for (const Done& d : done)
        for (const QStringList& win : d.windows)
            reported.insert(win[3] + QLatin1Char(';') + win[5]);
    // A multiset, so a window logged twice or missing once makes the two sides differ.
    EXPECT_EQ(logged, reported);
    // the order holds exactly those windows: the same windows entered one after the other
    const World replay = fresh(QStringLiteral("demo"));
    for (const Done& d : done)
        for (const QStringList& win : d.windows) {
            ASSERT_EQ(replay.cli(QStringList{QStringLiteral("explode")} + win).rc, 0);
            ASSERT_EQ(replay.cli(QStringList{QStringLiteral("zbir")} + win).rc, 0);
        }
    EXPECT_EQ(w.cli({QStringLiteral("order")}).output, replay.cli({QStringLiteral("order")}).output);
}

TEST_F(DataSafety, TheBusyMessageNamesTheTableActuallyHeld)
{
    // The generated world is used so that zbir has data to change.
    const World w = fresh(QStringLiteral("generated"));
    // another program holds the entry record (a write lock), one of the tables zbir changes, not its first
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(w.prog() + QStringLiteral("/adatok/tarolo.DB")).constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock on tarolo.DB and holds it while zbir runs, so zbir
    // cannot write that table.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const Outcome o = w.cli({QStringLiteral("zbir")});
    // The lock is released only after the run, so the program sees the table held for the whole
    // run.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(o.rc, 1) << o.output.toStdString();
    // The message must name the table that is actually held, and not reszosszesit.
    EXPECT_TRUE(o.output.contains(QStringLiteral("tarolo.DB: the table is in use"))) << o.output.toStdString();
    EXPECT_FALSE(o.output.contains(QStringLiteral("reszosszesit"))) << o.output.toStdString();
}

// ---- bad deliveries -----------------------------------------------------------------------------------------

struct BadDelivery {
    // Shown in failure messages and nowhere else.
    const char* name;
    // This is filled in with QString::arg in the test: %1 becomes the quoted table name and %2 the
    // chosen part number.
    const char* sql;      // run on the delivery preis/Arlista.db; %1 is the table, %2 a part of it
    // A substring that the run's output must contain.
    const char* expected; // in the message
};

TEST_F(DataSafety, BadDeliveriesAreRefusedAndChangeNothing)
{
    // Each case breaks one rule for a single existing part. "empty delivery" deletes every row,
    // since its condition holds on all rows.
    const BadDelivery cases[] = {
        {"huge price", "UPDATE %1 SET PREIS = 1e308 WHERE BSNR = '%2'", "PREIS"},
        {"infinite price", "UPDATE %1 SET PREIS = 1e999 WHERE BSNR = '%2'", "PREIS"},
        {"huge unit", "UPDATE %1 SET PE = 9223372036854775807 WHERE BSNR = '%2'", "PE"},
        {"fraction of a unit", "UPDATE %1 SET Kpe = 2.5 WHERE BSNR = '%2'", "Kpe"},
        {"price NaN as text", "UPDATE %1 SET PREIS = 'NaN' WHERE BSNR = '%2'", "PREIS"},
        {"weight as text", "UPDATE %1 SET Kpreis = 'abc' WHERE BSNR = '%2'", "Kpreis"},
        {"negative price", "UPDATE %1 SET PREIS = -5 WHERE BSNR = '%2'", "PREIS"},
        {"negative unit", "UPDATE %1 SET PE = -1 WHERE BSNR = '%2'", "PE"},
        {"group as text", "UPDATE %1 SET Grupp = 'x' WHERE BSNR = '%2'", "Grupp"},
        {"empty required field of a new part",
         "INSERT INTO %1 (BSNR, BSNR2, ARTIKEL, BEZEICHN, Nemet, Szerb, PREIS, Kpreis, PE, Kpe, Grupp) "
         "SELECT '%2X', '  ', ARTIKEL, BEZEICHN, Nemet, Szerb, PREIS, Kpreis, PE, Kpe, Grupp FROM %1 WHERE BSNR = '%2'",
         "Field 'BSNR2' must have a value"},
        {"empty delivery", "DELETE FROM %1 WHERE '%2' = '%2'", "holds no parts"},
    };
    const World seed = fresh(QStringLiteral("demo"));
    const QString delivery = seed.prog() + QStringLiteral("/preis/Arlista.db");
    // The first field of the dump's fourth data row, with quotes removed. It is the part every
    // case changes.
    const QString part = dataLines(seed.cli({QStringLiteral("dump"), QStringLiteral("Arlista.db"), QStringLiteral("--location"),
                                             QStringLiteral("preis")})
                                       .output)
                             .value(3)
                             .section(QLatin1Char(';'), 0, 0)
                             .remove(QLatin1Char('"'));
    ASSERT_FALSE(part.isEmpty());
    int refused = 0;
    for (const BadDelivery& c : cases) {
        // Each case starts from a new demo world, so only its own change is present.
        const World w = fresh(QStringLiteral("demo"));
        const QString d = w.prog() + QStringLiteral("/preis/Arlista.db");
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(d).constData(), &db);
        sqlite3_stmt* st = nullptr;
        // The name of the table inside the delivery is read from the file rather than assumed.
        // Each case's SQL is run on that name.
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'", -1, &st, nullptr);
        sqlite3_step(st);
        const QString table = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        // For example, "huge price" becomes UPDATE "<table>" SET PREIS = 1e308 WHERE BSNR =
        // '<part>'.
        sql(d, QString::fromLatin1(c.sql).arg(QStringLiteral("\"%1\"").arg(table), part));
        const QString working = w.prog() + QStringLiteral("/adatok/arlista.db");
        // These are the bytes of the working price list and of rabat.db before the load. Both must
        // be unchanged after a refused load.
        const QByteArray before = bytesOf(working), groups = bytesOf(w.prog() + QStringLiteral("/adatok/rabat.db"));
        // Every update option is requested, so each changed field is checked on its way in.
        const Outcome o = w.cli({QStringLiteral("load-pricelist"), QStringLiteral("--prices"), QStringLiteral("--units"),
                                 QStringLiteral("--weights"), QStringLiteral("--groups")});
        EXPECT_NE(o.rc, 0) << c.name << ": " << o.output.toStdString();
        EXPECT_TRUE(o.output.contains(QString::fromLatin1(c.expected))) << c.name << ": " << o.output.toStdString();
        // An empty delivery has no part left to name. Every other message must name the changed
        // part.
        if (QByteArray(c.expected) != "holds no parts") {
            EXPECT_TRUE(o.output.contains(part)) << c.name << " names no part: " << o.output.toStdString();
        }
        EXPECT_EQ(bytesOf(working), before) << c.name << ": the price list changed";
        EXPECT_EQ(bytesOf(w.prog() + QStringLiteral("/adatok/rabat.db")), groups) << c.name;
        // Counts a case only when it both failed and left the price list byte-identical. The
        // figure is printed below.
        refused += o.rc != 0 && bytesOf(working) == before;
    }
    std::cout << "[ figures  ] " << refused << " of " << std::size(cases) << " bad deliveries refused, price list byte-identical\n";
    Q_UNUSED(delivery);
}

// ---- workbooks and sheet imports ----------------------------------------------------------------------------

// The tables of the data and delivery folders, byte for byte.
QMap<QString, QByteArray> tableBytes(const QString& prog)
{
    // Keys look like "/adatok/arlista.db". ar.db and suly.db are left out in any letter case.
    QMap<QString, QByteArray> bytes;
    for (const char* folder : {"/adatok", "/preis", "/import"}) {
        const QString dir = prog + QLatin1String(folder);
        for (const QString& f : QDir(dir).entryList({QStringLiteral("*.db")}, QDir::Files))
            if (f.compare(QLatin1String("ar.db"), Qt::CaseInsensitive) != 0 && f.compare(QLatin1String("suly.db"), Qt::CaseInsensitive) != 0)
                bytes.insert(QLatin1String(folder) + QLatin1Char('/') + f, bytesOf(dir + QLatin1Char('/') + f));
    }
    return bytes;
}

struct BadWorkbook {
    const char* name;
    const char* file;  // below the program folder
    // A non-empty name also becomes the sheet's name.
    const char* sheet; // empty: the first sheet holds the cells from its first row, without header
    // When non-empty, it is written as row 0 and the data starts at row 1.
    QStringList header;
    QList<QVariantList> rows;
    QStringList command;
    // Each string must appear in the output.
    QStringList expected; // every one in the message
};

// Every workbook the program loads is checked before anything changes: a non-finite number, a text in a
// number field, a value beyond the field's range or a negative price stops the load with a message naming
// the row (its BSNR, else its row number) and the field; every table stays byte-identical.
TEST_F(DataSafety, BadWorkbooksAreRefusedAndChangeNothing)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QString code = QStringLiteral("4711");
    const QStringList prices{QStringLiteral("BSNR"), QStringLiteral("ar"), QStringLiteral("grupp")};
    const QStringList weights{QStringLiteral("BSNR"), QStringLiteral("suly")};
    const QStringList foreign{QStringLiteral("Bsnr"), QStringLiteral("bsnr2"), QStringLiteral("Megnevezes"), QStringLiteral("pe"),
                              QStringLiteral("preis"), QStringLiteral("rabatt"), QStringLiteral("Szerb")};
    const QStringList loadCode{QStringLiteral("discounts-load"), code};
    // Row numbers in the expected messages count sheet rows from 1, header included. For example,
    // the second data row under a header is "row 3".
    const BadWorkbook cases[] = {
        {"negative price", "text/ar.xls", "import", prices, {{"1801000", 12.5, 1}, {"X2", -3, 1}}, {"update-prices"},
         {"field 'ar' of part X2", "outside 0 to 1e+09"}},
        {"price beyond range", "text/ar.xls", "import", prices, {{"X1", 1e308, 1}}, {"update-prices"}, {"field 'ar' of part X1", "outside"}},
        {"infinite price", "text/ar.xls", "import", prices, {{"X3", inf, 1}}, {"update-prices"}, {"field 'ar' of part X3", "not a number"}},
        {"text as group", "text/ar.xls", "import", prices, {{"X4", 2.5, "abc"}}, {"update-prices", "--groups"},
         {"field 'grupp' of part X4", "'abc', which is not a number"}},
        {"fraction as group", "text/ar.xls", "import", prices, {{"X5", 2.5, 1.5}}, {"update-prices", "--groups"},
         {"field 'grupp' of part X5", "whole numbers"}},
        {"text as weight", "text/suly.xls", "import", weights, {{"1801000", 0.5}, {"W1", "abc"}}, {"update-weights"},
         {"field 'suly' of part W1", "not a number"}},
        {"negative weight without part number", "text/suly.xls", "import", weights, {{"1801000", 0.5}, {"", -2}},
         {"update-weights"}, {"field 'suly' of row 3", "outside 0"}},
        {"NaN weight", "text/suly.xls", "import", weights, {{"W2", nan}}, {"update-weights"}, {"field 'suly' of part W2"}},
        {"fraction as packing unit", "text/import.xls", "import", foreign, {{"F1", "F1K", "Name", 1.5, 2.0, 10, "S"}},
         {"foreign-parts-import"}, {"field 'pe' of part F1", "whole numbers"}},
        {"discount beyond 100", "text/import.xls", "import", foreign, {{"F2", "F2K", "Name", 1, 2.0, 250, "S"}},
         {"foreign-parts-import"}, {"field 'rabatt' of part F2", "outside 0 to 100"}},
        {"text price in a sheet import", "parts.xls", "parts", {"BSNR", "PREIS"}, {{"P1", 3.0}, {"P2", "abc"}},
         {"import-xls", "@", "parts", "partcopy"}, {"field 'PREIS' of part P2", "not a number"}},
        {"infinite number in a sheet import", "parts.xls", "parts", {"Kod", "Menge"}, {{"1", 3.0}, {"2", inf}},
         {"import-xls", "@", "parts", "partcopy"}, {"field 'Menge' of row 3"}},
        {"discount workbook beyond 100", "rabat/4711.xls", "rabat", {"PG", "rab"}, {{1, 10}, {2, 150}}, loadCode,
         {"field 'rab' of row 3", "outside 0 to 100"}},
        {"fixed price negative", "rabat/4711f.xls", "", {}, {{"BSNR", "ar"}, {"1801000", -4.5}}, loadCode,
         {"field 'price (column B)' of part 1801000", "outside 0"}},
        {"fixed price text", "rabat/4711f.xls", "", {}, {{"BSNR", "ar"}, {"1801000", "abc"}}, loadCode,
         {"part 1801000", "'abc', which is not a number"}},
    };
    static constexpr double Standin = 98765.4321012345; // stored as a whole IEEE number, never in short form
    int refused = 0;
    // Each case writes its workbook into a new demo world and runs its command there.
    for (const BadWorkbook& c : cases) {
        const World w = fresh(QStringLiteral("demo"));
        const QString book = w.prog() + QLatin1Char('/') + QLatin1String(c.file);
        QDir().mkpath(QFileInfo(book).absolutePath());
        dv::XlsWriter writer;
        std::optional<double> nonFinite;
        // An empty C string for the sheet gives a sheet named "Sheet1".
        const int sheet = writer.addSheet(*c.sheet ? QLatin1String(c.sheet) : QLatin1String("Sheet1"));
        int row = 0;
        for (int col = 0; col < c.header.size(); ++col)
            writer.setText(sheet, row, col, c.header[col]);
        // Without a header, as in the fixed-price cases, the first row of c.rows is the sheet's
        // first row.
        row = c.header.isEmpty() ? 0 : 1;
        for (const QVariantList& values : c.rows) {
            for (int col = 0; col < values.size(); ++col) {
                const QVariant& v = values[col];
                // Strings become text cells and every other value becomes a number cell. For
                // example, the group 1 is written as 1.0.
                if (v.typeId() == QMetaType::QString) {
                    writer.setText(sheet, row, col, v.toString());
                } else if (!std::isfinite(v.toDouble())) {
                    // the writer takes finite numbers only: a stand-in, replaced in the file below
                    writer.setNumber(sheet, row, col, Standin);
                    nonFinite = v.toDouble();
                } else {
                    writer.setNumber(sheet, row, col, v.toDouble());
                }
            }
            ++row;
        }
        writer.save(book);
        // The eight bytes of the double written in the non-finite value's place are overwritten in
        // the saved file with those of the infinity or NaN.
        if (nonFinite) {
            QByteArray bytes = bytesOf(book);
            const QByteArray from(reinterpret_cast<const char*>(&Standin), sizeof Standin);
            const QByteArray to(reinterpret_cast<const char*>(&*nonFinite), sizeof(double));
            // Exactly one match is required, so the replacement cannot hit any other bytes of the
            // workbook.
            ASSERT_EQ(bytes.count(from), 1) << c.name;
            bytes.replace(from, to);
            QFile f(book);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        QStringList command = c.command;
        // The argument "@" alone is replaced with the workbook path. The anchors leave longer
        // arguments that merely contain '@' untouched.
        command.replaceInStrings(QRegularExpression(QStringLiteral("^@$")), book);
        // Taken right before the run, after the workbook was written. Only the program's own
        // writes can then differ.
        const QMap<QString, QByteArray> before = tableBytes(w.prog());
        const Outcome o = w.cli(command);
        EXPECT_NE(o.rc, 0) << c.name << ": " << o.output.toStdString();
        for (const QString& e : c.expected)
            EXPECT_TRUE(o.output.contains(e)) << c.name << ": no \"" << e.toStdString() << "\" in " << o.output.toStdString();
        const QMap<QString, QByteArray> after = tableBytes(w.prog());
        // No table may appear or disappear, and each one keeps its bytes.
        EXPECT_EQ(after.keys(), before.keys()) << c.name;
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_TRUE(after.value(it.key()) == it.value()) << c.name << ": " << it.key().toStdString() << " changed";
        // Counts a case only when the run failed and every table stayed byte-identical.
        refused += o.rc != 0 && after == before;
    }
    std::cout << "[ figures  ] " << refused << " of " << std::size(cases) << " bad workbooks refused, every table byte-identical\n";
}

// ---- names, limits, permissions ---------------------------------------------------------------------------

TEST_F(DataSafety, TableNamesFromTheUserAreChecked)
{
    // The export below gives a valid workbook, so only the table name can cause a refusal.
    const World w = fresh(QStringLiteral("demo"));
    const QString book = w.root() + QStringLiteral("/parts.xls");
    ASSERT_EQ(w.cli({QStringLiteral("export-xls"), QStringLiteral("arlista"), book}).rc, 0);
    // Hidden files are included, so a staged dot-file left by a refused import also changes the
    // listing.
    const QStringList before = QDir(w.prog() + QStringLiteral("/adatok")).entryList(QDir::Files | QDir::Hidden);
    // The bad names are empty, dot, dot-dot, one with a newline, a path, one with a space, and one
    // with extra dots. Each must be refused for both import and export.
    for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("new\nline"),
                                QStringLiteral("../escape"), QStringLiteral("a b"), QStringLiteral("x.y.db")}) {
        const Outcome in = w.cli({QStringLiteral("import-xls"), book, QStringLiteral("arlista"), name});
        EXPECT_NE(in.rc, 0) << "'" << name.toStdString() << "' accepted";
        EXPECT_TRUE(in.output.contains(QStringLiteral("is not a table name"))) << in.output.toStdString();
        const Outcome out = w.cli({QStringLiteral("export-xls"), name, w.root() + QStringLiteral("/out.xls")});
        EXPECT_NE(out.rc, 0) << "'" << name.toStdString() << "' accepted";
    }
    EXPECT_EQ(QDir(w.prog() + QStringLiteral("/adatok")).entryList(QDir::Files | QDir::Hidden), before);
    EXPECT_FALSE(QFileInfo::exists(w.prog() + QStringLiteral("/escape.db")));
    // A valid new name is accepted, which shows that the refusals above come from the names.
    const Outcome good = w.cli({QStringLiteral("import-xls"), book, QStringLiteral("arlista"), QStringLiteral("arlista_copy2")});
    EXPECT_EQ(good.rc, 0) << good.output.toStdString();
}

TEST_F(DataSafety, FileSizeLimitGivesTheFullDiskMessageAndLeavesNoTemporaryTable)
{
    // The generated world's price list is large enough that copying it exceeds the limit below.
    const World w = fresh(QStringLiteral("generated"));
    const QString book = w.root() + QStringLiteral("/parts.xls");
    ASSERT_EQ(w.cli({QStringLiteral("export-xls"), QStringLiteral("arlista"), book}).rc, 0);
    // The limit of 24·1024 = 24576 bytes applies to every file the program writes, so the import
    // cannot finish.
    const Outcome o = w.cli({QStringLiteral("import-xls"), book, QStringLiteral("arlista"), QStringLiteral("bigcopy")}, 0, 24 * 1024);
    EXPECT_EQ(o.rc, 1) << o.output.toStdString();
    // The disk-full message is expected, and no I/O error wording.
    EXPECT_TRUE(o.output.contains(QStringLiteral("the disk is full"))) << o.output.toStdString();
    EXPECT_FALSE(o.output.contains(QStringLiteral("I/O"))) << o.output.toStdString();
    // The failed import must remove its own temporary table and leave no leftovers.
    EXPECT_EQ(leftovers(w.prog()), QStringList());
    EXPECT_FALSE(w.cli({QStringLiteral("tables")}).output.contains(QStringLiteral("bigcopy")));
}

// import-xls killed with its copy complete and not yet in place leaves a '~' table; the next opening of
// the installation removes it and says so, unless a live import is building it.
TEST_F(DataSafety, KilledSheetImportLeavesNoUnfinishedTable)
{
    // An exported price list serves as the workbook to import.
    const World w = fresh(QStringLiteral("demo"));
    const QString book = w.root() + QStringLiteral("/parts.xls");
    ASSERT_EQ(w.cli({QStringLiteral("export-xls"), QStringLiteral("arlista"), book}).rc, 0);
    // killBefore = 1 kills the process right before its first replacement. At that point the copy
    // is complete but not yet in place.
    const Outcome killed = w.cli({QStringLiteral("import-xls"), book, QStringLiteral("arlista"), QStringLiteral("copy")}, 0, 0, 1);
    ASSERT_EQ(killed.rc, Killed) << killed.output.toStdString();
    const QString left = w.prog() + QStringLiteral("/adatok/~copy.db");
    // The '~' table is the unfinished copy that the next opening must handle.
    ASSERT_TRUE(QFileInfo::exists(left)); // the kill came where it should

    {
        // a live import building its copy: the opening leaves it alone
        const dv::StagingLock live(w.prog() + QStringLiteral("/adatok"));
        const Outcome during = w.cli({QStringLiteral("tables")});
        EXPECT_EQ(during.rc, 0) << during.output.toStdString();
        EXPECT_TRUE(QFileInfo::exists(left));
    }
    // The lock was released at the end of the block, so this opening removes the copy and says so.
    const Outcome next = w.cli({QStringLiteral("tables")});
    EXPECT_EQ(next.rc, 0) << next.output.toStdString();
    EXPECT_TRUE(next.output.contains(QStringLiteral("unfinished copy, now removed: ~copy.db"))) << next.output.toStdString();
    EXPECT_EQ(leftovers(w.prog()), QStringList());
    // The unfinished copy never becomes the table it was built for.
    EXPECT_FALSE(QFileInfo::exists(w.prog() + QStringLiteral("/adatok/copy.db")));
    // the import run again completes
    const Outcome again = w.cli({QStringLiteral("import-xls"), book, QStringLiteral("arlista"), QStringLiteral("copy")});
    EXPECT_EQ(again.rc, 0) << again.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(w.prog() + QStringLiteral("/adatok/copy.db")));
}

TEST_F(DataSafety, SecretsAndBackupsAreTheUsersAlone)
{
    // The loaded price list writes a setting, so the settings file exists before its mode is
    // checked.
    const World w = fresh(QStringLiteral("demo"));
    ASSERT_EQ(w.cli({QStringLiteral("load-pricelist"), QStringLiteral("--prices")}).rc, 0); // writes a setting
    const Outcome b = w.cli({QStringLiteral("backup"), QStringLiteral("--backup-folder"), w.backup()});
    ASSERT_EQ(b.rc, 0) << b.output.toStdString();
    // Zero-initialised, so a failed stat leaves no stale mode behind. The ASSERT stops the test
    // anyway.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(w.root() + QStringLiteral("/config/daverev/kelvar.ini")).constData(), &st), 0);
    // The mask drops the file-type bits, so only the permission bits are compared: owner read and
    // write only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(w.backup()).constData(), &st), 0);
    // The backup folder must be open to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

} // namespace
