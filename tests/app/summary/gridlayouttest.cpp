// Grid layout files: a saved layout reads back; a damaged or foreign file is refused.
#include "summary/gridlayout.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dv;

// A layout with the first and third columns swapped, one width changed and a title containing the
// field separator must read back equal to what was saved. A missing file, a width that is not a
// number, an unknown field name and a line holding a single field each make load return an empty
// list.
TEST(GridLayout, RoundTripAndRefusal)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Sracsr.txt");
    QList<GridColumn> columns = GridLayout::designed();
    std::swap(columns[0], columns[2]);
    columns[1].width = 123;
    columns[3].title = QString::fromUtf8("Kartón; PE");
    ASSERT_TRUE(GridLayout::save(path, columns));
    EXPECT_EQ(GridLayout::load(path, GridLayout::designed()), columns);

    EXPECT_TRUE(GridLayout::load(dir.filePath("missing.txt"), GridLayout::designed()).isEmpty());
    for (const char* bad : {"BSNR;wide;BSNR\n", "nosuchfield;50;X\n", "BSNR\n"}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bad);
        f.close();
        EXPECT_TRUE(GridLayout::load(path, GridLayout::designed()).isEmpty()) << bad;
    }
}
