/*
 * Drives the profile windows (sheets window, name picker, conversion dialog and profile tab)
 * through widgets found by their object names, then checks the database rows, the current profile
 * and the messages the fixture recorded. init builds a fresh ProfileFixture for each test and
 * cleanup drops it, so every test starts from the same data. Hooks such as printSheet, askSavePath
 * and woodExchange are replaced with lambdas, so no real printing or file dialog runs. The
 * fixture's messages.answer sets the reply to the next yes/no question, so it must be called
 * before the click that asks it.
 */
#include "tests/app/profiles/profilefixture.h"
#include "profiles/profilesearch.h"
#include "profiles/profiletab.h"
#include "report/reportrenderer.h"
#include "profiles/profilereport.h"
#include "profiles/profileconversiondialog.h"
#include "profiles/profilesheetswindow.h"
#include "profiles/profilenamepicker.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace dv;

namespace {

// Returns null when no push button has that object name, because findChild does. A renamed button
// therefore crashes the test at the dereference instead of failing it cleanly.
QPushButton* btn(QWidget* w, const char* name)
{
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace

class ProfileWindowsTest : public QObject {
    Q_OBJECT
private:
    // Rebuilt before each test and reset after it, so no test sees rows written by another.
    std::unique_ptr<test::ProfileFixture> f;

private slots:
    void init()
    {
        f = std::make_unique<test::ProfileFixture>();
        // A QVERIFY failing in init aborts the test before it runs against a half-built fixture.
        QVERIFY(f->ok);
    }
    void cleanup() { f.reset(); }

    // Runs buttonsFollowTheMode twice, once with editMode true and once with false.
    void buttonsFollowTheMode_data()
    {
        QTest::addColumn<bool>("editMode");
        QTest::newRow("edit") << true;
        QTest::newRow("read-only") << false;
    }
    void buttonsFollowTheMode()
    {
        QFETCH(bool, editMode);
        // Profile 4 is made current before the window exists, so the check after show() proves
        // that showing the window switches back to profile 1.
        ProfileSheets(*f->dm).setCurrentProfile(4);
        ProfileSheetsWindow w(*f->ctx);
        w.setEditMode(editMode);
        w.show();
        QCOMPARE(ProfileSheets(*f->dm).currentProfile(), 1); // activation starts on profile 1
        // These three buttons follow the mode. The two in the next loop and the profile combo stay
        // enabled in both modes.
        for (const char* name : {"BtnDodaje", "BtnTorol", "BtnKopiranje"})
            QCOMPARE(btn(&w, name)->isEnabled(), editMode);
        for (const char* name : {"BtnStampa", "BtnProfilfuggo"})
            QVERIFY(btn(&w, name)->isEnabled());
        QVERIFY(w.findChild<QComboBox*>("DBLookupComboBox1")->isEnabled());
        // "&Létrehoz" waits for a name
        QVERIFY(!btn(&w, "BtnLetrehoz")->isEnabled());
        // Typing a name enables BtnLetrehoz, but only in edit mode.
        QTest::keyClicks(w.findChild<QLineEdit*>("EProfilNeve"), "Uj");
        QCOMPARE(btn(&w, "BtnLetrehoz")->isEnabled(), editMode);
        QVERIFY(f->messages.shown().isEmpty());
        // a panel disables all seven
        btn(&w, "BtnProfilfuggo")->click();
        for (const char* name : {"BtnDodaje", "BtnTorol", "BtnKopiranje", "BtnStampa", "BtnProfilfuggo", "BtnLetrehoz"})
            QVERIFY2(!btn(&w, name)->isEnabled(), name);
        // Closing the panel with BtnKeresMegse brings back the enabling that depends on the mode.
        btn(&w, "BtnKeresMegse")->click();
        QCOMPARE(btn(&w, "BtnKopiranje")->isEnabled(), editMode);
    }

    void stampaPrintsTheShownProfile()
    {
        ProfileSheetsWindow w(*f->ctx);
        w.show();
        auto* box = w.findChild<QComboBox*>("DBLookupComboBox1");
        // The index is found by item data (profile 63), not by position. activated is emitted by
        // hand because setCurrentIndex alone never emits it in Qt, and the window reacts to
        // activated.
        box->setCurrentIndex(box->findData(63));
        emit box->activated(box->currentIndex());
        QString printedName;
        int rows = -1, pages = -1;
        const QString pdf = f->dir.filePath("adatlap.pdf");
        // Renders the report to a PDF in the temporary directory instead of printing it. Returning
        // true tells the window the print worked.
        w.printSheet = [&](const ProfileReport& report, QString* error) {
            printedName = report.profileName();
            rows = report.rows().rowCount();
            // pages is a success flag (1 if writePdf succeeded, 0 if not), not a real page count.
            pages = ReportRenderer(report.definition(), report.rows()).writePdf(pdf, error) ? 1 : 0;
            return pages == 1;
        };
        btn(&w, "BtnStampa")->click();
        // With this data, profile 63 carries this name and 20 rows.
        QCOMPARE(printedName, QString("Fa IV78 12/20"));
        QCOMPARE(rows, 20);
        QCOMPARE(pages, 1);
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY(f->messages.shown().isEmpty());
    }

    void activationReportsAShortStartSheet()
    {
        // Removing position 3 of profile 1 leaves the start sheet short. Showing the window must
        // then report it with a single "hiba" message.
        f->exec("Profil.db", "DELETE FROM %1 WHERE Ind = 1 AND Sorsz = 3");
        ProfileSheetsWindow w(*f->ctx);
        w.show();
        QCOMPARE(f->messages.shown(), QStringList{"hiba"});
    }

    void copyOntoItselfIsRefused()
    {
        ProfileSheetsWindow w(*f->ctx);
        w.setEditMode(true);
        w.show();
        // Snapshot of profile 1, used to prove that the refused copy changed nothing.
        const auto before = ProfileSheets(*f->dm).sheet(1);
        btn(&w, "BtnKopiranje")->click();
        auto* panel = w.findChild<QGroupBox*>("PanelMasolas");
        // The copy panel is visible while printing is blocked.
        QVERIFY(!panel->isHidden());
        QVERIFY(!btn(&w, "BtnStampa")->isEnabled());
        // Source and target are left at their initial, equal choice, so the copy is refused, the
        // panel closes and the sheet keeps its size.
        btn(&w, "BtnMasol")->click();
        QCOMPARE(f->messages.shown(), QStringList{"A másolandó és cél\n profil megegyezik"});
        QVERIFY(panel->isHidden());
        QCOMPARE(ProfileSheets(*f->dm).sheet(1).size(), before.size());
    }

    void copyAfterOkTakesTheSourceNumbers()
    {
        ProfileSheetsWindow w(*f->ctx);
        w.setEditMode(true);
        w.show();
        btn(&w, "BtnKopiranje")->click();
        auto* source = w.findChild<QComboBox*>("CbForras");
        auto* target = w.findChild<QComboBox*>("CbCel");
        // Copies profile 2 onto profile 5. Activating the target also switches the shown sheet, as
        // the next check proves.
        source->setCurrentIndex(source->findData(2));
        target->setCurrentIndex(target->findData(5));
        emit target->activated(target->currentIndex());
        QCOMPARE(ProfileSheets(*f->dm).currentProfile(), 5); // the sheet shows the target
        // The confirmation question is asked inside the BtnMasol click, so the "yes" must be set
        // before the click.
        f->messages.answer(true);
        btn(&w, "BtnMasol")->click();
        QCOMPARE(f->messages.shown(), QStringList{"A profil másolható?"});
        const auto two = ProfileSheets(*f->dm).sheet(2);
        const auto five = ProfileSheets(*f->dm).sheet(5);
        QCOMPARE(five.size(), two.size());
        // Position by position, profile 5 must now hold the same bsnr values as profile 2.
        for (int i = 0; i < two.size(); ++i)
            QCOMPARE(five[i].bsnr, two[i].bsnr);
    }

    void searchListsProfilesAndSaves()
    {
        ProfileSheetsWindow w(*f->ctx);
        w.show();
        const QString path = f->dir.filePath("keres.txt");
        // Saving writes to a fixed file in the temporary directory instead of asking the user for
        // a path.
        w.askSavePath = [&] { return path; };
        btn(&w, "BtnProfilfuggo")->click();
        auto* box = w.findChild<QLineEdit*>("EBsnr");
        // With this data, searching 3501494 rewrites the box to 3501001 and lists five lines, the
        // last one indented. The saved file holds one newline per list line, so it has 5.
        QTest::keyClicks(box, "3501494");
        btn(&w, "BtnKeres")->click();
        QCOMPARE(box->text(), QString("3501001"));
        auto* list = w.findChild<QListWidget*>("ListBox1");
        QCOMPARE(list->count(), 5);
        QCOMPARE(list->item(4)->text(), QString("    Rehau 730"));
        QVERIFY(btn(&w, "BtnMentes")->isEnabled());
        btn(&w, "BtnMentes")->click();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()).count('\n'), 5);

        // A part that exists but is not profile dependent, then a part that does not exist. The
        // second message ends with the searched number after "->".
        box->setText("3101089");
        btn(&w, "BtnKeres")->click();
        QCOMPARE(f->messages.last(), ProfileSearch::notProfileDependentText());
        box->setText("0000000");
        btn(&w, "BtnKeres")->click();
        QCOMPARE(f->messages.last(), QString("Megadott alkatrész nem létezik!  ->0000000"));
    }

    void partLookupAndDodaje()
    {
        ProfileSheetsWindow w(*f->ctx);
        w.setEditMode(true);
        w.show();
        // Typing into EKereses does a lookup as you type. The lowercase input must match the first
        // ARTIKEL at or after 'SST.01', which the query fetches directly for comparison.
        QTest::keyClicks(w.findChild<QLineEdit*>("EKereses"), "sst.01");
        const QString found = w.findChild<QLineEdit*>("DBEBsnr")->text();
        const auto first = f->rows("arlista.db", "SELECT BSNR FROM %1 WHERE ARTIKEL >= 'SST.01' ORDER BY ARTIKEL LIMIT 1", {},
                                   {FieldType::Text});
        QCOMPARE(found, first.value(0).value(0).toString()); // the box took capitals
        // BtnDodaje appends the found part, so it becomes the first position of profile 1.
        btn(&w, "BtnDodaje")->click();
        QCOMPARE(ProfileSheets(*f->dm).sheet(1).first().bsnr, found);
    }

    void namesWindowDeletesOnlyOnYes()
    {
        // The picker works on the row the Tblprofineve view is positioned on, so each delete
        // attempt is aimed with locate.
        View& names = f->dm->view("Tblprofineve");
        ProfileNamePicker w(*f->ctx);
        w.show();
        names.locate("Sorsz", 4);
        // Answering "no" keeps both the name row and the 20 sheet rows of profile 4.
        f->messages.answer(false);
        btn(&w, "BtnBrisati")->click();
        QCOMPARE(f->count("profilnev.DB", "Sorsz = 4"), 1);
        QCOMPARE(f->count("Profil.db", "Ind = 4"), 20);

        w.show();
        names.locate("Sorsz", 4);
        f->messages.answer(true);
        btn(&w, "BtnBrisati")->click();
        QCOMPARE(f->count("profilnev.DB", "Sorsz = 4"), 0);
        QCOMPARE(f->count("Profil.db", "Ind = 4"), 0);
        // Deleting the shown profile falls back to profile 1.
        QCOMPARE(ProfileSheets(*f->dm).currentProfile(), 1);

        w.show();
        // Profile 1 is refused even when the answer is "yes": its name row stays and
        // startProfileKeptText is shown.
        names.locate("Sorsz", 1);
        f->messages.answer(true);
        btn(&w, "BtnBrisati")->click();
        QCOMPARE(f->messages.last(), ProfileNamePicker::startProfileKeptText());
        QCOMPARE(f->count("profilnev.DB", "Sorsz = 1"), 1);
    }

    void conversionWindowForWoodAndCancel()
    {
        ProfileConversionDialog w(*f->ctx);
        // For wood material the combo offers only profiles 62 to 66 and preselects 64.
        w.prepare(ProfileConversion::Summary::Partial, ProfileConversion::WoodMaterial);
        auto* box = w.findChild<QComboBox*>("DBLookupComboBox1");
        QStringList offered;
        for (int i = 0; i < box->count(); ++i)
            offered << QString::number(box->itemData(i).toInt());
        QCOMPARE(offered, (QStringList{"62", "63", "64", "65", "66"}));
        QCOMPARE(box->currentData().toInt(), 64);
        w.show();
        box->setCurrentIndex(box->findData(66));
        emit box->activated(box->currentIndex());
        // Choosing in the combo switches the current profile at once. Cancelling restores 64 and
        // rejects the dialog.
        QCOMPARE(ProfileSheets(*f->dm).currentProfile(), 66);
        btn(&w, "BtnOdustaje")->click();
        QCOMPARE(ProfileSheets(*f->dm).currentProfile(), 64);
        QVERIFY(w.result() == QDialog::Rejected);
    }

    void conversionWindowConverts()
    {
        // The summary table is reduced to one row of 3501001 with Darab 2. Converting to profile 3
        // must turn it into 3601594 and keep the count.
        f->exec("reszosszesit.db", "DELETE FROM %1");
        f->exec("reszosszesit.db", "INSERT INTO %1 (BSNR, Darab) VALUES ('3501001', 2)");
        ProfileConversionDialog w(*f->ctx);
        int woodCalls = 0;
        w.woodExchange = [&] { ++woodCalls; };
        // The spy must exist before prepare and the click, or earlier emissions would be missed.
        QSignalSpy converted(&w, &ProfileConversionDialog::summaryConverted);
        w.prepare(ProfileConversion::Summary::Partial, 0);
        auto* box = w.findChild<QComboBox*>("DBLookupComboBox1");
        w.show();
        box->setCurrentIndex(box->findData(3));
        emit box->activated(box->currentIndex());
        btn(&w, "BtnValtas")->click();
        QCOMPARE(converted.size(), 1);
        // Argument 1 of summaryConverted carries the name of the chosen profile. The wood hook
        // runs once, and the choice is stored under the setting "profil".
        QCOMPARE(converted[0][1].toString(), QString("Aluplast Ideal 4000"));
        QCOMPARE(woodCalls, 1);
        QCOMPARE(f->count("reszosszesit.db", "BSNR = '3601594' AND Darab = 2"), 1);
        QCOMPARE(f->settings->readInteger("profil"), 3);
    }

    void tabAddsAndDeletesPositions()
    {
        ProfileTab tab(*f->ctx);
        tab.show();
        // Adding a position takes converter.DB from 20 to 21 rows, writes 10 Profil.db rows with
        // Bsnr '*' for Sorsz 21, and moves Tblprofil onto the new position.
        btn(&tab, "BtnUjAlkatresz")->click();
        QCOMPARE(f->count("converter.DB"), 21);
        QCOMPARE(f->count("Profil.db", "Sorsz = 21 AND Bsnr = '*'"), 10);
        QCOMPARE(f->dm->view("Tblprofil").value("Sorsz").toInt(), 21);
        // Deleting the current position removes both the converter row and every Profil.db row of
        // position 21.
        btn(&tab, "BtnAlkatreszTorles")->click();
        QCOMPARE(f->count("converter.DB"), 20);
        QCOMPARE(f->count("Profil.db", "Sorsz = 21"), 0);
        QSignalSpy closing(&tab, &ProfileTab::closeRequested);
        // Closing only asks: the tab emits closeRequested once and leaves closing to whoever
        // listens.
        btn(&tab, "BtnBezarProfil")->click();
        QCOMPARE(closing.size(), 1);
    }
};

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(ProfileWindowsTest)
#include "profilewindows_test.moc"
