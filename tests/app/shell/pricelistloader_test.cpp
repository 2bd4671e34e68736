/*
 * Tests PriceListLoader, which refreshes the working price list arlista.db in diploma from the
 * delivered Arlista.db in preis, matched by trimmed part key. The fixture base fills both lists
 * through working() and delivery() and reads one part back by key with part(). load() runs a
 * single refresh with the given RefreshChoices. run() is the menu path: it also clears the frissit
 * setting, reports messages and progress, and merges discount groups. The tests fix which fields
 * each choice refreshes, how group 100 is protected, how undelivered parts are marked by moving
 * their group, that a failed load changes nothing, and that Paradox deliveries keep their
 * characters.
 */
#include "tests/app/shell/pricelisttestbase.h"

#include "tests/support/fixture.h"
#include "data/messages.h"
#include "data/paradox/paradoxwriter.h"
#include "shell/pricelistloader.h"
#include "common/settingsstore.h"

#include <QDir>
#include <QFile>

using namespace dv;

namespace {

class PriceListLoad : public PriceListTestBase {
protected:
    // A new loader for each call, so no progress or loading-look callbacks are set.
    PriceListLoader::Result load(const RefreshChoices& c)
    {
        PriceListLoader loader(engine);
        return loader.load(c);
    }
    // Starts from the defaults with saleStatus and newParts switched off, so a test ticks only the
    // choices it checks.
    static RefreshChoices none()
    {
        RefreshChoices c;
        c.saleStatus = false;
        c.newParts = false;
        return c;
    }
};

TEST_F(PriceListLoad, TrailingBlanksMatchAndEveryLoadRefreshesTheNumbers)
{
    working({{QStringLiteral("A1"), 12, 5.0, QStringLiteral("Régi")}});
    // The delivered key is padded with three blanks and still matches the working A1; BSNR2 and
    // ARTIKEL are stored trimmed on the first load even though no field choice is ticked.
    Part d{QStringLiteral("A1   "), 12, 6.0, QStringLiteral("  Új név  ")};
    d.bsnr2 = QStringLiteral(" K-A1 ");
    d.artikel = QStringLiteral(" ART-NEW ");
    delivery({d});

    RefreshChoices c; // the window's first look: status and new parts only
    const auto r = load(c);
    EXPECT_EQ(r.matched, 1);
    EXPECT_EQ(r.added, 0) << "the blank-padded key is the existing part";
    EXPECT_EQ(r.marked, 0) << "a part that is delivered is not marked missing";
    QVariantMap p = part(QStringLiteral("A1"));
    EXPECT_EQ(p["BSNR2"], QStringLiteral("K-A1"));
    EXPECT_EQ(p["ARTIKEL"], QStringLiteral("ART-NEW"));
    EXPECT_EQ(p["BEZEICHN"], QStringLiteral("Régi")) << "names only when ticked";
    EXPECT_EQ(p["PREIS"].toDouble(), 5.0);
    EXPECT_EQ(p["Grupp"].toInt(), 12);

    // Only on this second load, with their choices ticked, do the names, PE, Kpe and Kpreis
    // change; PREIS stays 5.0 because price is not ticked.
    c.nameHungarian = c.nameGerman = c.nameSerbian = c.packingUnit = c.weight = true;
    d.nemet = QStringLiteral(" Neu ");
    d.szerb = QStringLiteral("Novo ");
    d.pe = 10;
    d.kpe = 100;
    d.kpreis = 1.25;
    delivery({d});
    load(c);
    p = part(QStringLiteral("A1"));
    EXPECT_EQ(p["BEZEICHN"], QStringLiteral("Új név"));
    EXPECT_EQ(p["Nemet"], QStringLiteral("Neu"));
    EXPECT_EQ(p["Szerb"], QStringLiteral("Novo"));
    EXPECT_EQ(p["PE"].toInt(), 10);
    EXPECT_EQ(p["Kpe"].toInt(), 100);
    EXPECT_EQ(p["Kpreis"].toDouble(), 1.25);
    EXPECT_EQ(p["PREIS"].toDouble(), 5.0) << "price not ticked";
}

// A normal part (group 12) and a fixed-price part (group 100) both delivered with price 9, second price 8
// and group 30.
struct ChoiceCase {
    // Name appended to the instantiated test.
    const char* name;
    // The price, fixedPrice and group choices ticked in this case.
    bool price, fixed, group;
    // Expected PREIS and Grupp of the normal part N afterwards.
    double normalPrice;
    int normalGroup;
    // Expected PREIS, Epreis and Grupp of the group-100 part F afterwards.
    double fixedPrice, fixedEpreis;
    int fixedGroup;
};

class PriceListChoices : public PriceListLoad, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(PriceListChoices, GroupHundredIsProtectedUnlessFixedPriceIsTicked)
{
    const ChoiceCase& k = GetParam();
    // N starts in group 12 at 1.0 with Epreis 1.5, F in group 100 at 2.0 with Epreis 2.5.
    working({{QStringLiteral("N"), 12, 1.0, QStringLiteral("H"), 1.5}, {QStringLiteral("F"), 100, 2.0, QStringLiteral("H"), 2.5}});
    delivery({{QStringLiteral("N"), 30, 9.0, QStringLiteral("H"), 8.0}, {QStringLiteral("F"), 30, 9.0, QStringLiteral("H"), 8.0}});
    RefreshChoices c = none();
    c.price = k.price;
    c.fixedPrice = k.fixed;
    c.group = k.group;
    load(c);
    const QVariantMap n = part(QStringLiteral("N"));
    const QVariantMap f = part(QStringLiteral("F"));
    EXPECT_EQ(n["PREIS"].toDouble(), k.normalPrice);
    // N's Epreis moves with its price: 8.0 from the delivery when the price was taken, otherwise
    // the working 1.5.
    EXPECT_EQ(n["Epreis"].toDouble(), k.normalPrice == 9.0 ? 8.0 : 1.5);
    EXPECT_EQ(n["Grupp"].toInt(), k.normalGroup);
    EXPECT_EQ(f["PREIS"].toDouble(), k.fixedPrice);
    EXPECT_EQ(f["Epreis"].toDouble(), k.fixedEpreis);
    EXPECT_EQ(f["Grupp"].toInt(), k.fixedGroup);
}

// Each case reads: name, price, fixed, group, then N's price and group, then F's price, Epreis and
// group. F changes only when price and fixedPrice are both ticked, and then it takes group 30 even
// without group ticked (priceAndFixed).
INSTANTIATE_TEST_SUITE_P(
    Cases, PriceListChoices,
    ::testing::Values(ChoiceCase{"nothing", false, false, false, 1.0, 12, 2.0, 2.5, 100},
                      ChoiceCase{"price", true, false, false, 9.0, 12, 2.0, 2.5, 100},
                      ChoiceCase{"fixedWithoutPrice", false, true, false, 1.0, 12, 2.0, 2.5, 100},
                      ChoiceCase{"priceAndFixed", true, true, false, 9.0, 12, 9.0, 8.0, 30},
                      ChoiceCase{"group", false, false, true, 1.0, 30, 2.0, 2.5, 100},
                      ChoiceCase{"groupAndFixed", true, true, true, 9.0, 30, 9.0, 8.0, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PriceListLoad, FixedPriceGroupKeptWhenTheDeliveryNamesGroupHundredAgain)
{
    // With all three choices ticked, a delivery that names group 100 again keeps F in group 100
    // and still gives it the new price 9.0.
    working({{QStringLiteral("F"), 100, 2.0}});
    delivery({{QStringLiteral("F"), 100, 9.0}});
    RefreshChoices c = none();
    c.price = c.fixedPrice = c.group = true;
    load(c);
    EXPECT_EQ(part(QStringLiteral("F"))["Grupp"].toInt(), 100);
    EXPECT_EQ(part(QStringLiteral("F"))["PREIS"].toDouble(), 9.0);
}

TEST_F(PriceListLoad, MissingPartsAreMarkedOnlyInTheirGroups)
{
    // Each pair is a part's group before and after a load that does not deliver it: 0, 12, 43, 45,
    // 99, 101 and 200 move up by 100, which makes the seven marked, while 44, 100, 201, 212 and -5
    // stay.
    const QList<std::pair<int, int>> groups{{12, 112}, {0, 100},   {43, 143}, {44, 44},   {45, 145},  {99, 199},
                                            {100, 100}, {101, 201}, {200, 300}, {201, 201}, {212, 212}, {-5, -5}};
    QList<Part> w{{QStringLiteral("KEEP"), 12}};
    for (const auto& [from, to] : groups)
        w.append({QStringLiteral("G%1").arg(from), from});
    working(w);
    delivery({{QStringLiteral("KEEP"), 12}});
    RefreshChoices c = none();
    c.saleStatus = true;
    EXPECT_EQ(load(c).marked, 7);
    for (const auto& [from, to] : groups)
        EXPECT_EQ(part(QStringLiteral("G%1").arg(from))["Grupp"].toInt(), to) << from;
    EXPECT_EQ(part(QStringLiteral("KEEP"))["Grupp"].toInt(), 12);

    // 12 -> 112 -> 212, and there it stays
    load(c);
    // A second and a third load move G12 from 112 to 212 and then leave it there.
    EXPECT_EQ(part(QStringLiteral("G12"))["Grupp"].toInt(), 212);
    load(c);
    EXPECT_EQ(part(QStringLiteral("G12"))["Grupp"].toInt(), 212);

    c.saleStatus = false;
    // G7 is not delivered, but with saleStatus off its group stays 7.
    working({{QStringLiteral("G7"), 7}});
    load(c);
    EXPECT_EQ(part(QStringLiteral("G7"))["Grupp"].toInt(), 7) << "without \"Eladási státus\" nothing is marked";
}

TEST_F(PriceListLoad, NewPartsTakeEveryFieldTrimmed)
{
    working({});
    Part d{QStringLiteral(" NEW1 "), 17, 3.25, QStringLiteral(" Új "), 3.0};
    d.nemet = QStringLiteral(" Neu ");
    d.bsnr2 = QStringLiteral(" K1 ");
    delivery({d});
    RefreshChoices c = none();
    // With newParts off the new key is neither counted nor inserted.
    EXPECT_EQ(load(c).added, 0);
    EXPECT_EQ(count(QStringLiteral("diploma"), QStringLiteral("arlista.db")), 0);

    // Once newParts is ticked, the part takes its trimmed key, BSNR2, names, group, PREIS and
    // Epreis from the delivery, while ROMAN and Fpreis stay null.
    c.newParts = true;
    EXPECT_EQ(load(c).added, 1);
    const QVariantMap p = part(QStringLiteral("NEW1"));
    ASSERT_FALSE(p.isEmpty());
    EXPECT_EQ(p["BSNR2"], QStringLiteral("K1"));
    EXPECT_EQ(p["BEZEICHN"], QStringLiteral("Új"));
    EXPECT_EQ(p["Nemet"], QStringLiteral("Neu"));
    EXPECT_EQ(p["Grupp"].toInt(), 17);
    EXPECT_EQ(p["PREIS"].toDouble(), 3.25);
    EXPECT_EQ(p["Epreis"].toDouble(), 3.0);
    EXPECT_FALSE(p["ROMAN"].isValid());
    EXPECT_FALSE(p["Fpreis"].isValid());
}

TEST_F(PriceListLoad, AFailureLeavesTheWorkingPriceListAsItWasAndRestoresTheLook)
{
    working({{QStringLiteral("A"), 12, 1.0}, {QStringLiteral("GONE"), 12, 1.0}});
    Part bad{QStringLiteral("ZZ-NEW"), 12, 1.0};
    bad.szerb = QString(); // a required field: the insert is refused
    // The second delivered part lacks a required Szerb value, so its insert fails and load throws
    // DataError. A's new price is not kept, GONE is not marked, and the list keeps its two rows.
    delivery({{QStringLiteral("A"), 12, 7.0}, bad});
    RefreshChoices c;
    c.price = true;
    QList<bool> looks;
    PriceListLoader loader(engine);
    loader.setLoadingLook([&](bool on) { looks.append(on); });
    EXPECT_THROW(loader.load(c), DataError);
    // The loading look is switched on and then off even though the load throws.
    EXPECT_EQ(looks, (QList<bool>{true, false}));
    EXPECT_EQ(part(QStringLiteral("A"))["PREIS"].toDouble(), 1.0);
    EXPECT_EQ(part(QStringLiteral("GONE"))["Grupp"].toInt(), 12);
    EXPECT_EQ(count(QStringLiteral("diploma"), QStringLiteral("arlista.db")), 2);
}

TEST_F(PriceListLoad, MenuCommandClearsTheSettingMergesGroupsAndReportsProgress)
{
    QList<Part> w, d;
    // Working keys P0000 to P0249 against delivered P0050 to P0299: 200 match, 50 are added and 50
    // working keys are no longer delivered, so they get marked.
    for (int i = 0; i < 250; ++i) {
        w.append({QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')), 12});
        d.append({QStringLiteral("P%1").arg(i + 50, 4, 10, QLatin1Char('0')), 12});
    }
    working(w);
    delivery(d);
    // Group 12 exists in both rabat tables and 30 only in the delivery, so the merge keeps the
    // existing 12 with its name and 33 and adds 30.
    exec(QStringLiteral("diploma"), QStringLiteral("rabat.db"), QStringLiteral("DELETE FROM %1"));
    exec(QStringLiteral("diploma"), QStringLiteral("rabat.db"),
         QStringLiteral("INSERT INTO %1 (PG, Neve, Rab) VALUES (12, 'Saját', 33)"));
    exec(QStringLiteral("preis"), QStringLiteral("rabat.db"), QStringLiteral("DELETE FROM %1"));
    exec(QStringLiteral("preis"), QStringLiteral("rabat.db"),
         QStringLiteral("INSERT INTO %1 (PG, Neve, Rab) VALUES (12, 'Gyári', 10), (30, 'Új csoport', 20)"));

    SettingsStore settings(dir.filePath(QStringLiteral("kelvar.ini")));
    settings.writeFlag(QStringLiteral("frissit"), true);
    ScriptedMessages messages;
    PriceListLoader loader(engine);
    QList<int> percents;
    QStringList texts;
    loader.setProgress([&](int p, const QString& t) {
        percents.append(p);
        if (!t.isEmpty())
            texts.append(t);
    });
    PriceListLoader::Result r;
    // run reads the frissit flag written above and clears it after a successful load.
    ASSERT_TRUE(loader.run(RefreshChoices(), settings, messages, &r));
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().toStdString();
    EXPECT_FALSE(settings.readFlag(QStringLiteral("frissit")));
    EXPECT_EQ(r.matched, 200);
    EXPECT_EQ(r.added, 50);
    EXPECT_EQ(r.marked, 50);
    // Percents never go down and end at 100; texts come at every 100th row of the two passes, five
    // in all.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_GT(percents.size(), 4);
    EXPECT_EQ(percents.last(), 100);
    EXPECT_EQ(texts.first(), QStringLiteral("  Árlista beolvasás  20 %"));
    EXPECT_EQ(texts.size(), 5) << "at every 100th row of both passes";
    EXPECT_EQ(texts.last(), QStringLiteral("  Preisliste gelesen  100 %"));

    const auto groups = rows(QStringLiteral("diploma"), QStringLiteral("rabat.db"));
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0]["Neve"], QStringLiteral("Saját")) << "an existing group is not refreshed";
    EXPECT_EQ(groups[0]["Rab"].toDouble(), 33.0);
    EXPECT_EQ(groups[1]["PG"].toInt(), 30);
    EXPECT_EQ(groups[1]["Neve"], QStringLiteral("Új csoport"));

    // a broken discount delivery: the load stays, the merge reports its own message
    QFile::remove(Engine::findFile(locations.preis, QStringLiteral("rabat.db")));
    engine.releaseUnused();
    messages.clear();
    EXPECT_TRUE(loader.run(RefreshChoices(), settings, messages));
    EXPECT_EQ(messages.shown(), QStringList{PriceListLoader::mergeFailedText()});
}

TEST_F(PriceListLoad, MissingDeliveryIsReportedAndChangesNothing)
{
    working({{QStringLiteral("A"), 12}});
    // Without a delivered Arlista.db, run returns false after one message, and A keeps group 12,
    // so nothing was marked.
    QFile::remove(Engine::findFile(locations.preis, QStringLiteral("Arlista.db")));
    engine.releaseUnused();
    SettingsStore settings(dir.filePath(QStringLiteral("kelvar.ini")));
    ScriptedMessages messages;
    PriceListLoader loader(engine);
    EXPECT_FALSE(loader.run(RefreshChoices(), settings, messages));
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(part(QStringLiteral("A"))["Grupp"].toInt(), 12);
}

// The maker's own delivery format: a Paradox table in code page 1250.
TEST_F(PriceListLoad, ParadoxDeliveryFromOutsideLoadsWithEveryText)
{
    engine.releaseUnused();
    QFile::remove(Engine::findFile(locations.preis, QStringLiteral("Arlista.db")));
    // The fixture Paradox table and its .px file replace the delivered list; the load converts the
    // delivery and the .px file is gone afterwards.
    test::copyFixture(QStringLiteral("paradox/Arlista.db"), locations.preis + QStringLiteral("/Arlista.db"));
    test::copyFixture(QStringLiteral("paradox/Arlista.px"), locations.preis + QStringLiteral("/Arlista.px"));
    working({});
    RefreshChoices c;
    const auto r = load(c);
    EXPECT_EQ(r.added, 5);
    EXPECT_FALSE(QFile::exists(locations.preis + QStringLiteral("/Arlista.px")));
    const QList<QStringList> expected{
        {"1000001", "Kilincs fehér", "Fenstergriff weiß", "Kvaka bela"},
        {"1000002", "Zárólemez ő/ű", "Schließblech", "Prihvatnik č/ć/đ"},
        {"1000003", "Sarokpánt", "Eckband", "Ugaona šarka"},
        {"1000005", "Hajtómű ÉŐŰ", "Getriebe", "Pogon Ž"},
    };
    for (const QStringList& e : expected) {
        const QVariantMap p = part(e[0]);
        EXPECT_EQ(p["BEZEICHN"].toString(), e[1]);
        EXPECT_EQ(p["Nemet"].toString(), e[2]);
        EXPECT_EQ(p["Szerb"].toString(), e[3]);
    }
    EXPECT_EQ(part(QStringLiteral("1000001"))["PREIS"].toDouble(), 12.35);
    EXPECT_EQ(part(QStringLiteral("1000002"))["Grupp"].toInt(), 44);
    // Romanian names are not taken by a load; the converted delivery holds them
    const auto del = rows(QStringLiteral("preis"), QStringLiteral("Arlista.db"), QStringLiteral("BSNR = '1000004'"));
    ASSERT_EQ(del.size(), 1);
    EXPECT_EQ(del[0]["ROMAN"].toString(), QStringLiteral("Foarfecă 600"));
}

TEST_F(PriceListLoad, LargerParadoxDeliveryKeepsEveryCodePageCharacter)
{
    using K = ParadoxFieldKind;
    const QList<ParadoxField> fields{{"BSNR", K::Text, 15},    {"BSNR2", K::Text, 15}, {"ARTIKEL", K::Text, 20},
                                     {"BEZEICHN", K::Text, 50}, {"Nemet", K::Text, 50}, {"PREIS", K::Number},
                                     {"Kpreis", K::Number},     {"PE", K::Integer},     {"Kpe", K::Integer},
                                     {"Szerb", K::Text, 50},    {"Grupp", K::Integer},  {"ROMAN", K::Text, 50},
                                     {"Epreis", K::Number},     {"Fpreis", K::Number}};
    const QStringList names{QStringLiteral("Ár 12 € „idézet” – vége"), QStringLiteral("Zárólemez ő/ű ÁÉÍÓÖŐÚÜŰ"),
                            QStringLiteral("Prihvatnik č/ć/đ/š/ž ČĆĐŠŽ"), QStringLiteral("Schließblech äöü ÄÖÜ ß"),
                            QStringLiteral("Contraplacă ăâîșț ĂÂÎȘȚ")};
    QList<QVariantList> rowsOut;
    // 2000 rows cycle through five names; keys are X plus five digits, X00000 to X01999, and Grupp
    // is i % 50.
    for (int i = 0; i < 2000; ++i) {
        const QString n = names[i % names.size()];
        rowsOut.append({QStringLiteral("X%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("K%1").arg(i), QStringLiteral("A"),
                        n, n, 1.5 + i, 0.1, 1, 1, n, i % 50, n, 1.5, 0.0});
    }
    engine.releaseUnused();
    const QString path = locations.preis + QStringLiteral("/Arlista.db");
    QFile::remove(Engine::findFile(locations.preis, QStringLiteral("Arlista.db")));
    ParadoxWriter::Options o;
    // One key field makes BSNR, the first field, the table's key.
    o.keyFields = 1;
    o.primaryIndex = true;
    const auto written = ParadoxWriter::write(path, fields, rowsOut, o);
    // Romanian ș/ț (comma below) are not in code page 1250; their cedilla twins are.
    working({});
    EXPECT_EQ(load(RefreshChoices()).added, 2000);
    // Rows 0 to 3 must come back unchanged in BEZEICHN and Szerb. Row 4 and row 1999 (1999 % 5 is
    // 4) hold the Romanian name, so for them only a positive replacement count from the writer is
    // checked.
    for (int i : {0, 1, 2, 3, 1999}) {
        const QVariantMap p = part(QStringLiteral("X%1").arg(i, 5, 10, QLatin1Char('0')));
        const QString n = names[i % names.size()];
        if (i % names.size() == 4) {
            EXPECT_GT(written.replacedCharacters, 0);
            continue;
        }
        EXPECT_EQ(p["BEZEICHN"].toString(), n);
        EXPECT_EQ(p["Szerb"].toString(), n);
    }
}

} // namespace
