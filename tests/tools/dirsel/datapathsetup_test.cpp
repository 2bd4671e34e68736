/*
 * Tests DataPathSetup's choice of data folder by list index. A choice is accepted only when the
 * folder exists and holds a price list, and a choice outside the list throws. The test also checks
 * that the choice and folder lists line up and that the note survives between instances.
 * XDG_CONFIG_HOME points at a temporary folder, so Locations saves and loads a private
 * configuration.
 */
#include "tools/dirsel/datapathsetup.h"
#include "data/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace dv;

namespace {

// A program folder with adatok and adat20 holding a price list, adat10 without one, no adat30; the
// locations point at adatok. The configuration lives in a private XDG folder.
class DataPathSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid() && program.isValid());
        // The variable must be set before the first save, or Locations would write to the real
        // configuration folder.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        QDir p(program.path());
        for (const char* folder : {"adatok", "adat10", "adat20"})
            ASSERT_TRUE(p.mkdir(QLatin1String(folder)));
        touch(p.filePath("adatok/arlista.db"));
        touch(p.filePath("adat20/Arlista.DB")); // names are compared without case
        Locations::forProgramFolder(program.path()).save();
    }
    // Creates an empty file. Only the file's presence is checked, not its content.
    static void touch(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Reads back the saved Locations, so each check sees what choose actually stored.
    static QString diploma()
    {
        Locations l;
        EXPECT_TRUE(l.load());
        return l.diploma;
    }

    QTemporaryDir config;
    QTemporaryDir program;
};

TEST_F(DataPathSetupTest, SwitchesToAFolderWithAPriceListAndBack)
{
    EXPECT_TRUE(DataPathSetup::choose(2)); // "Adat20"
    EXPECT_EQ(diploma(), program.path() + "/adat20");
    Locations l;
    ASSERT_TRUE(l.load());
    EXPECT_EQ(l.paths().dataName, "adat20");
    EXPECT_EQ(l.paths().program, program.path() + "/");
    // currentFolder may use native separators, so they are converted before comparing.
    EXPECT_EQ(QDir::fromNativeSeparators(DataPathSetup::currentFolder()), program.path() + "/adat20");

    EXPECT_TRUE(DataPathSetup::choose(0)); // "Alap (Default)"
    EXPECT_EQ(diploma(), program.path() + "/adatok");
}

TEST_F(DataPathSetupTest, RefusesAFolderThatIsMissingOrHoldsNoPriceList)
{
    ASSERT_TRUE(DataPathSetup::choose(2));
    // Both refusals leave the earlier adat20 choice saved.
    for (int index : {3 /* adat30: missing */, 1 /* adat10: no arlista.db */}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(DataPathSetup::choose(index));
        EXPECT_EQ(diploma(), program.path() + "/adat20");
    }
    EXPECT_EQ(DataPathSetup::refusedMessage(), QStringLiteral("Ez a könyvtár nem létezik vagy nem tartalmaz adatokat!"));
}

TEST_F(DataPathSetupTest, AChoiceOutsideTheListChangesNothing)
{
    // Indexes -1 and 4 throw, so valid choices run from 0 to 3, and the saved folder stays adatok.
    EXPECT_THROW(DataPathSetup::choose(-1), std::out_of_range);
    EXPECT_THROW(DataPathSetup::choose(4), std::out_of_range);
    EXPECT_EQ(diploma(), program.path() + "/adatok");
}

TEST_F(DataPathSetupTest, ChoicesAndFoldersMatchByPosition)
{
    ASSERT_EQ(DataPathSetup::choices().size(), DataPathSetup::folders().size());
    for (int i = 0; i < DataPathSetup::folders().size(); ++i)
        EXPECT_EQ(DataPathSetup::folders().at(i).size(), 6) << "a data folder name has six characters";
}

TEST_F(DataPathSetupTest, TheNoteIsKeptBetweenRuns)
{
    DataPathSetup setup(program.path());
    // Before any note has been saved, loadNote returns "Memo1".
    EXPECT_EQ(setup.loadNote(), "Memo1");
    setup.saveNote("adat20: Kovács Kft.\nadat10: próba");
    // A fresh DataPathSetup reads the note back, newline and accented letters included, so the
    // note is kept outside the object.
    EXPECT_EQ(DataPathSetup(program.path()).loadNote(), "adat20: Kovács Kft.\nadat10: próba");
}

} // namespace
