// The notes window: memo file, head and the cancel mark.
#include "common/appcontext.h"
#include "data/datamodule.h"
#include "data/engine/engine.h"
#include "data/installer.h"
#include "conditions/memofile.h"
#include "data/messages.h"
#include "conditions/notesdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dv {
namespace {

// load gives no value while nothing was saved; a save and load keep the lines in order, including
// the trailing empty line.
TEST(MemoFile, RoundTripAndUnreadableFile)
{
    QTemporaryDir dir;
    MemoFile file(dir.path());
    EXPECT_FALSE(file.load().has_value());
    ASSERT_TRUE(file.save({"prvi red", "drugi red", ""}));
    EXPECT_EQ(file.load(), QStringList({"prvi red", "drugi red", ""}));
    // The "missing" subfolder does not exist, so save returns false instead of creating it.
    EXPECT_FALSE(MemoFile(dir.filePath("missing")).save({"x"}));
}

class NotesWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own installed database in a temporary folder. The engine is pointed
        // at it, the data module is opened, and everything is bundled into the AppContext the
        // dialog is built on.
        ASSERT_TRUE(Installer::install(dir.path()));
        locations = Locations::forProgramFolder(dir.path());
        locations.applyTo(engine);
        dm = std::make_unique<DataModule>(engine, messages);
        dm->openAtCreation();
        ctx = std::make_unique<AppContext>(AppContext{engine, *dm, messages, settings, locations.paths()});
        window = std::make_unique<NotesDialog>(*ctx);
    }
    // Declaration order matters here: dir is built before settings, which takes its path, and the
    // dialog, context and data module are destroyed before the engine they use.
    QTemporaryDir dir;
    Locations locations;
    Engine engine;
    ScriptedMessages messages;
    SettingsStore settings{dir.filePath("settings.ini")};
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<NotesDialog> window;
};

TEST_F(NotesWindow, OkGivesTheHeadCancelSetsTheMark)
{
    window->setCustomer("Kovacs");
    window->setOrderNumber("R-12");
    // run stands in for the modal loop: this one checks the first radio button and accepts without
    // blocking.
    window->run = [](NotesDialog& w) {
        w.findChild<QRadioButton*>()->setChecked(true); // "Ponuda"
        return int(QDialog::Accepted);
    };
    // ask gives a head only on Accepted, filled from the fields set above and the chosen title.
    const auto head = window->ask();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->customer, "Kovacs");
    EXPECT_EQ(head->orderNumber, "R-12");
    EXPECT_EQ(head->title, "Ponuda");
    EXPECT_FALSE(window->cancelled());

    // On Rejected ask gives no head and sets the cancel mark, which stays until resetCancel.
    window->run = [](NotesDialog&) { return int(QDialog::Rejected); };
    EXPECT_FALSE(window->ask());
    EXPECT_TRUE(window->cancelled());
    window->resetCancel();
    EXPECT_FALSE(window->cancelled());
}

TEST_F(NotesWindow, MemoComesBackFromTheFileUnlessRemembered)
{
    auto* memo = window->findChild<QPlainTextEdit*>("Memo");
    window->run = [](NotesDialog&) { return int(QDialog::Accepted); };
    // The first text is saved to the memo file; the second is only in the editor. ask reloads the
    // file, so the unsaved edit is lost.
    memo->setPlainText("zapamceno");
    window->saveMemo();
    memo->setPlainText("nije zapamceno");
    const auto head = window->ask(); // activation reloads the file
    ASSERT_TRUE(head);
    EXPECT_EQ(head->memo, QStringList{"zapamceno"});
}

TEST_F(NotesWindow, ChosenCustomerFillsTheName)
{
    {
        // The customer row is inserted and committed in its own scope, so the transaction is
        // closed before the dialog's activation reads the table.
        Transaction tx(engine, {{"diploma", "vevo.db"}});
        tx.exec(QStringLiteral("INSERT INTO %1 (Vevokod, Vevonev) VALUES ('K1', 'Stolarija Novak')")
                    .arg(tx.name("diploma", "vevo.db")));
        tx.commit();
    }
    window->activate();
    auto* list = window->findChild<QComboBox*>("DBLookupComboBox1");
    const int index = list->findText("Stolarija Novak");
    ASSERT_GE(index, 0);
    EXPECT_EQ(list->itemData(index).toString(), "K1");
    // Emitting activated stands in for the user's pick; the slot copies the shown name into
    // head().customer.
    emit list->activated(index);
    EXPECT_EQ(window->head().customer, "Stolarija Novak");
}

} // namespace
} // namespace dv

int main(int argc, char** argv)
{
    // The offscreen platform lets widgets be created without a display; it must be set before
    // QApplication is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
