/*
 * Tests DataPathWindow: the choices shown, the OK button that switches or refuses a data folder,
 * and the note that is saved at close. Both prepared folders hold arlista.db, and Adat30 names a
 * folder that does not exist. startMainProgram is replaced by a counter, so pressing OK starts
 * nothing real, and ScriptedMessages records the refusal message.
 */
#include "tools/dirsel/datapathsetup.h"
#include "data/messages.h"
#include "data/paths.h"
#include "tools/dirsel/datapathwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dv;

namespace {

class DataPathWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "dv_dirsel_ui_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid() && program.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        QDir p(program.path());
        // Both folders get a price list, so choosing Adat20 is accepted.
        for (const char* folder : {"adatok", "adat20"}) {
            ASSERT_TRUE(p.mkdir(QLatin1String(folder)));
            QFile f(p.filePath(QLatin1String(folder) + "/arlista.db"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        Locations::forProgramFolder(program.path()).save();
    }
    static QString diploma()
    {
        Locations l;
        // Unlike the setup test, the result of load is not checked here. A failed load shows up as
        // a wrong folder in the comparison.
        l.load();
        return l.diploma;
    }
    // Chooses `text` in ComboBox1 as the user would (typing or picking) and presses "OK".
    int pressOk(DataPathWindow& form, const QString& text)
    {
        // The counter is installed on each call, so the number returned covers only this press.
        int started = 0;
        form.startMainProgram = [&] { ++started; };
        form.findChild<QComboBox*>("ComboBox1")->setEditText(text);
        form.findChild<QPushButton*>("Button1")->click();
        return started;
    }

    QTemporaryDir config;
    QTemporaryDir program;
    ScriptedMessages messages;
};

TEST_F(DataPathWindowTest, ShowsTheChoicesAndTheCurrentFolder)
{
    DataPathSetup setup(program.path());
    DataPathWindow form(setup, messages);
    EXPECT_EQ(form.windowTitle(), "Adat elérés megadása");
    auto* combo = form.findChild<QComboBox*>("ComboBox1");
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->currentText(), "Alap (Default)");
    // There are four choices, matching the four valid indexes of DataPathSetup.
    EXPECT_EQ(combo->count(), 4);
    EXPECT_EQ(QDir::fromNativeSeparators(form.findChild<QLabel*>("Label1")->text()), program.path() + "/adatok");
    // The note box shows the default note "Memo1", because none has been saved yet.
    EXPECT_EQ(form.findChild<QPlainTextEdit*>("Memo1")->toPlainText(), "Memo1");
}

TEST_F(DataPathWindowTest, OkSwitchesOrRefusesAndAlwaysStartsTheMainProgram)
{
    DataPathSetup setup(program.path());
    {
        DataPathWindow form(setup, messages);
        EXPECT_EQ(pressOk(form, "Adat20"), 1);
        EXPECT_TRUE(messages.shown().isEmpty());
        EXPECT_EQ(diploma(), program.path() + "/adat20");
    }
    {
        DataPathWindow form(setup, messages);
        // A refused folder shows exactly the refusal message and still starts the main program
        // once.
        EXPECT_EQ(pressOk(form, "Adat30"), 1);
        EXPECT_EQ(messages.shown(), QStringList{DataPathSetup::refusedMessage()});
        EXPECT_EQ(diploma(), program.path() + "/adat20");
    }
    {
        // Typed text that names no choice changes nothing and starts nothing.
        DataPathWindow form(setup, messages);
        // Text that names no choice starts nothing and changes nothing. The same form then still
        // accepts a valid choice.
        EXPECT_EQ(pressOk(form, "adat99"), 0);
        EXPECT_EQ(diploma(), program.path() + "/adat20");
        EXPECT_EQ(pressOk(form, "Alap (Default)"), 1);
        EXPECT_EQ(diploma(), program.path() + "/adatok");
    }
}

TEST_F(DataPathWindowTest, TheNoteIsSavedAtCloseAndShownAtTheNextStart)
{
    DataPathSetup setup(program.path());
    {
        DataPathWindow form(setup, messages);
        form.findChild<QPlainTextEdit*>("Memo1")->setPlainText("adat20: próba");
        // reject closes the dialog, and closing is where the note is saved.
        form.reject();
    }
    DataPathWindow again(setup, messages);
    EXPECT_EQ(again.findChild<QPlainTextEdit*>("Memo1")->toPlainText(), "adat20: próba");
}

} // namespace
