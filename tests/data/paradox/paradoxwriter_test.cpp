/*
 * Writes Paradox tables with ParadoxWriter into temporary folders and checks them by reading them
 * back with ParadoxTable, and the primary index also with pxlib. The cases cover a round trip of
 * every field kind, texts cut to their field width and characters the code page lacks, key order
 * over many records, a failed write that must keep the earlier table, numbering of empty AutoInc
 * values, and a table with no rows. Each write returns a result whose replacedCharacters and
 * cutTexts counters the tests check against the data they wrote.
 */
#include "data/paradox/paradoxerror.h"
#include "data/paradox/paradoxtable.h"
#include "data/paradox/paradoxwriter.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

extern "C" {
#include <paradox.h>
}

using namespace dv;

namespace {

// One field of each kind. Only the Text fields are given a width. The round trip compares the
// field list read back with this one, so names, kinds and widths must all survive the write.
const QList<ParadoxField> kAllKinds = {
    {"BSNR", ParadoxFieldKind::Text, 15},  {"Nev", ParadoxFieldKind::Text, 40},
    {"Darab", ParadoxFieldKind::Short},    {"Grupp", ParadoxFieldKind::Integer},
    {"PREIS", ParadoxFieldKind::Number},   {"Aktiv", ParadoxFieldKind::Logical},
    {"Datum", ParadoxFieldKind::Date},     {"Sorsz", ParadoxFieldKind::AutoInc},
};

QString u(const char* s) { return QString::fromUtf8(s); }

// Builds writer options whose keyFields is keys; index asks for a primary index file beside the
// table.
ParadoxWriter::Options keyed(int keys, bool index = false)
{
    ParadoxWriter::Options o;
    o.keyFields = keys;
    o.primaryIndex = index;
    return o;
}

} // namespace

TEST(ParadoxWriter, RoundTripOfEveryKindInCp1250)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Arlista.db"));
    // The first two rows hold accented texts, negative numbers and fractions. The third has only
    // its key and its AutoInc value; every other field is null and must read back as a null
    // QVariant.
    const QList<QVariantList> rows = {
        {u("A1"), u("Ár 12 € „idézet” – vége"), 3, 44, 12.35, true, QDate(2026, 12, 16), 1},
        {u("B2"), u("Zárólemez ő/ű, č ć đ ž, â ă, ß ä"), -5, -1, -0.5, false, QDate(1899, 12, 30), 2},
        {u("C3"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 3},
    };
    const auto result = ParadoxWriter::write(path, kAllKinds, rows, keyed(1));
    // Every character here exists in code page 1250 and every text fits its field, so neither
    // counter may move.
    EXPECT_EQ(result.replacedCharacters, 0);
    EXPECT_EQ(result.cutTexts, 0);

    ASSERT_TRUE(ParadoxTable::isParadoxFile(path));
    const ParadoxTable t = ParadoxTable::read(path);
    // The options name no code page, yet the header must report 1250.
    EXPECT_EQ(t.codePage(), 1250);
    EXPECT_EQ(t.primaryKeyFieldCount(), 1);
    EXPECT_EQ(t.fields(), kAllKinds);
    ASSERT_EQ(t.rows().size(), rows.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < kAllKinds.size(); ++c)
            EXPECT_EQ(t.rows().at(r).at(c), rows.at(r).at(c)) << "row " << r << " field " << c;
}

TEST(ParadoxWriter, CutsToFieldWidthAndReplacesCharactersOutsideTheCodePage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.db"));
    const QList<ParadoxField> fields = {{"Nev", ParadoxFieldKind::Text, 5}};
    // Traced for width 5: eight characters are cut to five (first cut); Ж and → are missing from
    // the code page and each becomes '?' (two replacements), and the text then fits; six € are cut
    // to five (second cut) and need no replacement. That gives cutTexts 2 and replacedCharacters
    // 2.
    const QList<QVariantList> rows = {{u("őűőűőűőű")}, {u("Ж→x")}, {u("€€€€€€")}};
    // Default options: no key fields and no index.
    const auto result = ParadoxWriter::write(path, fields, rows, {});
    EXPECT_EQ(result.cutTexts, 2);
    EXPECT_EQ(result.replacedCharacters, 2);
    const ParadoxTable t = ParadoxTable::read(path);
    ASSERT_EQ(t.rows().size(), 3);
    EXPECT_EQ(t.rows().at(0).at(0).toString(), u("őűőűő"));
    EXPECT_EQ(t.rows().at(1).at(0).toString(), u("??x"));
    EXPECT_EQ(t.rows().at(2).at(0).toString(), u("€€€€€"));
}

TEST(ParadoxWriter, KeyedTableIsStoredInKeyOrderWithPrimaryIndex)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Arlista.db"));
    const QList<ParadoxField> fields = {{"BSNR", ParadoxFieldKind::Text, 15}, {"Grupp", ParadoxFieldKind::Integer}};
    QList<QVariantList> rows;
    // 7919 and 600 share no factor, so (i * 7919) % 600 visits each of 0..599 exactly once. The
    // keys are 1000000..1000599 in shuffled order, so the ordered read-back below shows that the
    // writer sorted them.
    for (int i = 0; i < 600; ++i) // several data blocks
        rows.append({QStringLiteral("%1").arg((i * 7919) % 600 + 1000000), i});
    ParadoxWriter::write(path, fields, rows, keyed(1, true));

    const QString px = dir.filePath(QStringLiteral("Arlista.px"));
    ASSERT_TRUE(QFile::exists(px));
    QFile f(px);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Reads five header bytes and checks the fifth, the file type byte.
    EXPECT_EQ(f.read(5).at(4), char(1)) << "a primary index file";
    // No file named after the table plus .part may remain once the write has finished.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));

    // pxlib accepts the index for the table: same key, every record covered.
    pxdoc_t* table = PX_new();
    pxdoc_t* index = PX_new();
    ASSERT_EQ(PX_open_file(table, QFile::encodeName(path).constData()), 0);
    ASSERT_EQ(PX_open_file(index, QFile::encodeName(px).constData()), 0);
    // pxlib returns 0 on success: both files must open, the index must parse, and attaching it
    // succeeds only when pxlib accepts it for this table.
    EXPECT_EQ(PX_read_primary_index(index), 0);
    EXPECT_EQ(PX_add_primary_index(table, index), 0);
    // Each pxlib document is released.
    PX_delete(table);
    PX_delete(index);

    const ParadoxTable t = ParadoxTable::read(path);
    ASSERT_EQ(t.rows().size(), 600);
    for (int i = 0; i < 600; ++i)
        EXPECT_EQ(t.rows().at(i).at(0).toString(), QString::number(1000000 + i));

    // Written again without an index, the old index no longer describes the table and goes.
    ParadoxWriter::write(path, fields, rows.mid(0, 10), keyed(1, false));
    // Writing again with primaryIndex false must remove the .px the first write left.
    EXPECT_FALSE(QFile::exists(px));
}

TEST(ParadoxWriter, FailedWriteKeepsTheEarlierTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.db"));
    const QList<ParadoxField> fields = {{"BSNR", ParadoxFieldKind::Text, 15}, {"PE", ParadoxFieldKind::Short}};
    // A valid one-row table that every failing write below must leave as it was.
    ParadoxWriter::write(path, fields, {{u("1"), 1}}, keyed(1));

    const QList<QList<QVariantList>> bad = {
        {{u("1"), 1}, {u("1"), 2}},   // duplicate key
        {{u("2"), u("sok")}},         // not a number
        {{u("3"), 40000}},            // outside a short
        {{u("4")}},                   // too few values
    };
    // Each of the four sets must throw ParadoxError. The earlier table is checked once, after all
    // of them.
    for (const auto& rows : bad)
        EXPECT_THROW(ParadoxWriter::write(path, fields, rows, keyed(1)), ParadoxError);
    const ParadoxTable t = ParadoxTable::read(path);
    ASSERT_EQ(t.rows().size(), 1);
    EXPECT_EQ(t.rows().at(0).at(0).toString(), u("1"));
    // A failed write must not leave its .part file behind either.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
}

TEST(ParadoxWriter, NullAutoIncTakesTheNextNumber)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.db"));
    const QList<ParadoxField> fields = {{"Sorsz", ParadoxFieldKind::AutoInc}, {"Nev", ParadoxFieldKind::Text, 10}};
    // Only the first row gives an AutoInc value, 7. The empty ones continue from it, so rows 1 and
    // 2 must read 8 and 9.
    ParadoxWriter::write(path, fields, {{7, u("a")}, {QVariant(), u("b")}, {QVariant(), u("c")}}, {});
    const ParadoxTable t = ParadoxTable::read(path);
    ASSERT_EQ(t.rows().size(), 3);
    EXPECT_EQ(t.rows().at(1).at(0), QVariant(8));
    EXPECT_EQ(t.rows().at(2).at(0), QVariant(9));
}

TEST(ParadoxWriter, EmptyTableReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("e.db"));
    // No rows, but a key and every field kind: the header alone must describe the table.
    ParadoxWriter::write(path, kAllKinds, {}, keyed(1));
    const ParadoxTable t = ParadoxTable::read(path);
    EXPECT_EQ(t.fields(), kAllKinds);
    EXPECT_TRUE(t.rows().isEmpty());
}
