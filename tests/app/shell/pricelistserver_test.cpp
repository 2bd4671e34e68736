// The price-list load on a seat of a PostgreSQL server gives what it gives on files: the same deliveries
// loaded into the same working list, once in an installation on files and once on a seat of the test
// server, end with the same results, messages, progress, price list and discount groups.
#include "tests/support/serverdatabase.h"

#include "common/settingsstore.h"
#include "data/engine/engine.h"
#include "data/engine/tablefile.h"
#include "data/installer.h"
#include "data/messages.h"
#include "data/paths.h"
#include "shell/pricelistloader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// gtest prints a QString through this PrintTo in failure messages; it sits in Qt's namespace so
// argument-dependent lookup finds it.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace dv;

namespace {

// One row for either list. grupp and preis are QVariant so a case can deliver a text where a
// number belongs (refusedNumber); the other defaults keep every required column filled.
struct Part {
    QString bsnr;
    QVariant grupp = 1;
    QVariant preis = 1.0;
    QString bezeichn = QStringLiteral("H");
    QVariant epreis = 1.0;
    QString szerb = QStringLiteral("S");
};

// The two lists a case fills and the choices the load runs with.
struct Lists {
    QList<Part> working, delivery;
    RefreshChoices choices;
};

struct Case {
    const char* name;
    // Fills a Lists that loadOn then writes identically into both seats.
    std::function<void(Lists&)> make;
};

// Zero-padded key: key(7) is P0007.
QString key(int i) { return QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')); }

// Every refresh choice ticked on top of the defaults.
RefreshChoices everyField()
{
    RefreshChoices c;
    c.nameHungarian = c.nameGerman = c.nameSerbian = c.packingUnit = c.price = c.fixedPrice = c.weight = c.group = true;
    return c;
}

const Case cases[] = {
    {"newPartsAndChangedPrices",
     [](Lists& l) {
         // Working P0000 to P0179 at prices 1.0 to 180.0. Delivery P0000 to P0239: every third key
         // blank-padded with price 2.5 + i and a padded name, and P0180 to P0239 are 60 keys the
         // working list lacks.
         for (int i = 0; i < 180; ++i)
             l.working.append({key(i), 12, 1.0 + i});
         // every third part a new price and name, a blank-padded key, then 60 parts the list lacks
         for (int i = 0; i < 240; ++i)
             l.delivery.append({i % 3 == 0 ? key(i) + QStringLiteral("  ") : key(i), 12, i % 3 == 0 ? 2.5 + i : 1.0 + i,
                                i % 3 == 0 ? QStringLiteral(" Új %1 ").arg(i) : QStringLiteral("H"), 0.1 * i});
         l.choices = everyField();
     }},
    {"keysDeliveredTwice",
     [](Lists& l) {
         // Working list holds the even keys P0000 to P0238.
         for (int i = 0; i < 120; ++i)
             l.working.append({key(2 * i), 12, 1.0});
         // 99 keys, then one new key twice across the first progress slice's end, then an old key twice
         for (int i = 0; i < 99; ++i)
             l.delivery.append({key(2 * i), 12, 3.0});
         // P0199 is new and comes twice, the second copy padded with group 21; P0200 is already in
         // the working list and also comes twice, with groups 12 and 13.
         l.delivery.append({key(199), 20, 4.0});
         l.delivery.append({key(199) + QStringLiteral(" "), 21, 5.0});
         l.delivery.append({key(200), 12, 6.0});
         l.delivery.append({key(200) + QStringLiteral("  "), 13, 7.0});
         l.choices = everyField();
     }},
    {"fixedPriceGroupProtected",
     [](Lists& l) {
         // Same lists as the next case; only the fixedPrice tick differs. G is delivered in group
         // 100 again.
         l.working = {{QStringLiteral("N"), 12, 1.0}, {QStringLiteral("F"), 100, 2.0}, {QStringLiteral("G"), 100, 2.0}};
         l.delivery = {{QStringLiteral("N"), 30, 9.0}, {QStringLiteral("F"), 30, 9.0}, {QStringLiteral("G"), 100, 9.0}};
         l.choices.price = true;
         l.choices.group = true;
     }},
    {"fixedPriceGroupTaken",
     [](Lists& l) {
         l.working = {{QStringLiteral("N"), 12, 1.0}, {QStringLiteral("F"), 100, 2.0}, {QStringLiteral("G"), 100, 2.0}};
         l.delivery = {{QStringLiteral("N"), 30, 9.0}, {QStringLiteral("F"), 30, 9.0}, {QStringLiteral("G"), 100, 9.0}};
         l.choices.price = l.choices.fixedPrice = l.choices.group = true;
     }},
    {"partsNoLongerDelivered",
     [](Lists& l) {
         l.working.append({QStringLiteral("KEEP"), 12});
         // Thirteen parts in groups from -5 to 212 and 300 keys with groups i % 250; only KEEP and
         // every seventh key are delivered, and newParts is off, so marking decides most of the
         // outcome.
         for (int g : {0, 12, 43, 44, 45, 99, 100, 101, 150, 200, 201, 212, -5})
             l.working.append({QStringLiteral("G%1").arg(g), g});
         for (int i = 0; i < 300; ++i)
             l.working.append({key(i), i % 250});
         l.delivery.append({QStringLiteral("KEEP"), 12});
         for (int i = 0; i < 300; i += 7)
             l.delivery.append({key(i), i % 250});
         l.choices.newParts = false;
     }},
    {"refusedRequiredValue",
     [](Lists& l) {
         l.working = {{QStringLiteral("A"), 12, 1.0}, {QStringLiteral("GONE"), 12, 1.0}};
         Part bad{QStringLiteral("ZZ-NEW"), 12, 1.0};
         // A cleared Szerb leaves the new part without a required value.
         bad.szerb.clear();
         l.delivery = {{QStringLiteral("A"), 12, 7.0}, bad};
         l.choices.price = true;
     }},
    {"refusedNumber",
     [](Lists& l) {
         l.working = {{QStringLiteral("A"), 12, 1.0}};
         // B's price is a text where the price column takes a number.
         l.delivery = {{QStringLiteral("A"), 12, 7.0}, {QStringLiteral("B"), 12, QStringLiteral("sok")}};
         l.choices.price = true;
     }},
    {"refusedEmpty", [](Lists& l) { l.working = {{QStringLiteral("A"), 12, 1.0}}; }},
};

// One installation: on files, or a seat of the test server.
struct Seat {
    // Folder of this seat's installation; the settings file of a load also lives here.
    QTemporaryDir dir;
    Engine engine;

    // Replaces a table's rows in one transaction. Each part gets BSNR2 as K plus its trimmed key,
    // ARTIKEL ART, Nemet as its name plus " D", PE 1, Kpe 2 and Kpreis 0.25.
    void fill(const QString& location, const QString& file, const QList<Part>& parts)
    {
        Transaction tx(engine, {{location, file}});
        const QString t = tx.name(location, file);
        tx.exec(QStringLiteral("DELETE FROM %1").arg(t));
        for (const Part& p : parts)
            tx.exec(QStringLiteral("INSERT INTO %1 (BSNR, BSNR2, ARTIKEL, BEZEICHN, Nemet, Szerb, PE, Kpe, PREIS, Epreis,"
                                   " Kpreis, Grupp) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)")
                        .arg(t),
                    {p.bsnr, QStringLiteral("K") + p.bsnr.trimmed(), QStringLiteral("ART"), p.bezeichn,
                     p.bezeichn + QStringLiteral(" D"), p.szerb, 1, 2, p.preis, p.epreis, 0.25, p.grupp});
        tx.commit();
    }
    // values is pasted into the INSERT as SQL text, so it must be one or more parenthesised (PG,
    // Neve, Rab) tuples.
    void groups(const QString& location, const QString& values)
    {
        Transaction tx(engine, {{location, QStringLiteral("rabat.db")}});
        const QString t = tx.name(location, QStringLiteral("rabat.db"));
        tx.exec(QStringLiteral("DELETE FROM %1").arg(t));
        tx.exec(QStringLiteral("INSERT INTO %1 (PG, Neve, Rab) VALUES %2").arg(t, values));
        tx.commit();
    }
    // Every row of a table in the order asked, each as one line of typed values.
    QStringList list(const QString& file, const QString& columns, const QString& order, const QList<FieldType>& types)
    {
        QStringList out;
        Transaction tx(engine, {{QStringLiteral("diploma"), file}});
        tx.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columns, tx.name(QStringLiteral("diploma"), file), order), {},
                [&](const RowReader& row) {
                    QStringList cells;
                    for (int i = 0; i < types.size(); ++i)
                        cells.append(row.isNull(i)                        ? QStringLiteral("-")
                                     : types[i] == FieldType::Number ? QString::number(row.number(i), 'g', 17)
                                     : types[i] == FieldType::Integer ? QString::number(row.int64(i))
                                                                      : row.text(i));
                    out.append(cells.join(QLatin1Char('|')));
                    return true;
                });
        return out;
    }
    QStringList priceList()
    {
        using F = FieldType;
        // Ordered by rowid, so the comparison covers row order as well as content.
        return list(QStringLiteral("arlista.db"),
                    QStringLiteral("BSNR, BSNR2, ARTIKEL, BEZEICHN, Nemet, Szerb, PE, Kpe, PREIS, Epreis, Kpreis, Grupp"),
                    QStringLiteral("rowid"),
                    {F::Text, F::Text, F::Text, F::Text, F::Text, F::Text, F::Integer, F::Integer, F::Number, F::Number,
                     F::Number, F::Integer});
    }
    QStringList discountGroups()
    {
        return list(QStringLiteral("rabat.db"), QStringLiteral("PG, Neve, Rab"), QStringLiteral("PG"),
                    {FieldType::Integer, FieldType::Text, FieldType::Number});
    }
};

struct Outcome {
    bool ok = false;
    PriceListLoader::Result result;
    QStringList messages;
    QList<int> percents;
    QStringList texts;
    // before and after are the price list read around the run, so a refused load can be shown to
    // have left it unchanged.
    QStringList before, after, groups;
};

Outcome loadOn(Seat& seat, const Lists& lists)
{
    seat.fill(QStringLiteral("diploma"), QStringLiteral("arlista.db"), lists.working);
    seat.fill(QStringLiteral("preis"), QStringLiteral("Arlista.db"), lists.delivery);
    // Both seats get the same groups: diploma holds only 12, and the delivery holds 12, 30 and 5.
    seat.groups(QStringLiteral("diploma"), QStringLiteral("(12, 'Saját', 33)"));
    seat.groups(QStringLiteral("preis"), QStringLiteral("(12, 'Gyári', 10), (30, 'Új csoport', 20), (5, 'Öt', 5.5)"));
    Outcome o;
    o.before = seat.priceList();
    SettingsStore settings(seat.dir.filePath(QStringLiteral("kelvar.ini")));
    ScriptedMessages messages;
    PriceListLoader loader(seat.engine);
    loader.setProgress([&](int p, const QString& t) {
        o.percents.append(p);
        if (!t.isEmpty())
            o.texts.append(t);
    });
    o.ok = loader.run(lists.choices, settings, messages, &o.result);
    // the messages name the delivery in the seat's own folder
    for (const QString& m : messages.shown())
        o.messages.append(QString(m).replace(QDir::toNativeSeparators(seat.dir.path()), QStringLiteral("<seat>")));
    o.after = seat.priceList();
    o.groups = seat.discountGroups();
    return o;
}

class PriceListOnServer : public test::ServerTestCase, public ::testing::WithParamInterface<Case> {
protected:
    // Returns early when the base class skips the test. files gets a plain installation; server
    // gets one whose location carries the server URI and the seat.
    void SetUp() override
    {
        test::ServerTestCase::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(Installer::install(files.dir.path()));
        Locations::forProgramFolder(files.dir.path()).applyTo(files.engine);
        const Installer::ServerSeat s = Installer::installOnServer(server.dir.path(), db->uri());
        Locations loc = Locations::forProgramFolder(server.dir.path());
        loc.server = db->uri();
        loc.seat = s.seat;
        loc.applyTo(server.engine);
        // diploma's price list lives on the server, while the preis delivery stays a file.
        ASSERT_TRUE(server.engine.table(QStringLiteral("diploma"), QStringLiteral("arlista.db"))->isServer());
        ASSERT_FALSE(server.engine.table(QStringLiteral("preis"), QStringLiteral("Arlista.db"))->isServer());
    }
    Seat files, server;
};

TEST_P(PriceListOnServer, LoadsAsOnFiles)
{
    Lists lists;
    GetParam().make(lists);
    // The same lists go to both seats, the file seat first.
    const Outcome f = loadOn(files, lists);
    const Outcome s = loadOn(server, lists);
    // Every observable of the run must match between the seats: success, messages, counters,
    // progress percents and texts, the final list and the discount groups.
    EXPECT_EQ(s.ok, f.ok);
    EXPECT_EQ(s.messages, f.messages);
    EXPECT_EQ(s.result.delivered, f.result.delivered);
    EXPECT_EQ(s.result.matched, f.result.matched);
    EXPECT_EQ(s.result.added, f.result.added);
    EXPECT_EQ(s.result.marked, f.result.marked);
    EXPECT_EQ(s.percents, f.percents);
    EXPECT_EQ(s.texts, f.texts);
    EXPECT_EQ(s.after, f.after);
    EXPECT_EQ(s.groups, f.groups);
    // A refused load must leave the server's list as before with exactly one message; a successful
    // one must change it and show no message.
    if (!f.ok) {
        EXPECT_EQ(s.after, s.before) << "a refused delivery changed the server's list";
        EXPECT_EQ(s.messages.size(), 1);
    } else {
        EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join('\n').toStdString();
        EXPECT_NE(s.after, s.before) << "the delivery changed nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Deliveries, PriceListOnServer, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
