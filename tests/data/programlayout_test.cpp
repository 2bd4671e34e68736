#include "data/programlayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dv;

namespace {

void makeFile(const QString& path, bool executable)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

class ProgramLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
    }
    QTemporaryDir dir;
    QString root;
};

} // namespace

// One installation tree: every program in bin, the shared data in share/daverev; the prefix does not matter.
TEST_F(ProgramLayoutTest, AnInstallationFindsItsProgramsAndDataUnderAnyPrefix)
{
    for (const QString prefix : {"/usr", "/opt/daverev", "/home/kati/.local"}) {
        const QString p = root + prefix;
        for (const char* name : {"daverev", "daverev-cli", "Dirsel_S", "atiras", "bezar"})
            makeFile(p + "/bin/" + name, true);
        makeFile(p + "/share/daverev/demo/arlista.csv", false);
        // a build tree elsewhere is never looked into by an installed program
        const ProgramLayout layout(p + "/bin", root + "/build", {{"Dirsel_S", root + "/build/tools/Dirsel_S"}});
        EXPECT_FALSE(layout.runsFromBuildTree());
        EXPECT_EQ(layout.program("Dirsel_S"), p + "/bin/Dirsel_S");
        EXPECT_EQ(layout.program("bezar"), p + "/bin/bezar");
        EXPECT_EQ(layout.dataDir(), p + "/share/daverev");
        EXPECT_EQ(layout.dataFile("demo/arlista.csv"), p + "/share/daverev/demo/arlista.csv");
        EXPECT_EQ(layout.dataFile("demo/tipus.csv"), QString());
    }
}

TEST_F(ProgramLayoutTest, MissingOrNotExecutableProgramsAreNotFound)
{
    makeFile(root + "/bin/daverev", true);
    makeFile(root + "/bin/Dirsel_S", false);
    makeFile(root + "/build/tools/Dirsel_S", true);
    const ProgramLayout layout(root + "/bin", root + "/build", {{"Dirsel_S", root + "/build/tools/Dirsel_S"}});
    EXPECT_EQ(layout.program("Dirsel_S"), QString());
    EXPECT_EQ(layout.program("atiras"), QString());
    EXPECT_EQ(layout.installedProgram("atiras"), root + "/bin/atiras");
    EXPECT_EQ(layout.dataDir(), QString());
    EXPECT_EQ(ProgramLayout({}, {}, {}).program("daverev"), QString());
}

// Started from its build folder, a program finds the others in theirs; a copy beside it comes first.
TEST_F(ProgramLayoutTest, TheBuildTreeFindsTheProgramsInTheirBuildFolders)
{
    makeFile(root + "/build/app/shell/daverev", true);
    makeFile(root + "/build/tools/dirsel/Dirsel_S", true);
    const QMap<QString, QString> built{{"daverev", root + "/build/app/shell/daverev"},
                                       {"Dirsel_S", root + "/build/tools/dirsel/Dirsel_S"},
                                       {"bezar", root + "/build/tools/bezar/bezar"}};
    const ProgramLayout fromMain(root + "/build/app/shell", root + "/build", built);
    EXPECT_TRUE(fromMain.runsFromBuildTree());
    EXPECT_EQ(fromMain.program("Dirsel_S"), root + "/build/tools/dirsel/Dirsel_S");
    EXPECT_EQ(fromMain.program("bezar"), QString()); // not built
    const ProgramLayout fromDirsel(root + "/build/tools/dirsel/", root + "/build/", built);
    EXPECT_EQ(fromDirsel.program("daverev"), root + "/build/app/shell/daverev");
    makeFile(root + "/build/tools/dirsel/daverev", true);
    EXPECT_EQ(fromDirsel.program("daverev"), root + "/build/tools/dirsel/daverev");
    // a folder that only starts like the build tree's name is not inside it
    EXPECT_FALSE(ProgramLayout(root + "/build2/bin", root + "/build", built).runsFromBuildTree());
}

// This test program lies in the build tree: the real lookup finds the companions this build made.
TEST(ProgramLayoutCurrent, FindsTheCompanionsOfThisBuildTree)
{
    EXPECT_EQ(ProgramLayout::current().program("Dirsel_S"), QString()); // no application object yet
    static int argc = 1;
    static char name[] = "dv_programlayout_test";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const ProgramLayout layout = ProgramLayout::current();
    EXPECT_TRUE(layout.runsFromBuildTree());
    for (const char* program : {"daverev", "Dirsel_S", "bezar"}) {
        const QString path = layout.program(program);
        EXPECT_TRUE(path.startsWith(QStringLiteral(DV_BINARY_DIR) + "/")) << program << ": " << path.toStdString();
        EXPECT_EQ(QFileInfo(path).fileName(), QString(program));
    }
    EXPECT_EQ(layout.dataDir(), QString());
}
