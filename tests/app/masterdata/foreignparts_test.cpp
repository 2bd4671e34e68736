/*
 * Tests the staging table for foreign parts, which is Import.DB in the "diploma" database. The
 * tests cover appending staged rows into the price list arlista.db, clearing the table after a
 * confirmation, and exporting it to and re-importing it from import.xls in the text folder. SetUp
 * empties the staging table before each test. Every call builds a fresh ForeignParts from the
 * fixture's engine, scripted messages and paths. The scripted messages hand out the yes/no replies
 * queued with answer() and record each text shown, which the tests read through last() and
 * shown().
 */
#include "tests/app/shell/pricelisttestbase.h"

#include "masterdata/foreignparts.h"
#include "data/messages.h"
#include "data/spreadsheet/xlsreader.h"
#include "data/spreadsheet/xlswriter.h"

#include <QDir>
#include <QFile>

using namespace dv;

namespace {

class ForeignPartsTest : public PriceListTestBase {
protected:
    // The base SetUp runs first because locations and the engine come from it; paths is captured
    // before any parts() call needs it.
    void SetUp() override
    {
        PriceListTestBase::SetUp();
        paths = locations.paths();
        // Emptying the staging table here keeps rows staged by an earlier test out of this one.
        exec("diploma", "Import.DB", "DELETE FROM %1");
    }
    ForeignParts parts() { return ForeignParts(engine, messages, paths); }
    void stage(const QVariantList& v)
    {
        // Each call must pass exactly eleven values, in the column order written here.
        exec("diploma", "Import.DB",
             "INSERT INTO %1 (Bsnr, bsnr2, artikel, Megnevezes, rabatt, pe, kpe, preis, kpreis, Nemet, Szerb)"
             " VALUES (?,?,?,?,?,?,?,?,?,?,?)",
             v);
    }
    QList<QVariantMap> staged() { return rows("diploma", "Import.DB"); }
    // Export writes this workbook and import reads it back, so a test can replace the exported
    // file with its own before importing.
    QString xls() { return QDir(paths.sub(QStringLiteral("text"))).filePath(QStringLiteral("import.xls")); }

    Paths paths;
    ScriptedMessages messages;
};

TEST_F(ForeignPartsTest, AppendUpdatesAnExistingPartTrimmedAndAddsNewOnes)
{
    working({{QStringLiteral("EXIST"), 12, 1.0, QStringLiteral("Régi")}});
    stage({"EXIST", "EX-2", "ART1", "  Új név  ", 55, 2, 20, 3.5, 0.7, " Neu ", "Novo  "});
    stage({"NEW", "NEW-2", "ART2", "Idegen", 60, 1, 1, 9.0, 1.0, "Fremd", "Strani"});
    // Append updates EXIST from its staged row, trimming the text fields, and adds NEW. It maps
    // rabatt to Grupp, pe to PE, kpe to Kpe, preis to PREIS and kpreis to Kpreis, so the price
    // list goes from 1 to 2 parts.
    ASSERT_TRUE(parts().append()) << messages.last().toStdString();
    QVariantMap e = part("EXIST");
    EXPECT_EQ(e["BSNR2"], QStringLiteral("EX-2"));
    EXPECT_EQ(e["BEZEICHN"], QStringLiteral("Új név"));
    EXPECT_EQ(e["Nemet"], QStringLiteral("Neu"));
    EXPECT_EQ(e["Szerb"], QStringLiteral("Novo"));
    EXPECT_EQ(e["Grupp"].toInt(), 55);
    EXPECT_EQ(e["PE"].toInt(), 2);
    EXPECT_EQ(e["Kpe"].toInt(), 20);
    EXPECT_EQ(e["PREIS"].toDouble(), 3.5);
    EXPECT_EQ(e["Kpreis"].toDouble(), 0.7);
    EXPECT_EQ(count("diploma", "arlista.db"), 2);
    EXPECT_EQ(part("NEW")["Grupp"].toInt(), 60);
}

TEST_F(ForeignPartsTest, AppendRefusedByATableRuleChangesNothing)
{
    working({{QStringLiteral("EXIST"), 12, 1.0}});
    stage({"EXIST", "EX-2", "ART1", "Új", 55, 1, 1, 3.5, 0.7, "Neu", "Novo"});
    stage({"NOART", "N-2", QVariant(), "x", 1, 1, 1, 1.0, 1.0, "x", "x"}); // ARTIKEL is required in the price list
    // One bad staged row fails the whole append. EXIST keeps its price of 1.0 even though its own
    // staged row was valid, and exactly one message reports the refusal.
    EXPECT_FALSE(parts().append());
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(part("EXIST")["PREIS"].toDouble(), 1.0);
    EXPECT_EQ(count("diploma", "arlista.db"), 1);
}

TEST_F(ForeignPartsTest, ClearAsksFirst)
{
    stage({"A", "A2", "X", "x", 1, 1, 1, 1.0, 1.0, "x", "x"});
    // The refusal is queued before clear() asks, so the question is shown and the staged row
    // survives; the second call, answered yes, empties the table.
    messages.answer(false);
    EXPECT_FALSE(parts().clear());
    EXPECT_EQ(messages.last(), QStringLiteral("Biztos törölni akarja?"));
    EXPECT_EQ(staged().size(), 1);
    messages.answer(true);
    EXPECT_TRUE(parts().clear());
    EXPECT_TRUE(staged().isEmpty());
}

TEST_F(ForeignPartsTest, WorkbookRoundTripMergesByTrimmedNumber)
{
    stage({"A", "A2", "X", "Első", 1, 1, 1, 1.0, 1.0, "Erst", "Prvi"});
    ASSERT_TRUE(parts().exportExcel());
    EXPECT_EQ(messages.last(), QStringLiteral("Az exportálás sikeresen befejeződött!\nExport process Complete!"));

    // the user edits the workbook: A changed (with blanks), B added
    XlsWriter w;
    // The sheet is rebuilt as a user would edit it: header names in row 0 and data from row 1.
    const int s = w.addSheet(QStringLiteral("import"));
    const QStringList header{"Bsnr", "bsnr2", "artikel", "Megnevezes", "rabatt", "pe", "kpe", "preis", "kpreis", "Nemet", "Szerb"};
    for (int c = 0; c < header.size(); ++c)
        w.setText(s, 0, c, header[c]);
    // "A  " with trailing blanks must merge into the staged row A instead of adding a third row. "
    // Más " comes back trimmed.
    const QList<QVariantList> data{{"A  ", "A2", "X", " Más ", 7, 1, 1, 2.5, 1.0, "Anders", "Drugi"},
                                   {"B", "B2", "Y", "Kettő", 8, 1, 1, 4.0, 1.0, "Zwei", "Dva"}};
    for (int r = 0; r < data.size(); ++r)
        for (int c = 0; c < data[r].size(); ++c)
            w.setValue(s, r + 1, c, data[r][c]);
    w.save(xls());
    ASSERT_TRUE(parts().importExcel()) << messages.last().toStdString();
    EXPECT_EQ(messages.last(), QStringLiteral("Az importálás  sikeresen befejeződött!"));
    const auto r = staged();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0]["Bsnr"], QStringLiteral("A"));
    EXPECT_EQ(r[0]["Megnevezes"], QStringLiteral("Más"));
    EXPECT_EQ(r[0]["rabatt"].toInt(), 7);
    EXPECT_EQ(r[0]["preis"].toDouble(), 2.5);
    EXPECT_EQ(r[1]["Bsnr"], QStringLiteral("B"));

    QFile::remove(xls());
    // With the workbook gone, import fails with the file-path message and leaves the two staged
    // rows alone.
    EXPECT_FALSE(parts().importExcel());
    EXPECT_EQ(messages.last(), QStringLiteral("Hiba az importálásban!\nKérem ellenőrizze a file elérési útvonalát!!"));
    EXPECT_EQ(staged().size(), 2);
}

TEST_F(ForeignPartsTest, ExportFailureAddsTheIndexAndAsksToRepeat)
{
    const QString text = paths.sub(QStringLiteral("text"));
    QDir(text).removeRecursively();
    // A plain file at the text folder's path makes the export fail. The test still expects the
    // index artik to exist on the staging table afterwards.
    QFile blocker(text); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(parts().exportExcel());
    EXPECT_EQ(messages.last(), QStringLiteral("Hiba az exportálásban!\nIsmételje meg újra!"));
    engine.releaseUnused();
    EXPECT_NE(engine.table("diploma", "Import.DB")->indexByName(QStringLiteral("artik")), nullptr);
}

} // namespace
