/*
 * GoogleTest suite for ProfileSheets, ActualFill, ProfileSearch and ProfileReport over the
 * fixture's installed demo data. The reference table in converter.DB lists 20 positions, and
 * Profil.db holds one sheet row per profile and position. The tests check that adding or deleting
 * positions and profiles keeps every sheet in step with the reference table. They also check that
 * filling ACTUAL copies the current sheet by position and reports a sheet out of step, how a part
 * search lists the profiles that use a part, and how the printed sheet loads.
 */
#include "profiles/actualfill.h"
#include "tests/app/profiles/profilefixture.h"
#include "profiles/profilesearch.h"
#include "profiles/profilesheets.h"
#include "profiles/profilereport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Data files as the fixture's helpers expect them; %1 in each statement becomes that file's table.
const QString sheets = QStringLiteral("Profil.db");
const QString conv = QStringLiteral("converter.DB");
const QString names = QStringLiteral("profilnev.DB");

class ProfileSheetsTest : public ::testing::Test, public test::ProfileFixture {
protected:
    void SetUp() override { ASSERT_TRUE(ok); }
    // Built after the fixture base, whose constructor makes dm, so *dm is valid here.
    ProfileSheets ps{*dm};
};

TEST_F(ProfileSheetsTest, NewPositionGetsAStarRowInEveryProfile)
{
    // Every profile above number 3 is removed, so three sheets remain to check one by one.
    for (const auto& p : ps.profiles()) {
        if (p.number > 3) {
            ASSERT_EQ(ps.deleteProfile(p.number), ProfileSheets::DeleteResult::Deleted);
        }
    }
    ASSERT_EQ(ps.profiles().size(), 3);

    const int position = ps.addPosition();
    // The demo reference table has 20 positions, so the new one is 21.
    EXPECT_EQ(position, 21);
    EXPECT_EQ(count(conv, "Sorsz = ?", {position}), 1);
    const auto added = rows(sheets, "SELECT Ind, Bsnr FROM %1 WHERE Sorsz = ? ORDER BY Ind", {position},
                            {FieldType::Integer, FieldType::Text});
    ASSERT_EQ(added.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Ind is the profile number, so the rows come out as profiles 1 to 3, each holding "*".
        EXPECT_EQ(added[i][0].toInt(), i + 1);
        EXPECT_EQ(added[i][1].toString(), "*");
    }
    // every sheet still runs in step with the reference table
    for (const auto& p : ps.profiles())
        EXPECT_EQ(ps.sheetRowCount(p.number), ps.positionCount());
}

TEST_F(ProfileSheetsTest, DeletedPositionLeavesEverySheet)
{
    ps.deletePosition(5);
    EXPECT_EQ(count(conv, "Sorsz = 5"), 0);
    EXPECT_EQ(count(sheets, "Sorsz = 5"), 0);
    EXPECT_EQ(ps.positionCount(), 19);
    for (const auto& p : ps.profiles())
        EXPECT_EQ(ps.sheetRowCount(p.number), 19) << p.name.toStdString();
    // Position 6 still has one row per installed profile, 10 in all.
    EXPECT_EQ(count(sheets, "Sorsz = 6"), 10); // the neighbours stay
}

TEST_F(ProfileSheetsTest, NewProfileHasAStarPerPositionAndBecomesCurrent)
{
    const int profile = ps.createProfile(QStringLiteral("Gealan S 8000"));
    EXPECT_EQ(profile, 67);
    EXPECT_EQ(ps.profileName(profile), "Gealan S 8000");
    // A new profile becomes current at once.
    EXPECT_EQ(ps.currentProfile(), profile);
    const auto sheet = ps.sheet(profile);
    ASSERT_EQ(sheet.size(), 20);
    for (int i = 0; i < sheet.size(); ++i) {
        EXPECT_EQ(sheet[i].position, i + 1);
        EXPECT_EQ(sheet[i].bsnr, "*");
    }
    // the data module's sheet view follows the current profile
    EXPECT_EQ(dm->view("tblprofildat").recordCount(), 20);
}

TEST_F(ProfileSheetsTest, CopyGivesTheTargetTheSourceNumbersAndRefusesItself)
{
    const auto before = ps.sheet(2);
    // Copying a profile onto itself is refused and leaves its sheet as it was.
    EXPECT_EQ(ps.copyProfile(2, 2), ProfileSheets::CopyResult::SameProfile);
    EXPECT_EQ(ps.sheet(2).size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(ps.sheet(2)[i].bsnr, before[i].bsnr);

    exec(sheets, "DELETE FROM %1 WHERE Ind = 5 AND Sorsz = 7"); // a broken target sheet is completed
    EXPECT_EQ(ps.copyProfile(2, 5), ProfileSheets::CopyResult::Copied);
    const auto copied = ps.sheet(5);
    ASSERT_EQ(copied.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        // The target ends with the source's rows in the same order.
        EXPECT_EQ(copied[i].position, before[i].position);
        EXPECT_EQ(copied[i].bsnr, before[i].bsnr);
    }
    EXPECT_EQ(ps.sheet(2).size(), 20);
}

TEST_F(ProfileSheetsTest, DeletingAProfileTakesItsSheetAndKeepsTheStartProfile)
{
    ps.setCurrentProfile(4);
    EXPECT_EQ(ps.deleteProfile(4), ProfileSheets::DeleteResult::Deleted);
    EXPECT_EQ(count(names, "Sorsz = 4"), 0);
    EXPECT_EQ(count(sheets, "Ind = 4"), 0);
    // Deleting the current profile makes the start profile current.
    EXPECT_EQ(ps.currentProfile(), ProfileSheets::StartProfile);

    // Deleting profile 1 is refused, so its 20 rows remain; deleting 4 a second time reports
    // Missing.
    EXPECT_EQ(ps.deleteProfile(1), ProfileSheets::DeleteResult::StartProfileKept);
    EXPECT_EQ(count(sheets, "Ind = 1"), 20);
    EXPECT_EQ(ps.deleteProfile(4), ProfileSheets::DeleteResult::Missing);
}

TEST_F(ProfileSheetsTest, FillInStepCopiesTheSheetWithoutMessages)
{
    // fill copies profile 2's sheet into ACTUAL by position; a complete sheet gives no mismatch,
    // and report shows nothing.
    const auto r = ActualFill::fill(engine, 2);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.mismatches, 0);
    const auto actual = rows(conv, "SELECT ACTUAL FROM %1 ORDER BY Sorsz", {}, {FieldType::Text});
    const auto sheet = ps.sheet(2);
    ASSERT_EQ(actual.size(), sheet.size());
    for (int i = 0; i < sheet.size(); ++i)
        EXPECT_EQ(actual[i][0].toString(), sheet[i].bsnr);
    ActualFill::report(r, messages);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(ProfileSheetsTest, SheetWithAGapReportsEveryRowAfterItAndKeepsNumbersInPlace)
{
    // With position 5 removed, profile 2 has 19 rows, so each later row meets the position before
    // its own.
    exec(sheets, "DELETE FROM %1 WHERE Ind = 2 AND Sorsz = 5");
    ps.setCurrentProfile(2);
    const auto r = ActualFill::fillCurrent(*dm);
    EXPECT_EQ(r.mismatches, 15); // positions 6..20 stand one place too early
    ActualFill::report(r, messages);
    EXPECT_EQ(messages.shown(), QStringList(15, "Hiba az adatlapon!!"));

    // no number lands on a neighbour's position; the missing position exchanges nothing
    const auto actual = rows(conv, "SELECT Sorsz, REHAU, ACTUAL FROM %1 ORDER BY Sorsz", {},
                             {FieldType::Integer, FieldType::Text, FieldType::Text});
    const auto sheet = ps.sheet(2);
    // Worked case: index 4 is position 5, which profile 2 lacks, so ACTUAL keeps its REHAU value.
    // Index 5 is position 6, and sheet[4], the fifth row of the shortened sheet, is also position
    // 6, so ACTUAL takes its number.
    EXPECT_EQ(actual[4][2].toString(), actual[4][1].toString());
    EXPECT_EQ(actual[5][2].toString(), sheet[4].bsnr); // position 6
}

TEST_F(ProfileSheetsTest, RefreshTakesTheStoredProfile)
{
    // The stored profile 3 decides which sheet the refresh loads.
    settings->writeInteger("profil", 3);
    const auto r = ActualFill::refreshCurrentProfile(*ctx);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(ps.currentProfile(), 3);
    EXPECT_EQ(rows(conv, "SELECT ACTUAL FROM %1 WHERE Sorsz = 1", {}, {FieldType::Text})[0][0].toString(), "3601594");
    EXPECT_TRUE(dm->view("tblprofildat").isOpen());

    // Without a stored profile the refresh fails and shows a single error message.
    settings->remove("profil");
    messages.clear();
    EXPECT_TRUE(ActualFill::refreshCurrentProfile(*ctx).failed);
    EXPECT_EQ(messages.shown(), QStringList{"Hiba a profil betöltésnél!!"});
}

struct SearchCase {
    const char* name;
    const char* text;
    ProfileSearch::Status status;
    // The number the search actually used, after trimming or a switch to BSNR2.
    const char* searched;
    QStringList matches; // the lines after the heading and the empty line
};

class ProfileSearchTest : public ProfileSheetsTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(ProfileSearchTest, ListsTheProfilesOfAPart)
{
    // position 20 of the reference table takes a number that two profiles use
    exec(conv, "UPDATE %1 SET REHAU = '3601039' WHERE Sorsz = 20");
    const SearchCase& c = GetParam();
    // The text is passed as typed; the spaces of the first case are trimmed before searching.
    const auto r = ProfileSearch::run(engine, QString::fromUtf8(c.text));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.searched, QString::fromUtf8(c.searched));
    if (c.status == ProfileSearch::Status::Missing) {
        EXPECT_TRUE(r.lines.isEmpty());
        return;
    }
    // lines holds the heading, a fixed line and an empty line, then one indented line per matching
    // profile.
    ASSERT_GE(r.lines.size(), 3);
    EXPECT_EQ(r.lines[1], "a következö profilokhoz használható!");
    EXPECT_EQ(r.lines[2], "");
    EXPECT_EQ(r.lines.mid(3), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileSearchTest,
    ::testing::Values(
        SearchCase{"TwoProfilesAndReference", " 3601039 ", ProfileSearch::Status::Found, "3601039",
                   {"    Salamander Streamline", "    Veka Softline 70", "    Rehau 730"}},
        // sold by the carton (PE 50, Kpe 1): searched under its BSNR2
        SearchCase{"CartonUnderBsnr2", "3501494", ProfileSearch::Status::Found, "3501001",
                   {"    Rehau 730", "    Rehau 730"}},
        SearchCase{"NotProfileDependent", "3101089", ProfileSearch::Status::NotProfileDependent, "3101002", {}},
        SearchCase{"Missing", "0000000", ProfileSearch::Status::Missing, "0000000", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileSheetsTest, SearchLineNamesThePart)
{
    const auto r = ProfileSearch::run(engine, "3501494");
    // The heading joins the part's name with the number as typed, not with the BSNR2 it was
    // searched under.
    EXPECT_EQ(r.lines[0], "Prihvatnik (karton 50 kom) -> 3501494");
    EXPECT_EQ(ProfileSearch::missingText("0000000"), "Megadott alkatrész nem létezik!  ->0000000");
}

TEST_F(ProfileSheetsTest, SavedListHasOneLinePerEntry)
{
    const QString path = dir.filePath("lista.txt");
    ASSERT_TRUE(ProfileSheets::saveLines(path, {"a", "", "    b"}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each entry ends with a newline, the last one too, and an empty entry gives an empty line.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "a\n\n    b\n");
    // saveLines creates no missing folders and reports false instead.
    EXPECT_FALSE(ProfileSheets::saveLines(dir.filePath("missing/folder/x.txt"), {"a"}));
}

TEST_F(ProfileSheetsTest, PrintedSheetFollowsTheLanguageAndPrintsEmpty)
{
    ProfileReport report;
    // Profile 2 loaded with language argument 1 takes megn from Nemet and Artikel2 from ARTIKEL of
    // the part's arlista row.
    report.load(engine, 2, 1);
    EXPECT_EQ(report.profileName(), "Veka Softline 70");
    ASSERT_EQ(report.rows().rowCount(), 20);
    const QString bsnr = report.rows().value(0, "Bsnr").toString();
    EXPECT_EQ(bsnr, "3601000");
    const auto part = rows("arlista.db", "SELECT Nemet, ARTIKEL FROM %1 WHERE BSNR = ?", {bsnr}, {FieldType::Text, FieldType::Text});
    ASSERT_EQ(part.size(), 1);
    EXPECT_EQ(report.rows().value(0, "megn"), part[0][0]);
    EXPECT_EQ(report.rows().value(0, "Artikel2"), part[0][1]);

    const int empty = ps.createProfile("Ures");
    // Every sheet row of the new profile is removed so that an empty report can be loaded.
    exec(sheets, "DELETE FROM %1 WHERE Ind = ?", {empty});
    report.load(engine, empty, 3);
    EXPECT_EQ(report.rows().rowCount(), 0);
    // Even with no rows, the definition keeps its page header band, so an empty sheet still prints
    // its header.
    EXPECT_TRUE(report.definition().band(ReportBand::Type::PageHeader));
}

} // namespace
