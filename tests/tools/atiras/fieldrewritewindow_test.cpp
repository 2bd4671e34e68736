/*
 * Drives FieldRewriteWindow through its widgets, looked up by object name, against a three-row
 * table in a temporary folder. ScriptedMessages records what the window would show, so the tests
 * check the reported counts and errors alongside the data. One QApplication is created for the
 * whole suite, because widgets cannot exist without one.
 */
#include "data/engine/engine.h"
#include "tools/atiras/fieldrewriter.h"
#include "data/messages.h"
#include "data/engine/tablefile.h"
#include "tools/atiras/fieldrewritewindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace dv;

namespace {

class FieldRewriteWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps referring to argc and argv, so they are static and outlive it. The
        // instance is created only once and never deleted.
        static int argc = 1;
        static char name[] = "dv_atiras_ui_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TableDef def;
        def.fileName = "szinnev.db";
        def.fields = {intField("Szinkod"), textField("Nev", 20)};
        def.indexes = {IndexDef{"", {"Szinkod"}, true}};
        engine.createTableAt(dir.path(), def);
        auto t = engine.tableAt(file());
        // Two rows hold upper-case "FEHER" and one holds lower-case "feher", so the upper-cased
        // find matches exactly two rows.
        for (const QVariantList& row : QList<QVariantList>{{1, "FEHER"}, {2, "feher"}, {3, "FEHER"}})
            t->exec("INSERT INTO " + t->qualifiedName() + " VALUES (?, ?)", row);
    }
    QString file() const { return QDir(dir.path()).filePath("szinnev.db"); }
    QStringList names()
    {
        QStringList out;
        auto t = engine.tableAt(file());
        t->exec("SELECT Nev FROM " + t->qualifiedName() + " ORDER BY Szinkod", {}, [&](sqlite3_stmt* st) {
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            return true;
        });
        return out;
    }

    QTemporaryDir dir;
    Engine engine;
    ScriptedMessages messages;
};

TEST_F(FieldRewriteWindowTest, CountsThenReplacesTheValueOfTheChosenField)
{
    FieldRewriter rewriter(engine);
    FieldRewriteWindow form(rewriter, messages);
    EXPECT_EQ(form.windowTitle(), "Átírás");
    form.setFolder(dir.path());

    auto* files = form.findChild<QListWidget*>("FileListBox1");
    ASSERT_EQ(files->count(), 1);
    // The click slot is called directly with the single listed file, which opens the table and
    // fills ListBox1.
    form.FileListBox1Click(files->item(0));
    auto* fields = form.findChild<QListWidget*>("ListBox1");
    ASSERT_EQ(fields->count(), 2);
    // Emitting itemClicked on the second field, Nev, copies its name into Edit3 through the
    // window's connection.
    emit fields->itemClicked(fields->item(1));
    EXPECT_EQ(form.findChild<QLineEdit*>("Edit3")->text(), "Nev");

    auto* find = form.findChild<QLineEdit*>("Edit1");
    find->setText("feher");
    // The editingFinished handler upper-cases the find box, as it would when the user leaves it.
    emit find->editingFinished(); // leaving the box
    EXPECT_EQ(find->text(), "FEHER");
    form.findChild<QLineEdit*>("Edit2")->setText("Fehér");

    auto* csere = form.findChild<QPushButton*>("csere");
    // The check box starts checked, so the first press only counts: the message is "2" and the
    // names stay as they were.
    ASSERT_TRUE(form.findChild<QCheckBox*>("CheckBox1")->isChecked());
    csere->click();
    EXPECT_EQ(messages.last(), "2");
    EXPECT_EQ(names(), (QStringList{"FEHER", "feher", "FEHER"}));

    form.findChild<QCheckBox*>("CheckBox1")->setChecked(false);
    csere->click();
    EXPECT_EQ(messages.last(), "2");
    // Once the box is unchecked the same press rewrites both upper-case rows, and the lower-case
    // row stays untouched.
    EXPECT_EQ(names(), (QStringList{"Fehér", "feher", "Fehér"}));
}

TEST_F(FieldRewriteWindowTest, AnUnknownFieldShowsTheEngineMessage)
{
    FieldRewriter rewriter(engine);
    FieldRewriteWindow form(rewriter, messages);
    form.setFolder(dir.path());
    form.FileListBox1Click(form.findChild<QListWidget*>("FileListBox1")->item(0));
    // A field name typed into Edit3 need not be one of the listed fields. run throws DataError,
    // and cserClick passes that error's text to messages.
    form.findChild<QLineEdit*>("Edit3")->setText("Nincs");
    form.findChild<QPushButton*>("csere")->click();
    EXPECT_EQ(messages.last(), "Field 'Nincs' not found");
    EXPECT_EQ(names(), (QStringList{"FEHER", "feher", "FEHER"}));
}

} // namespace
