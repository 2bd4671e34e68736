#include "common/desktopspreadsheetapp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dv;

// Without the programs on the path every call reports the failure instead of pretending to start them.
TEST(DesktopSpreadsheetAppTest, MissingProgramsAreReported)
{
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", empty.path().toLocal8Bit());
    DesktopSpreadsheetApp app;
    EXPECT_FALSE(app.mail(empty.filePath("a.xls"), "Order"));
    EXPECT_FALSE(app.startCalc(empty.filePath("a.csv")));
    EXPECT_FALSE(app.open(empty.filePath("missing.xls")));
    qputenv("PATH", path);
}
