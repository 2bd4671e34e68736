// The entry's handlers run the rules in the dialog's order: what a user sees after choices.
#include "entry/entry.h"
#include "entry/entryprinter.h"
#include "entry/entryscript.h"
#include "entry/memoryentryrecord.h"
#include "tests/app/entry/testcatalog.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Entry is built from catalog and record, which are declared before it and so already exist when
// it is constructed. The record starts with the given type code, 1 unless stated.
struct Harness {
    explicit Harness(int type = 1) : record(type), entry(catalog, record) {}

    // Activates the entry and makes the type the current one, as a user choosing it from the list.
    void chooseType(int type)
    {
        // ASSERT_TRUE in a void helper returns only from the helper, so the calling test goes on
        // after a refused type, with the failure recorded.
        entry.activate();
        ASSERT_TRUE(entry.clickType(type)) << type;
        // leaveTypeList runs the steps that wait for the list to be left.
        // Type50RaisesTheLowestHeightUntilTheListIsLeft shows a check that changes only at this
        // point.
        entry.leaveTypeList();
    }
    // Types a size one character at a time.
    void typeSize(Entry::Sender field, const QString& text)
    {
        // For "1000", editText sees "1", "10", "100" and "1000" in turn, so per-keystroke rules
        // run on each partial value as they would for a user.
        for (qsizetype n = 1; n <= text.size(); ++n)
            entry.editText(field, text.left(n));
    }
    const EntryState& s() const { return entry.state(); }

    MemoryEntryCatalog catalog = testCatalog();
    MemoryEntryRecord record;
    Entry entry;
};

// A null rab or a negative material leaves that field as EntryScript sets it by default, so the
// script changes the material only when asked.
EntryScript script(int type, const char* width, const char* height, const char* rab = nullptr, int material = -1)
{
    EntryScript s;
    s.type = type;
    s.width = QString::fromLatin1(width);
    s.height = QString::fromLatin1(height);
    if (rab)
        s.rab = QString::fromLatin1(rab);
    if (material >= 0)
        s.material = material;
    return s;
}

struct CheckCase {
    const char* name;
    EntryScript script;
    bool enabled;
};

// Lets gtest print a case by its name in failure output instead of dumping the struct's bytes.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class EntryCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(EntryCheck, EnablesSpecifikacijaOnlyInsideTheLimits)
{
    const CheckCase& c = GetParam();
    Harness h;
    // playEntryScript returns the steps it could not apply; requiring none means the button state
    // is judged on the whole script.
    const QStringList refused = playEntryScript(h.entry, c.script);
    EXPECT_TRUE(refused.isEmpty()) << refused.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(h.s().Btnkivalaszt.enabled, c.enabled);
}

// Bounds are inclusive: type 1 accepts widths 300 to 1600 and heights 300 to 2400, type 52 a RAB
// of 927 to 2361, and type 23 in material 3 a RAB up to 10012. For type 70 at 1000 x 1000, RAB
// 2000 gives angle 45 and passes, 2100 gives 48 and fails, and 900 gives a negative angle. Type 50
// at width 1000 needs height 785 + 250 = 1035 after typing, so 800 fails.
INSTANTIATE_TEST_SUITE_P(Sizes, EntryCheck, testing::Values(
    CheckCase{"T1_800x1200", script(1, "800", "1200"), true},
    CheckCase{"T1_0x0", script(1, "0", "0"), false},
    CheckCase{"T1_lowerBounds", script(1, "300", "300"), true},
    CheckCase{"T1_widthBelow", script(1, "299", "300"), false},
    CheckCase{"T1_upperBounds", script(1, "1600", "2400"), true},
    CheckCase{"T1_widthAbove", script(1, "1601", "1200"), false},
    CheckCase{"T1_heightAbove", script(1, "800", "2401"), false},
    CheckCase{"T52_rab926", script(52, "800", "1200", "926"), false},
    CheckCase{"T52_rab927", script(52, "800", "1200", "927"), true},
    CheckCase{"T52_rab2361", script(52, "800", "1200", "2361"), true},
    CheckCase{"T52_rab2362", script(52, "800", "1200", "2362"), false},
    CheckCase{"T70_angle45", script(70, "1000", "1000", "2000"), true},
    CheckCase{"T70_angle48", script(70, "1000", "1000", "2100"), false},
    CheckCase{"T70_negativeAngle", script(70, "1000", "1000", "900"), false},
    CheckCase{"T23_E_rab10012", script(23, "800", "1200", "10012", 3), true},
    CheckCase{"T23_E_rab10013", script(23, "800", "1200", "10013", 3), false},
    CheckCase{"T23_rab1329", script(23, "800", "1200", "1329"), false},
    CheckCase{"T50_w1000_h800", script(50, "1000", "800"), false},
    CheckCase{"T50_w1000_h1035", script(50, "1000", "1035"), true}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(EntryChangeEvent, Type70ShowsTheAngle)
{
    Harness h;
    // The script leaves RAB 2100, which shows angle 48. Typing 2000 over it shows 45 and enables
    // Btnkivalaszt.
    playEntryScript(h.entry, script(70, "1000", "1000", "2100"));
    EXPECT_TRUE(h.s().Efok.visible);
    EXPECT_TRUE(h.s().lfok.visible);
    EXPECT_TRUE(h.s().Lfok2.visible);
    EXPECT_EQ(h.s().Efok.text, QStringLiteral("48"));
    h.typeSize(Entry::Sender::Rab, QStringLiteral("2000"));
    EXPECT_EQ(h.s().Efok.text, QStringLiteral("45"));
    EXPECT_TRUE(h.s().Btnkivalaszt.enabled);

    // Another type hides the angle controls again.
    h.entry.clickType(1);
    EXPECT_FALSE(h.s().Efok.visible);
    // clickType alone, without leaving the list, already disables Erab, since type 1 is not a RAB
    // input type.
    EXPECT_FALSE(h.s().Erab.enabled);
}

TEST(EntryChangeEvent, Type50RaisesTheLowestHeightUntilTheListIsLeft)
{
    Harness h;
    h.chooseType(50);
    h.typeSize(Entry::Sender::Width, QStringLiteral("1000"));
    h.typeSize(Entry::Sender::Height, QStringLiteral("800"));
    // Width 1000 is above 900, so type 50's lowest height becomes 785 at once, matching the rules
    // test where width 901 gives 785.
    EXPECT_EQ(h.s().minHeight, 785);
    EXPECT_FALSE(h.s().Btnkivalaszt.enabled); // needs 785 + 250 after a keystroke
    h.entry.leaveTypeList();
    // Only leaving the list copies the minimum into lowestHeight; the check against it then
    // accepts 800.
    EXPECT_EQ(h.s().lowestHeight, 785);
    EXPECT_TRUE(h.s().Btnkivalaszt.enabled);
}

TEST(EntryChangeEvent, SizeTypedWhileWidthIsZeroFallsBackToZero)
{
    Harness h;
    h.chooseType(1);
    // With the width still 0, the typed height falls back to "0", and takeSelectAll names the
    // field to select for retyping. An empty width also becomes "0", and the button stays off.
    h.entry.editText(Entry::Sender::Height, QStringLiteral("5"));
    EXPECT_EQ(h.s().Emagassag.text, QStringLiteral("0"));
    EXPECT_EQ(h.entry.takeSelectAll(), QStringLiteral("Emagassag"));
    h.entry.editText(Entry::Sender::Width, QString());
    EXPECT_EQ(h.s().Eszelesseg.text, QStringLiteral("0"));
    EXPECT_FALSE(h.s().Btnkivalaszt.enabled);
}

TEST(EntryChangeEvent, RabThatIsNotANumberEmptiesTheField)
{
    Harness h;
    playEntryScript(h.entry, script(52, "800", "1200", "1000"));
    ASSERT_TRUE(h.s().Btnkivalaszt.enabled);
    // "1x" is not a number, so Erab is emptied rather than trimmed, and the empty RAB disables the
    // button.
    h.entry.editText(Entry::Sender::Rab, QStringLiteral("1x"));
    EXPECT_TRUE(h.s().Erab.text.isEmpty());
    EXPECT_FALSE(h.s().Btnkivalaszt.enabled);
}

TEST(EntryRules, Type23SchemeETakesHingeTwoAndLeftDirection)
{
    Harness h;
    // Material 3 on type 23 grows the material group to five items. It forces rgptip to index 2
    // and direction index 1 with the direction group locked. The RAB caption becomes 10000, while
    // 10012 is allowed.
    playEntryScript(h.entry, script(23, "800", "1200", "5000", 3));
    EXPECT_EQ(h.s().rgpanyag.items.size(), 5);
    EXPECT_EQ(h.s().rgpanyag.chosenCaption(), QStringLiteral("E Séma"));
    EXPECT_EQ(h.s().rgptip.index, 2);
    EXPECT_EQ(h.s().rgpnyitas.index, 1);
    EXPECT_FALSE(h.s().rgpnyitas.enabled);
    EXPECT_EQ(h.s().Rabmhat.caption, QStringLiteral("=< 10000"));
    EXPECT_EQ(h.s().rabUpper, 10012);
}

TEST(EntryRules, LeavingType23RemovesTheExtraSchemesFirst)
{
    Harness h;
    h.chooseType(23);
    ASSERT_TRUE(h.entry.clickMaterial(4));
    // leaveMaterial settles the material choice at index 4 before the type changes.
    h.entry.leaveMaterial();
    ASSERT_EQ(h.s().rgpanyag.index, 4);
    ASSERT_TRUE(h.entry.clickType(1));
    h.entry.leaveTypeList();
    EXPECT_EQ(h.s().rgpanyag.items, (QStringList{"Műanyag", "Fa", "LM"}));
    // Index 4 no longer exists in the three-item list, so the choice lands on index 2, the last
    // one.
    EXPECT_EQ(h.s().rgpanyag.index, 2);
    // Aluminium is chosen before the later relabelling steps run, so type 1 shows its aluminium series.
    EXPECT_EQ(h.s().rgptip.items, (QStringList{"Alvex4200", "Alvex2200", "Vorlix"}));
    EXPECT_FALSE(h.s().Checkeckband.visible);
}

TEST(EntryRules, Type24AluminiumFixesHingeOne)
{
    Harness h;
    // In aluminium, type 24's rgptip group shows three items and is fixed at index 1 and disabled,
    // while the material group stays enabled.
    h.chooseType(24);
    ASSERT_TRUE(h.entry.clickMaterial(2));
    EXPECT_EQ(h.s().rgptip.items, (QStringList{"OVA PASS 68", "OVA PASS 72", "Verdo 300"}));
    EXPECT_EQ(h.s().rgptip.index, 1);
    EXPECT_FALSE(h.s().rgptip.enabled);
    EXPECT_TRUE(h.s().rgpanyag.enabled);
}

TEST(EntryRules, Type65FixesHingeAndScheme)
{
    Harness h;
    // Type 65 fixes rgptip at index 1 of two items and the material group on the item captioned A
    // Séma, both disabled; only the direction group stays open, with two items.
    h.chooseType(65);
    EXPECT_EQ(h.s().rgptip.items.size(), 2);
    EXPECT_EQ(h.s().rgptip.index, 1);
    EXPECT_FALSE(h.s().rgptip.enabled);
    EXPECT_EQ(h.s().rgpanyag.chosenCaption(), QStringLiteral("A Séma"));
    EXPECT_FALSE(h.s().rgpanyag.enabled);
    EXPECT_TRUE(h.s().rgpnyitas.enabled);
    EXPECT_EQ(h.s().rgpnyitas.items, (QStringList{"Desni", "Levi"}));
}

TEST(EntryRules, Type2OffersThe15mmRodLockOnlyWithRodLock3)
{
    Harness h;
    h.chooseType(2);
    // For type 2, cb shows from the start but cbr does not. cbr appears only after
    // clickRodLock3(true), and clickRodLock3(false) both hides and unchecks it.
    EXPECT_TRUE(h.s().cb.visible);
    EXPECT_FALSE(h.s().cbr.visible);
    ASSERT_TRUE(h.entry.clickRodLock3(true));
    EXPECT_TRUE(h.s().cbr.visible);
    ASSERT_TRUE(h.entry.clickRodLock15(true));
    EXPECT_TRUE(h.s().cbr.checked);
    ASSERT_TRUE(h.entry.clickRodLock3(false));
    EXPECT_FALSE(h.s().cbr.visible);
    EXPECT_FALSE(h.s().cbr.checked);
}

TEST(EntryRules, HingeRodLocksOfTypes15To22ExcludeEachOther)
{
    Harness h;
    // For type 18 the two locks exclude each other: checking the 15 lock clears cb, and checking
    // lock 3 again clears cbr.
    h.chooseType(18);
    ASSERT_TRUE(h.entry.clickRodLock3(true));
    ASSERT_TRUE(h.entry.clickRodLock15(true));
    EXPECT_FALSE(h.s().cb.checked);
    EXPECT_TRUE(h.s().cbr.checked);
    ASSERT_TRUE(h.entry.clickRodLock3(true));
    EXPECT_TRUE(h.s().cb.checked);
    EXPECT_FALSE(h.s().cbr.checked);
}

struct ColourCase {
    const char* name;
    int type;
    int material;
    // A hinge of -1 skips clickHinge; a material of 0 skips clickMaterial as well, because the
    // test only clicks materials above 0.
    int hinge; // -1: as the rules leave it
    int colour;
    int expected;
    bool message;
};

void PrintTo(const ColourCase& c, std::ostream* os)
{
    *os << c.name;
}

class EntryColour : public testing::TestWithParam<ColourCase> {};

TEST_P(EntryColour, FallsBackWhereNotAllowed)
{
    const ColourCase& c = GetParam();
    Harness h;
    h.chooseType(c.type);
    if (c.material > 0) {
        ASSERT_TRUE(h.entry.clickMaterial(c.material));
    }
    if (c.hinge >= 0) {
        ASSERT_TRUE(h.entry.clickHinge(c.hinge));
    }
    // Drains the messages of the earlier steps so only those caused by the colour click are
    // compared.
    h.entry.takeMessages();
    ASSERT_TRUE(h.entry.clickColour(c.colour));
    EXPECT_EQ(h.s().rgpszin.index, c.expected);
    const QStringList messages = h.entry.takeMessages();
    if (c.message) {
        EXPECT_EQ(messages, QStringList{QStringLiteral("Die Farbe Schwarz ist für diesen Typ nicht verfügbar!")});
    } else {
        EXPECT_TRUE(messages.isEmpty());
    }
}

// Colour 3 falls back to 0, with the message, for types 3 and 52 and for type 73 in aluminium.
// Colour 2 falls back to 0 silently for type 1 on hinge 2, but stays on hinge 1.
INSTANTIATE_TEST_SUITE_P(Cases, EntryColour, testing::Values(
    ColourCase{"T1_hinge2_black", 1, 0, 2, 3, 3, false},
    ColourCase{"T3_black", 3, 0, -1, 3, 0, true},
    ColourCase{"T52_black", 52, 0, -1, 3, 0, true},
    ColourCase{"T54_black", 54, 0, -1, 3, 3, false},
    ColourCase{"T73_alu_black", 73, 2, -1, 3, 0, true},
    ColourCase{"T73_plastic_black", 73, 0, 1, 3, 3, false},
    ColourCase{"T1_hinge2_natural", 1, 0, 2, 2, 0, false},
    ColourCase{"T1_hinge1_natural", 1, 0, 1, 2, 2, false}),
    [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

TEST(EntryRules, BrelFilterOffersOnlyTypes86To92)
{
    // The record starts as type 88, inside 86 to 92. The setting is applied before activate, so
    // the first list is already filtered.
    Harness h(88);
    h.entry.setBasicSettings({true, 0});
    h.entry.activate();
    QList<int> codes;
    for (const TypeChoice& c : h.entry.offeredTypes())
        codes << c.code;
    EXPECT_EQ(codes, (QList<int>{86, 87, 88, 89, 90, 91, 92}));
    // clickType returns false for a code the list does not offer.
    EXPECT_FALSE(h.entry.clickType(1));
}

TEST(EntryRules, TypeListShowsTheChosenLanguage)
{
    Harness h;
    // The second basic setting picks the language of the list texts, with 3 and 1 giving different
    // labels. Changing it after activate relabels without activating again.
    h.entry.setBasicSettings({false, 3});
    h.entry.activate();
    EXPECT_EQ(h.entry.typeText(), QStringLiteral("Tip 1"));
    h.entry.setBasicSettings({false, 1});
    EXPECT_EQ(h.entry.typeText(), QStringLiteral("Typ 1"));
}

TEST(EntryRules, AluminiumCheckResetsTheType)
{
    Harness h;
    h.chooseType(5);
    ASSERT_TRUE(h.entry.clickMaterial(2));
    h.entry.takeMessages();
    // The aluminium check runs on leaving the material, not on clicking it. The type goes back to
    // 1 in both record and state, Erab turns off, and focus is sent to DBLCtipus.
    h.entry.leaveMaterial();
    EXPECT_EQ(h.entry.takeMessages(), QStringList{QStringLiteral("A kiválasztott típus alumíniumra nem alkalmazható")});
    EXPECT_EQ(h.record.type(), 1);
    EXPECT_EQ(h.s().type, 1);
    EXPECT_FALSE(h.s().Erab.enabled);
    EXPECT_EQ(h.entry.takeFocus(), QStringLiteral("DBLCtipus"));
    // Leaving the list afterwards relabels for type 1, the type the list shows.
    h.entry.leaveTypeList();
    EXPECT_EQ(h.s().rgptip.items, (QStringList{"Alvex4200", "Alvex2200", "Vorlix"}));
}

TEST(EntryRules, MaterialResetOnActivation)
{
    Harness h;
    h.chooseType(1);
    ASSERT_TRUE(h.entry.clickMaterial(2));
    h.record.setType(88);
    // Activating again puts the material back on index 0 even though aluminium had been chosen.
    h.entry.activate();
    EXPECT_EQ(h.s().rgpanyag.index, 0);
}

TEST(EntryRules, EckbandMemoryReturnsWhenTheOptionIsEnabledAgain)
{
    Harness h;
    h.chooseType(1);
    ASSERT_TRUE(h.s().Checkeckband.enabled);
    // Checking and then leaving the box stores the choice. Wood disables and unchecks the box, and
    // going back to material 0 restores the stored check.
    ASSERT_TRUE(h.entry.clickEckband(true));
    h.entry.leaveEckband();
    ASSERT_TRUE(h.entry.clickMaterial(1)); // wood: no Eckband
    EXPECT_FALSE(h.s().Checkeckband.enabled);
    EXPECT_FALSE(h.s().Checkeckband.checked);
    ASSERT_TRUE(h.entry.clickMaterial(0));
    EXPECT_TRUE(h.s().Checkeckband.checked);
}

// Every type, material and hinge kind: the rules that change choices end, and leave every
// choice on an existing item. (Type 80 in aluminium has two rules that set the hinge back and
// forth; it must not recurse without end.)
TEST(EntryRules, EveryCombinationSettles)
{
    // Each code from 1 to 99 is tried with materials 0 to 2 and hinges 0 to 2. chooseType still
    // asserts that every code is offered. The click results are ignored, because refused clicks
    // must still leave every group on an item that exists.
    for (int type = 1; type <= 99; ++type) {
        for (int material = 0; material <= 2; ++material) {
            for (int hinge = 0; hinge <= 2; ++hinge) {
                Harness h;
                h.chooseType(type);
                h.entry.clickMaterial(material);
                h.entry.clickHinge(hinge);
                h.entry.leaveMaterial();
                const EntryState& s = h.s();
                for (const GroupState* g : {&s.rgptip, &s.rgpanyag, &s.rgpnyitas, &s.rgpszin}) {
                    EXPECT_GE(g->index, 0) << type << "/" << material << "/" << hinge;
                    EXPECT_LT(g->index, g->items.size()) << type << "/" << material << "/" << hinge;
                }
            }
        }
    }
}

TEST(EntrySpecify, HandsOnTheEntryAndStoresTheRecord)
{
    Harness h;
    EntryScript sc = script(1, "800", "1200");
    // A negative quantity is taken as it stands. rodLock3 alone gives gear flags 9, as
    // gearFlags(true, false) does in the rules test.
    sc.quantity = QStringLiteral("-2");
    sc.rodLock3 = true;
    playEntryScript(h.entry, sc);
    const std::optional<SpecifiedEntry> e = h.entry.specify();
    ASSERT_TRUE(e);
    EXPECT_TRUE(h.record.specified());
    EXPECT_EQ(e->quantity, -2);
    EXPECT_EQ(e->gearFlags, 9);
    // The set code is the type plus 100 times the hinge, so type 1 on hinge 1 gives 101.
    EXPECT_EQ(e->setCode, 1 + 100 * e->hinge);
    EXPECT_EQ(e->width, 800);
    EXPECT_EQ(e->height, 1200);
    // specify leaves Btnkivalaszt disabled until summaryClosed is called.
    EXPECT_FALSE(h.s().Btnkivalaszt.enabled);
    h.entry.summaryClosed();
    EXPECT_TRUE(h.s().Btnkivalaszt.enabled);
}

TEST(EntrySpecify, QuantityThatIsNotAnIntegerStops)
{
    // Both the empty text and a lone minus fail the integer parse, and the message embeds the text
    // as typed through arg.
    for (const QString& quantity : {QString(), QStringLiteral("-")}) {
        Harness h;
        EntryScript sc = script(1, "800", "1200");
        sc.quantity = quantity;
        playEntryScript(h.entry, sc);
        h.entry.takeMessages();
        EXPECT_FALSE(h.entry.specify());
        EXPECT_EQ(h.entry.takeMessages(), QStringList{QStringLiteral("'%1' is not a valid integer value").arg(quantity)});
        EXPECT_FALSE(h.s().Btnkivalaszt.enabled);
    }
}

TEST(EntryPicture, HiddenWhenTheFileIsMissing)
{
    QTemporaryDir icons;
    ASSERT_TRUE(icons.isValid());
    // Only 10.bmp is created, as an empty file; its presence alone is enough for Image1 to show.
    QFile file(icons.filePath(QStringLiteral("10.bmp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Harness h;
    h.entry.setIconFolder(icons.path());
    h.chooseType(1);
    EXPECT_EQ(h.s().picture, QStringLiteral("10.bmp"));
    EXPECT_TRUE(h.s().Image1.visible);
    ASSERT_TRUE(h.entry.clickDirection(1));
    // Direction 1 asks for 11.bmp, which is missing, so the picture is hidden without any message.
    EXPECT_EQ(h.s().picture, QStringLiteral("11.bmp"));
    EXPECT_FALSE(h.s().Image1.visible);
    EXPECT_TRUE(h.entry.messages().isEmpty());
}

TEST(EntryPrinter, PrintsEveryControlAndTheLimits)
{
    Harness h;
    EntryScript sc = script(3, "800", "1200", "2000");
    sc.colour = 3;
    playEntryScript(h.entry, sc);
    // entryStateLines gives "name.property: value" lines, and each expected line is found with
    // contains, so extra lines and their order do not matter. Colour 3 is refused for type 3,
    // which is why the message line appears.
    const QStringList lines = entryStateLines(h.entry);
    for (const char* expected : {"DBLCtipus.value: 3", "rgptip.caption: Kivitel", "rgptip.items: OVA PASS 68 | OVA PASS 72 | Verdo 300",
                                 "rgpszin.chosen: Bela", "Erab.enabled: true", "Rabmhat.caption: =< 6700",
                                 "limits.width: 300 - 1600", "limits.rab: 1330 - 6701", "Btnkivalaszt.enabled: true",
                                 "message: Die Farbe Schwarz ist für diesen Typ nicht verfügbar!"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected;
}

} // namespace

namespace {

TEST(EntryScriptArguments, ReadsTheCommandLine)
{
    QString error;
    // --rod3 and --serbian are flags with no value. The hinge is not given, so it stays an empty
    // optional.
    const auto sc = parseEntryScript({"--type", "23", "--material", "4", "--width", "800", "--height", "1200",
                                      "--rab", "9000", "--qty", "2", "--rod3", "--serbian"}, &error);
    ASSERT_TRUE(sc) << error.toStdString();
    EXPECT_EQ(sc->type, 23);
    EXPECT_EQ(sc->material, 4);
    EXPECT_FALSE(sc->hinge);
    EXPECT_EQ(sc->rab, QStringLiteral("9000"));
    EXPECT_EQ(sc->quantity, QStringLiteral("2"));
    EXPECT_TRUE(sc->rodLock3);
    EXPECT_TRUE(sc->serbian);

    // Each refused list breaks one rule: a missing --height, a type that is not a number, an
    // unknown option, and an option without its value. Each must also fill error.
    for (const QStringList& bad : {QStringList{"--type", "1", "--width", "800"},
                                   QStringList{"--type", "x", "--width", "800", "--height", "1"},
                                   QStringList{"--type", "1", "--width", "800", "--height", "1", "--bogus"},
                                   QStringList{"--type", "1", "--width", "800", "--height"}}) {
        error.clear();
        EXPECT_FALSE(parseEntryScript(bad, &error)) << bad.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(EntryScriptArguments, RefusedStepsAreReported)
{
    Harness h;
    EntryScript sc = script(65, "800", "1200");
    sc.material = 1; // type 65 fixes the scheme
    const QStringList refused = playEntryScript(h.entry, sc);
    // The refused step is reported by group name and item number, and the choice stays on index 0.
    EXPECT_EQ(refused, QStringList{QStringLiteral("rgpanyag: item 1 not available")});
    EXPECT_EQ(h.s().rgpanyag.index, 0);
}

} // namespace
