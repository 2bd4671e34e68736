/*
 * GUI tests for the maintenance windows: password entry and change dialogs, the maintenance dialog
 * and its tabs, the part-group query dialog and the sort-number window. Each window is built over
 * an AppContext that bundles the fixture's engine, data manager, scripted messages and a settings
 * file in the temporary folder. Widgets are found by object name. They are driven by clicks, set
 * text and signals emitted by hand, and the results are checked both on the widgets and on the
 * views behind them. The callable hooks refreshProfile and printPartialSummary are given lambdas,
 * so a test can see whether they ran or make them throw.
 */
#include "masterdata/accesspassword.h"
#include "common/appcontext.h"
#include "tests/app/masterdata/masterdatatestbase.h"
#include "masterdata/passwordchangedialog.h"
#include "common/settingsstore.h"
#include "masterdata/sortnumbersdialog.h"
#include "masterdata/partgroupquerydialog.h"
#include "masterdata/passworddialog.h"
#include "masterdata/maintenancedialog.h"

#include <QApplication>
#include <QDialog>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace dv;

namespace {

// Widgets need a QApplication. One is made only if none exists, and it lives for the rest of the
// process.
void ensureApplication()
{
    if (QApplication::instance())
        return;
    // QApplication keeps using argc and argv, so they are static to outlive it.
    static int argc = 1;
    static char name[] = "masterdata_windows_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

class MasterDataWindows : public MasterDataTest {
protected:
    void SetUp() override
    {
        ensureApplication();
        MasterDataTest::SetUp();
        // The settings file lives in the fixture's temporary folder. ctx holds it by reference and
        // is declared after it, so ctx is destroyed first.
        settings = std::make_unique<SettingsStore>(dir.filePath("kelvar.ini"));
        ctx = std::make_unique<AppContext>(AppContext{engine, *dm, messages, *settings, Paths{}});
    }
    template <typename T>
    T* child(QWidget& w, const char* name)
    {
        // A widget missing by name is reported with that name as a test failure.
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AppContext> ctx;
};

TEST_F(MasterDataWindows, PasswordDialogLetsOnlyTheExactPasswordIn)
{
    PasswordDialog dlg(*ctx, 1);
    auto* box = child<QLineEdit>(dlg, "Password");
    auto* ok = child<QPushButton>(dlg, "OKBtn");
    // The box accepts at most 10 characters and hides what is typed.
    EXPECT_EQ(box->maxLength(), 10);
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    dlg.show();
    box->setText(AccessPassword::defaultPassword().toUpper());
    ok->click();
    EXPECT_EQ(messages.last(), QStringLiteral("A jelszó híbás!"));
    // A wrong password shows the error and leaves the dialog open; the exact one accepts it.
    EXPECT_TRUE(dlg.isVisible());
    box->setText(AccessPassword::defaultPassword());
    ok->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The tag passed to the constructor comes back unchanged.
    EXPECT_EQ(dlg.tag(), 1);
}

TEST_F(MasterDataWindows, PasswordChangeNeedsTheOldOneAndTwoEqualNewOnes)
{
    PasswordChangeDialog dlg(*ctx);
    auto* ok = child<QPushButton>(dlg, "OKBtn");
    struct Case {
        QString old, fresh, repeat, message;
    };
    // Three refusals are tested: a wrong old password, two different new ones, and an empty new
    // pair.
    const QList<Case> refused{{"xyz", "Uj1", "Uj1", "A jelszó híbás!"},
                              {AccessPassword::defaultPassword(), "Uj1", "Uj2", "A két új jelszó nem egyezik!"},
                              {AccessPassword::defaultPassword(), "", "", "A két új jelszó nem egyezik!"}};
    for (const Case& c : refused) {
        child<QLineEdit>(dlg, "OldPassword")->setText(c.old);
        child<QLineEdit>(dlg, "NewPassword")->setText(c.fresh);
        child<QLineEdit>(dlg, "RepeatPassword")->setText(c.repeat);
        ok->click();
        EXPECT_EQ(messages.last(), c.message);
        // After each refusal the stored password is still the default.
        EXPECT_TRUE(AccessPassword(*settings).matches(AccessPassword::defaultPassword()));
    }
    // The old-password box still holds the default from the last refused case, so only the new
    // pair is set.
    child<QLineEdit>(dlg, "NewPassword")->setText("Uj1");
    child<QLineEdit>(dlg, "RepeatPassword")->setText("Uj1");
    ok->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(AccessPassword(*settings).matches("Uj1"));
}

TEST_F(MasterDataWindows, MaintenanceShowsTheChosenSetAndBreaksAGroup)
{
    addSetRow(2212, "0000008");
    addSetRow(12, "0000002");
    View& tar = open("Tbltarol");
    tar.edit();
    tar.setValue("Kod", 12);
    tar.post();
    for (const char* bsnr : {"ZZ00001", "ZZ00002", "ZZ00003"})
        addRow("Tblarlista", {{"BSNR", bsnr}, {"BSNR2", bsnr}, {"Grupp", 77}});
    addRow("modul", {{"Modulkod", "9900001"}, {"BSNR", "ZZ00002"}});

    MaintenanceDialog dlg(*ctx);
    bool refreshed = false;
    // The hook throws so the test can check that closing reports the profile error and still
    // finishes its other steps.
    dlg.refreshProfile = [&] {
        refreshed = true;
        throw DataError("no profile");
    };
    dlg.show();
    auto* tabs = child<QTabWidget>(dlg, "PageControl1");
    ASSERT_EQ(tabs->count(), 6);
    EXPECT_EQ(tabs->tabText(5), QStringLiteral("Profil"));
    tabs->setCurrentIndex(1);
    auto* grid = child<QTableView>(dlg, "DBGridGarnitura");
    // With type 12 stored, the set grid first shows only set 12's row.
    EXPECT_EQ(grid->model()->rowCount(), 1);
    child<QComboBox>(dlg, "cmbpant")->setCurrentIndex(2);
    child<QComboBox>(dlg, "cmbanyag")->setCurrentIndex(2);
    // Choosing hinge side 2 and material 2 switches the grid to set 2212, its only row.
    EXPECT_EQ(dlg.rules().currentSetCode(), 2212);
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 0).data().toInt(), 2212);

    // the size-kind and gear boxes write what their entries stand for
    auto* sizeKind = child<QComboBox>(dlg, "Cmbm_fugg");
    auto* gear = child<QComboBox>(dlg, "cmbgetriebe");
    View& sets = open("Tblgarnitur");
    const int afVsu = sizeKind->findText("AF VSU");
    sizeKind->setCurrentIndex(afVsu);
    // Emitting the signals acts as a user choice. After posting, the stored values are 13 for AF
    // VSU and 11 for the gear text.
    emit sizeKind->activated(afVsu);
    emit gear->textActivated("11  3/16-7");
    sets.post();
    EXPECT_EQ(sets.value("Meretkod").toInt(), 13);
    EXPECT_EQ(sets.value("Getriebe").toInt(), 11);
    messages.clear();
    // A gear text without two leading digits shows a message and leaves the stored 11 unchanged.
    emit gear->textActivated("x1  hibás");
    EXPECT_FALSE(messages.shown().isEmpty());
    EXPECT_EQ(sets.value("Getriebe").toInt(), 11);
    // a row outside the list shows an empty size kind and the bare gear digits
    sets.edit();
    sets.setValue("Meretkod", 21);
    sets.setValue("Getriebe", 3);
    sets.post();
    // Meretkod 21 has no entry, so nothing is selected; gear 3 has no entry, so only its digits
    // show.
    EXPECT_EQ(sizeKind->currentIndex(), -1);
    EXPECT_EQ(gear->currentText(), QStringLiteral("03"));

    tabs->setCurrentIndex(3);
    // Filtering group 77 shows its three parts and the record count.
    child<QLineEdit>(dlg, "EdPG")->setText("77");
    child<QCheckBox>(dlg, "CheckBoxPG")->setChecked(true);
    EXPECT_EQ(child<QTableView>(dlg, "DBGridArlista")->model()->rowCount(), 3);
    EXPECT_EQ(dlg.findChild<QLabel*>("StatusPanel2")->text(), QStringLiteral("  Record szám: 3"));
    messages.clear();
    // ZZ00002 is used by a module row, so the break deletes two parts, reports that count,
    // unchecks the group filter and removes it from the view.
    child<QPushButton>(dlg, "BtnTores")->click();
    EXPECT_EQ(messages.last(), QStringLiteral("2 record törölve!"));
    EXPECT_FALSE(child<QCheckBox>(dlg, "CheckBoxPG")->isChecked());
    EXPECT_FALSE(open("Tblarlista").filtered());

    // Closing runs refreshProfile, reports its failure, drops the set filter and writes the arlat
    // setting.
    dlg.reject();
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(messages.last(), QStringLiteral("Hiba a profil betöltésnél!!"));
    EXPECT_FALSE(open("Tblgarnitur").filtered());
    EXPECT_TRUE(settings->exists("arlat"));
}

// The row boxes of the module tab show the row the module grid stands on from the start, not only
// after the first move.
TEST_F(MasterDataWindows, ModuleRowBoxesShowTheCurrentRowWhenOpened)
{
    addRow("Tblarlista", {{"BSNR", "ZZ00002"}, {"BSNR2", "ZZ00002"}, {"Grupp", 77}});
    addRow("modul", {{"Modulkod", "9900001"}, {"BSNR", "ZZ00002"}, {"Min", 300}, {"Max", 900}});
    View& tar = open("Tbltarol");
    tar.edit();
    // Storing this module code makes Tblmodulkarb hold the module's row before the dialog opens.
    tar.setValue("Modulkod", "9900001");
    tar.post();
    ASSERT_GT(open("Tblmodulkarb").recordCount(), 0);

    MaintenanceDialog dlg(*ctx);
    dlg.refreshProfile = [] {};
    dlg.show();
    child<QTabWidget>(dlg, "PageControl1")->setCurrentWidget(child<QWidget>(dlg, "tsModul"));
    EXPECT_EQ(child<QLineEdit>(dlg, "DBEBSNR")->text(), QStringLiteral("ZZ00002"));
    EXPECT_EQ(child<QLineEdit>(dlg, "DBEMin")->text(), QStringLiteral("300"));
    dlg.reject();
}

// The parts grid and the price list's cursor follow each other from the first showing of the parts tab on,
// also when the cursor moved while another tab was shown: the grid starts on that row.
TEST_F(MasterDataWindows, PartsGridStartsOnTheCursorMovedBeforeItsTabWasShown)
{
    MaintenanceDialog dlg(*ctx);
    dlg.refreshProfile = [] {};
    dlg.show();
    View& parts = open("Tblarlista");
    ASSERT_GT(parts.recordCount(), 2);
    // The cursor moves while another tab is shown; the parts grid must start on that last row.
    parts.last();
    child<QTabWidget>(dlg, "PageControl1")->setCurrentWidget(child<QWidget>(dlg, "tsTorzsadat"));
    auto* grid = child<QTableView>(dlg, "DBGridArlista");
    ASSERT_NE(grid->model(), nullptr);
    EXPECT_EQ(grid->model()->rowCount(), parts.recordCount());
    EXPECT_EQ(grid->currentIndex().row(), parts.recordCount() - 1);
    grid->setCurrentIndex(grid->model()->index(1, 0));
    // Grid row 1 is the second row, and recNo counts from 1, so it reads 2.
    EXPECT_EQ(parts.recNo(), 2);
    parts.first();
    EXPECT_EQ(grid->currentIndex().row(), 0);
    dlg.reject();
}

// The tabs other than the first are made when first shown: a grid there starts on the row its view moved
// to before, follows it afterwards, and the entry boxes of such a tab and of a window opened over the
// dialog wear the dialog's colour.
TEST_F(MasterDataWindows, TabsMadeWhenFirstShownKeepTheCursorAndTheColours)
{
    const QColor box(187, 204, 217);
    // Samples the centre pixel of the rendered widget; the search box is empty, so that pixel is
    // the box background.
    auto colourOf = [](QWidget* w) { return QColor(w->grab().toImage().pixel(w->width() / 2, w->height() / 2)); };
    MaintenanceDialog dlg(*ctx);
    dlg.refreshProfile = [] {};
    dlg.show();
    View& names = open("Tblmodulnev");
    ASSERT_GT(names.recordCount(), 2);
    // As with the parts grid, the cursor moves before the tab exists, and the grid must start on
    // it.
    names.last();
    auto* tabs = child<QTabWidget>(dlg, "PageControl1");
    tabs->setCurrentWidget(child<QWidget>(dlg, "tsModulnev"));
    auto* grid = child<QTableView>(dlg, "DBGridModulnev");
    ASSERT_NE(grid->model(), nullptr);
    EXPECT_EQ(grid->model()->rowCount(), names.recordCount());
    EXPECT_EQ(grid->currentIndex().row(), names.recordCount() - 1);
    grid->setCurrentIndex(grid->model()->index(1, 0));
    EXPECT_EQ(names.recNo(), 2);

    tabs->setCurrentWidget(child<QWidget>(dlg, "tsModul"));
    QApplication::processEvents();
    auto* search = child<QLineEdit>(dlg, "EdModulKereses");
    ASSERT_TRUE(search->text().isEmpty());
    EXPECT_EQ(colourOf(search), box);
    // A dialog opened over the maintenance dialog holds a fresh line edit, which must get the same
    // box colour.
    QDialog over(&dlg);
    auto* edit = new QLineEdit(&over);
    over.show();
    QApplication::processEvents();
    EXPECT_EQ(colourOf(edit), box);
    over.close();
    dlg.reject();
}

// At the dialog's fixed size every label, entry box, check box and button of every tab gets at least the room
// its text needs: nothing is drawn over a neighbour or cut.
TEST_F(MasterDataWindows, MaintenanceControlsShowTheirTextWhole)
{
    MaintenanceDialog dlg(*ctx);
    dlg.refreshProfile = [] {};
    dlg.show();
    auto* tabs = child<QTabWidget>(dlg, "PageControl1");
    for (int t = 0; t < tabs->count() - 1; ++t) { // the "Profil" page is the profile window's
        tabs->setCurrentIndex(t);
        QApplication::processEvents();
        for (QWidget* w : tabs->widget(t)->findChildren<QWidget*>()) {
            // Skips hidden widgets, the line edit inside a combo box, and everything that is not a
            // label, button or line edit.
            if (!w->isVisible() || qobject_cast<QComboBox*>(w->parentWidget()) || // a combo box's own edit
                (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w)))
                continue;
            // minimumSizeHint stands for the room the text needs. The failure text names the tab,
            // the class, the object name, the text and the parent so the widget can be found.
            const QSize need = w->minimumSizeHint();
            const std::string what = tabs->tabText(t).toStdString() + " " + w->metaObject()->className() + " " +
                                     w->objectName().toStdString() + " \"" + w->property("text").toString().toStdString() +
                                     "\" in " + w->parentWidget()->metaObject()->className();
            EXPECT_GE(w->width(), need.width()) << what;
            EXPECT_GE(w->height(), need.height()) << what;
        }
    }
    dlg.reject();
}

TEST_F(MasterDataWindows, GroupQuerySelectsAndPrintsOnlyAfterYes)
{
    PartGroupQueryDialog dlg(*ctx);
    int printed = 0;
    dlg.printPartialSummary = [&](bool) { ++printed; };
    // Builds one condition from combo indices and the value 12; every selected row must hold 12 in
    // column 5.
    child<QComboBox>(dlg, "cmbfield1")->setCurrentIndex(6);
    child<QComboBox>(dlg, "cmbop1")->setCurrentIndex(1);
    child<QLineEdit>(dlg, "edvalue1")->setText("12");
    child<QComboBox>(dlg, "cmblogic1")->setCurrentIndex(0);
    child<QPushButton>(dlg, "BtnSelect")->click();
    auto* grid = child<QTableView>(dlg, "DBGrid1");
    const int rows = grid->model()->rowCount();
    EXPECT_GT(rows, 0);
    for (int r = 0; r < rows; ++r)
        EXPECT_EQ(grid->model()->index(r, 5).data().toInt(), 12);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("BSNR"));
    // every column shows its title and its values whole: the part number is never cut to "1801..."
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        // Each column must be at least as wide as both its content and its header need.
        EXPECT_GE(grid->columnWidth(c), static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(c)) << c;
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << c;
    }

    // A row is left in the partial-summary table to show that a refusal keeps it.
    addRow("Tblreszossz", {{"BSNR", "KEEP001"}, {"Darab", 3}});
    messages.answer(false);
    child<QPushButton>(dlg, "BtnPrint")->click();
    EXPECT_EQ(messages.last(), QStringLiteral("A részösszesitő tába törölhető?"));
    EXPECT_EQ(printed, 0);
    EXPECT_TRUE(open("Tblreszossz").locate("BSNR", "KEEP001"));
    // After the refusal, printing is disabled until the next selection, which the second click of
    // Select does.
    EXPECT_FALSE(child<QPushButton>(dlg, "BtnPrint")->isEnabled());

    child<QPushButton>(dlg, "BtnSelect")->click();
    messages.answer(true);
    child<QPushButton>(dlg, "BtnPrint")->click();
    EXPECT_EQ(printed, 1);
    View& partial = open("Tblreszossz");
    partial.refresh();
    // Answering yes clears the table, fills it with one row per selected part and prints once.
    EXPECT_EQ(partial.recordCount(), rows);
}

TEST_F(MasterDataWindows, SortNumberWindowRenumbersAndRefusesEmptyBoxes)
{
    SortNumbersDialog dlg(*ctx);
    auto* start = child<QLineEdit>(dlg, "Edit1");
    auto* step = child<QLineEdit>(dlg, "Edit2");
    View& t = open("tbltipus");
    t.first();
    const int code = t.value("Tipuskod").toInt();
    start->setText("");
    child<QPushButton>(dlg, "BitBtn1")->click();
    // An empty start box is refused with a message.
    EXPECT_FALSE(messages.shown().isEmpty());
    start->setText("10");
    step->setText("0");
    child<QPushButton>(dlg, "BitBtn1")->click();
    ASSERT_TRUE(t.locate("Tipuskod", code));
    // Start 10 with step 0 gives the first type sort number 10, and the dialog closes as accepted.
    EXPECT_EQ(t.value("Sorsz").toInt(), 10);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

} // namespace
