// Captions of the entry by window type, in both caption modes, after the user chose the type
// (and the material) in the dialog.
#include "entry/entry.h"
#include "entry/memoryentryrecord.h"
#include "tests/app/entry/testcatalog.h"

#include <gtest/gtest.h>

using namespace dv;

namespace {

// One window type to pick, an optional material and a caption mode, with the captions and item
// lists expected afterwards.
struct CaptionCase {
    const char* name;
    int type;
    int material; // -1: left as it is
    // Selects the caption mode through setSerbianCaptions before activation.
    bool serbian;
    // Empty texts and lists are not checked.
    const char* hingeCaption;
    QStringList hingeItems;
    const char* materialCaption;
    QStringList materialItems;
    const char* directionCaption;
    const char* widthLabel;
    const char* heightLabel;
    const char* rabLabel;
    const char* cb;
    const char* cbr;
};

// Makes gtest print only the case name in messages, instead of the struct's raw bytes.
void PrintTo(const CaptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class EntryCaptions : public testing::TestWithParam<CaptionCase> {};

// An empty expected text means "not checked", so only a non-empty one is compared.
void expectText(const QString& actual, const char* expected, const char* what)
{
    if (*expected) {
        EXPECT_EQ(actual, QString::fromUtf8(expected)) << what;
    }
}

TEST_P(EntryCaptions, ShowsTheTypesCaptions)
{
    const CaptionCase& c = GetParam();
    // Each case starts from a fresh catalog and a record with id 1, so earlier picks cannot leak
    // into the captions.
    MemoryEntryCatalog catalog = testCatalog();
    MemoryEntryRecord record(1);
    Entry entry(catalog, record);
    entry.setSerbianCaptions(c.serbian);
    entry.activate();
    // clickType returns false when the type cannot be chosen; the assert stops the case there.
    ASSERT_TRUE(entry.clickType(c.type));
    entry.leaveTypeList();
    // A material is clicked only when the case gives one (0 or more); -1 keeps what the type set.
    if (c.material >= 0) {
        ASSERT_TRUE(entry.clickMaterial(c.material));
        entry.leaveMaterial();
    }
    const EntryState& s = entry.state();
    expectText(s.rgptip.caption, c.hingeCaption, "hinge caption");
    // An empty expected list is skipped, so {} in a case means "not checked", not "no items".
    if (!c.hingeItems.isEmpty()) {
        EXPECT_EQ(s.rgptip.items, c.hingeItems);
    }
    expectText(s.rgpanyag.caption, c.materialCaption, "material caption");
    if (!c.materialItems.isEmpty()) {
        EXPECT_EQ(s.rgpanyag.items, c.materialItems);
    }
    expectText(s.rgpnyitas.caption, c.directionCaption, "direction caption");
    expectText(s.Lbszelesseg.caption, c.widthLabel, "width label");
    expectText(s.Lbmagassag.caption, c.heightLabel, "height label");
    expectText(s.LRb.caption, c.rabLabel, "RAB label");
    expectText(s.cb.caption, c.cb, "cb");
    expectText(s.cbr.caption, c.cbr, "cbr");
}

// Shared item lists reused by several cases below.
const QStringList Hu = {"Műanyag", "Fa", "LM"};
const QStringList Sr = {"PVC", "Drvo", "Alu"};
const QStringList Alvex = {"Alvex4200", "Alvex2200", "Vorlix"};
const QStringList Ova = {"OVA PASS 68", "OVA PASS 72", "Verdo 300"};
const QStringList FiveSchemes = {"A Séma", "C Séma", "D Séma", "E Séma", "L Séma"};

// Most types appear twice, once per caption mode. The last lambda uses each case's name as its
// test suffix, so the names must be unique and valid test names.
INSTANTIATE_TEST_SUITE_P(Types, EntryCaptions, testing::Values(
    CaptionCase{"T1_wood_hu", 1, 1, false, "Tip", {"Normal", "Tv-Line", "Rejtett"}, "Ablak anyaga", Hu,
                "Nyitásirány", "Szélesség:", "Magasság:", "Zárold. m.:", "Rúdzár 3", "Cremon 15mm"},
    CaptionCase{"T1_wood_sr", 1, 1, true, "Tip", {"Normal", "Tv-Line", "Vorlix"}, "Material prof.", Sr,
                "Smer otvaranja", "Sirina", "Visina:", "Ukupna visina:", "Boc.zatv 3", "Boc.zatv 15mm"},
    CaptionCase{"T1_alu_hu", 1, 2, false, "Kivitel", Alvex, "Ablak anyaga", Hu, "", "", "", "", "", ""},
    CaptionCase{"T1_alu_sr", 1, 2, true, "Kivitel", Alvex, "Material prof.", Sr, "", "", "", "", "", ""},
    CaptionCase{"T4_alu_hu", 4, 2, false, "Kivitel", {"Alvex4200", "Alvex2200"}, "", {}, "", "", "", "", "", ""},
    CaptionCase{"T23_hu", 23, -1, false, "Kivitel", Ova, "Séma", FiveSchemes, "", "Szélesség:", "Magasság:", "RAB:",
                "KH0130-01", "Cremon 15mm"},
    CaptionCase{"T23_sr", 23, -1, true, "Kivitel", Ova, "Séma", FiveSchemes, "", "Sirina", "Visina:", "RAB:",
                "KH0130-01", "Boc.zatv 15mm"},
    CaptionCase{"T52_hu", 52, -1, false, "Tip", {"Normal", "Tv-Line"}, "", {}, "", "", "Pántold m.:", "Zárold. m.:", "", ""},
    CaptionCase{"T52_sr", 52, -1, true, "", {"Normal", "Tv-Line"}, "", {}, "", "Sirina", "Visina do luka:",
                "Ukupna visina:", "", ""},
    CaptionCase{"T65_hu", 65, -1, false, "Kivitel", {"OVA PASS 68", "OVA PASS 72"}, "Séma", {"A Séma", "C Séma", "D Séma"},
                "Nyitásirány", "", "", "RAB:", "", ""},
    CaptionCase{"T65_sr", 65, -1, true, "Kivitel", {"OVA PASS 68", "OVA PASS 72"}, "Séma", {}, "Smer otvaranja", "", "",
                "RAB:", "", ""},
    CaptionCase{"T18_hu", 18, -1, false, "Kivitel", {"Normal", "Uvučeni prag"}, "", {}, "", "RAB:", "Magasság:", "",
                "Rúdzár 3", "Cremon 15mm"},
    CaptionCase{"T18_sr", 18, -1, true, "Kivitel", {"Normal", "Uvučeni prag"}, "", {}, "", "RAB:", "Visina:", "",
                "Šarka 27/48", "Šarka 17/48"},
    CaptionCase{"T70_hu", 70, -1, false, "Tip", {}, "", {}, "", "", "", "Pánto. magasság:", "", ""},
    CaptionCase{"T70_sr", 70, -1, true, "", {}, "", {}, "", "", "", "Visina do luka:", "", ""},
    CaptionCase{"T88_hu", 88, -1, false, "Tip", {"Kerno300-TV", "Kerno300", "Rejtett"}, "", {}, "", "", "", "", "", ""},
    CaptionCase{"T88_sr", 88, -1, true, "Tip", {"Kerno300-TV", "Kerno300", "Vorlix"}, "", {}, "", "", "", "", "", ""},
    CaptionCase{"T90_hu", 90, -1, false, "Tip", {"--", "Gravo", "--"}, "", {}, "", "", "", "", "", "Horiz. kip"},
    CaptionCase{"T90_sr", 90, -1, true, "Tip", {"--", "Gravo", "--"}, "", {}, "", "", "", "", "Boc.zatv 3", "Horiz. kip"},
    CaptionCase{"T40_sr", 40, -1, true, "Tip", {"Gravo AF", "Tv-Line", "Vorlix"}, "", {}, "", "", "", "", "", "Vert. kip"},
    CaptionCase{"T72_sr", 72, -1, true, "Tip", {"PSK 160 Tandra", "PSK 100 Tandra", "PSK 160 Tandra +"}, "", {}, "",
                "", "", "", "Makaza 2.0", ""},
    CaptionCase{"T48_hu", 48, -1, false, "Kivitel", {"Standard", "Barrierefrei", "Q508 R-25mm"}, "Séma", {}, "", "", "",
                "RAB:", "", ""}),
    [](const testing::TestParamInfo<CaptionCase>& info) { return std::string(info.param.name); });

} // namespace
