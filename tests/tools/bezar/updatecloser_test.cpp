/*
 * Tests UpdateCloser in two layers. Parameter tables check the pure text choices, foundTexts,
 * idleTexts and editionOf, for each program name, version and language. run() is then checked with
 * a SettingsStore in a temporary folder, a hand-built process list and a callback that records
 * each termination. The last test starts a real process under an edition name, copied from
 * /bin/sleep, and checks through ProcessTable that run ends it.
 */
#include "tools/bezar/processtable.h"
#include "common/settingserror.h"
#include "common/settingsstore.h"
#include "tools/bezar/updatecloser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace dv;
using Balloon = UpdateCloser::Balloon;

namespace {

// This is the text shared by several idle cases with nyelv 2 or 4.
const QString kEnglishText = QStringLiteral("Please do not open the program until the update is installed!");

struct FoundCase {
    const char* process;
    int nyelv;
    // A null title marks a case where foundTexts should keep the title of the earlier balloon.
    QString title;
    QString text;
};

class FoundTexts : public ::testing::TestWithParam<FoundCase> {};

TEST_P(FoundTexts, FollowTheEditionAndLanguage)
{
    const FoundCase c = GetParam();
    const Balloon earlier{QStringLiteral("earlier"), QString()};
    // The process name is first turned into its edition, then foundTexts picks the texts and
    // receives the earlier balloon to fall back on.
    const Balloon b = UpdateCloser::foundTexts(UpdateCloser::editionOf(QLatin1String(c.process)), c.nyelv, earlier);
    // isNull tells QString() apart from "", so only the cases written with QString() expect the
    // earlier title.
    EXPECT_EQ(b.title, c.title.isNull() ? earlier.title : c.title);
    EXPECT_EQ(b.text, c.text);
}

// The three Daverev spellings show that matching ignores case and accepts the name without ".exe".
// Only nyelv 1 keeps the earlier title.
INSTANTIATE_TEST_SUITE_P(
    Table, FoundTexts,
    ::testing::Values(
        FoundCase{"Daverev.exe", 0, " Daverev program frissítése. Az alkalmazás bezáródik!", "Frissítés...."},
        FoundCase{"daverev", 0, " Daverev program frissítése. Az alkalmazás bezáródik!", "Frissítés...."},
        FoundCase{"DAVEREV.EXE", 2, " Actualizarea programului Daverev. Aplicatia se încheie!", "Update...."},
        FoundCase{"Daverev.exe", 4, " Update Daverev program. The application will close!", "Update...."},
        FoundCase{"Daverev.exe", 1, QString(), "Update...."}, // the title stays as it was
        FoundCase{"zaviruvuz.exe", 3, "Aktualisieren Sie das Programm Zaviruvuz. Die Anwendung schließt!", "Update...."},
        FoundCase{"Rozor.exe", 0, " Ažuriranje hardverskog programa. Aplikacija se zatvara!", "Update...."}),
    [](const auto& info) {
        // Dots are removed because test names may hold only letters, digits and underscores, so
        // "Daverev.exe" with nyelv 0 becomes "Daverevexe_nyelv0".
        return QString::fromLatin1(info.param.process).remove('.').toStdString() + "_nyelv" + std::to_string(info.param.nyelv);
    });

struct IdleCase {
    int verzio;
    int nyelv;
    QString title;
    QString text;
};

class IdleTexts : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleTexts, FollowTheVersionAndLanguage)
{
    const IdleCase c = GetParam();
    const Balloon b = UpdateCloser::idleTexts(c.verzio, c.nyelv);
    EXPECT_EQ(b.title, c.title);
    EXPECT_EQ(b.text, c.text);
}

// verzio 3 and nyelv 3 both give empty title and text. These are the cases that make run return an
// empty balloon.
INSTANTIATE_TEST_SUITE_P(
    Table, IdleTexts,
    ::testing::Values(IdleCase{1, 0, "Aktualisierung des Zaviruvuz-Programms laufend....", "Aktualisierung...."},
                      IdleCase{2, 4, "Rozor programme update in progress....", kEnglishText},
                      IdleCase{3, 0, "", ""},
                      IdleCase{0, 0, "Daverev program frissítése folyamatban......",
                               "Kérem a frissítés befelyezéséig ne nyissa meg a programot!"},
                      IdleCase{0, 2, "Daverev programme update in progress....", kEnglishText},
                      IdleCase{0, 4, "Daverev programme update in progress....", kEnglishText},
                      IdleCase{0, 3, "", ""}),
    [](const auto& info) {
        // Gives names such as "verzio0_nyelv4", which are unique because each verzio and nyelv
        // pair appears once.
        return "verzio" + std::to_string(info.param.verzio) + "_nyelv" + std::to_string(info.param.nyelv);
    });

TEST(EditionNames, OnlyTheMainProgramNamesMatch)
{
    // editionOf returns the edition's own spelling whatever case it was given.
    EXPECT_EQ(UpdateCloser::editionOf("ROZOR.EXE"), "Rozor.exe");
    EXPECT_EQ(UpdateCloser::editionOf("Daverev"), "Daverev.exe");
    // Neither a name that only contains an edition nor lower-case "rozor" without ".exe" maps to
    // an edition, and an empty name maps to nothing.
    for (const char* other : {"bezar", "Dirsel_S", "daverev-cli", "rozor", ""})
        EXPECT_TRUE(UpdateCloser::editionOf(QLatin1String(other)).isEmpty()) << other;
}

class UpdateCloserRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Each test gets its own settings file in its own temporary folder, so no value carries over
    // between tests.
    QString settingsPath() const { return dir.filePath("kelvar.ini"); }
    QTemporaryDir dir;
};

TEST_F(UpdateCloserRun, AMissingLanguageStopsBeforeAnythingIsTerminated)
{
    SettingsStore settings(settingsPath());
    int terminated = 0;
    const QList<ProcessTable::Entry> procs{{100, "Rozor.exe", {}}};
    // Without nyelv in the settings, run throws SettingsError before the callback is called even
    // once.
    EXPECT_THROW(UpdateCloser::run(settings, procs, [&](const QString&) { ++terminated; }), SettingsError);
    EXPECT_EQ(terminated, 0);
}

TEST_F(UpdateCloserRun, WritesTheVersionWhenMissingAndChoosesTheIdleTexts)
{
    SettingsStore settings(settingsPath());
    settings.writeInteger("nyelv", 3);
    // No terminate callback is passed, because bash is no main program. verzio is missing and gets
    // written as 0, and verzio 0 with nyelv 3 gives one empty balloon.
    const auto out = UpdateCloser::run(settings, {{100, "bash", {}}}, {});
    EXPECT_FALSE(out.found);
    EXPECT_EQ(settings.readInteger("verzio"), 0);
    ASSERT_EQ(out.balloons.size(), 1);
    EXPECT_EQ(out.balloons.first(), (Balloon{}));
}

TEST_F(UpdateCloserRun, EveryProgramEndsOnceAndEachNotificationShowsOnce)
{
    struct Case {
        int nyelv;
        QList<Balloon> balloons;
    };
    const Balloon serbian{" Ažuriranje hardverskog programa. Aplikacija se zatvara!", "Update...."};
    // nyelv 1 leaves the title of the Serbian match in place for the Hungarian one: the same notification
    const Case cases[] = {
        {0, {serbian, {" Daverev program frissítése. Az alkalmazás bezáródik!", "Frissítés...."}}},
        {1, {serbian}},
    };
    for (const Case& c : cases) {
        // The cases reuse one settings path, and the writes below overwrite whatever the earlier
        // case left there.
        SettingsStore settings(settingsPath());
        settings.writeInteger("nyelv", c.nyelv);
        settings.writeInteger("verzio", 2);
        QStringList terminated;
        // two copies of the Serbian edition: the first entry ends both, the second is not met again
        const QList<ProcessTable::Entry> procs{
            {10, "rozor.exe", {}}, {11, "bash", {}}, {12, "Rozor.exe", {}}, {13, "Daverev.exe", {}}};
        // Only "rozor.exe" and "Daverev.exe" are handed to the callback. The second Rozor entry is
        // skipped because ending by name already covered it.
        const auto out = UpdateCloser::run(settings, procs, [&](const QString& n) { terminated << n; });
        EXPECT_TRUE(out.found);
        EXPECT_EQ(terminated, (QStringList{"rozor.exe", "Daverev.exe"})) << c.nyelv;
        // With nyelv 1 the Daverev match keeps the Serbian title and produces the same balloon, so
        // only one balloon is listed.
        EXPECT_EQ(out.balloons, c.balloons) << c.nyelv;
    }
}

TEST_F(UpdateCloserRun, FindsAndEndsARunningMainProgram)
{
    // A stand-in main program under an edition name: a copy of sleep that ignores nothing.
    const QString exe = dir.filePath("Rozor.exe");
    // Copying /bin/sleep gives a real process that runs under the edition name "Rozor.exe".
    ASSERT_TRUE(QFile::copy("/bin/sleep", exe));
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qint64 pid = 0;
    // The argument 60 keeps it alive long enough to be found and ended, and startDetached reports
    // its pid.
    ASSERT_TRUE(QProcess::startDetached(exe, {"60"}, dir.path(), &pid));
    ASSERT_GT(pid, 0);

    QList<ProcessTable::Entry> mine;
    // Polls the process table up to 50 times, 20 ms apart, until an entry with this pid and name
    // appears.
    for (int tries = 0; tries < 50 && mine.isEmpty(); ++tries) {
        for (const ProcessTable::Entry& e : ProcessTable::snapshot())
            if (e.pid == pid && e.name == "Rozor.exe")
                mine << e;
        if (mine.isEmpty())
            QThread::msleep(20);
    }
    ASSERT_EQ(mine.size(), 1) << "the started program is in the process list";

    SettingsStore settings(settingsPath());
    settings.writeInteger("nyelv", 0);
    // The callback ends the program by name through ProcessTable, and isRunning then checks the
    // pid itself.
    const auto out = UpdateCloser::run(settings, mine, [](const QString& name) { ProcessTable::terminate(name, 2000); });
    EXPECT_TRUE(out.found);
    EXPECT_FALSE(ProcessTable::isRunning(pid));
}

} // namespace
