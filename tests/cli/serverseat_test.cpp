// Seats on one PostgreSQL server through daverev-cli, each seat a process of its own with its own
// configuration and program folder: the first creates the shared tables, the next joins them, a part typed
// by hand at one seat is seen at the other, a backup of the seat's files is refused, the seat's own tables
// stay files of the seat, and a URI that carries a password is refused before anything is written.
#include "tests/support/cliseat.h"
#include "tests/support/serverdatabase.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace dv;

namespace {

using Seat = test::CliSeat;
using test::CliRun;

class ServerSeats : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DV_PG_TEST_URI"))
            GTEST_SKIP() << test::kNoServerMessage;
        db = std::make_unique<test::ServerDatabase>();
    }
    std::unique_ptr<test::ServerDatabase> db;
};

TEST_F(ServerSeats, FirstSeatCreatesTheSharedTablesTheNextJoinsThem)
{
    Seat a, b;
    CliRun r = a.cli({"init", a.folder(), "--server", db->uri()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("created the shared tables")) << r.out.toStdString();
    EXPECT_TRUE(a.locations().contains(db->uri())) << a.locations().toStdString();
    r = b.cli({"init", b.folder(), "--server", db->uri()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("joined the shared tables")) << r.out.toStdString();

    // the shared customers are the demo's, read from the server by both seats
    const CliRun customersA = a.cli({"dump", "vevo"});
    ASSERT_EQ(customersA.code, 0) << customersA.err.toStdString();
    EXPECT_GT(customersA.out.count('\n'), 1);
    EXPECT_EQ(b.cli({"dump", "vevo"}).out, customersA.out);
    const CliRun prices = b.cli({"dump", "arlista"});
    ASSERT_EQ(prices.code, 0) << prices.err.toStdString();
    EXPECT_GT(prices.out.count('\n'), 1);

    // a part typed by hand at one seat (a number of the shared price list) is seen at the other
    const QString part = prices.out.section('\n', 1, 1).section(';', 0, 0);
    ASSERT_FALSE(part.isEmpty());
    const CliRun before = b.cli({"manual-list"});
    ASSERT_EQ(before.code, 0) << before.err.toStdString();
    EXPECT_FALSE(before.out.contains(part + ";7;"));
    r = a.cli({"manual-add", part, "7"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
    const CliRun after = b.cli({"manual-list"});
    ASSERT_EQ(after.code, 0) << after.err.toStdString();
    EXPECT_TRUE(after.out.contains(part + ";7;")) << after.out.toStdString();

    // the seat's files of the shared tables are no backup of the server's: refused, not copied
    const CliRun backup = a.cli({"backup", "--backup-folder", a.folder() + "/../backup"});
    EXPECT_EQ(backup.code, 1) << backup.out.toStdString();
    EXPECT_TRUE(backup.err.contains("pg_dump")) << backup.err.toStdString();
    EXPECT_FALSE(backup.out.contains("copied"));

    // the seat's entry record stays a file of each seat
    EXPECT_TRUE(QFile::exists(a.folder() + "/adatok/tarolo.DB"));
    EXPECT_TRUE(QFile::exists(b.folder() + "/adatok/tarolo.DB"));
}

TEST_F(ServerSeats, AUriWithAPasswordIsRefusedAndNothingIsRecorded)
{
    Seat a;
    QString withPassword = db->uri();
    withPassword.replace("://dvtest@", "://dvtest:secret@");
    ASSERT_NE(withPassword, db->uri());
    for (const QString& uri : {withPassword, QString("host=127.0.0.1 user=dvtest password=secret")}) {
        const CliRun r = a.cli({"init", a.folder(), "--server", uri});
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains("password file")) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("secret"));
        EXPECT_TRUE(a.locations().isEmpty());
    }
}

TEST_F(ServerSeats, AnUnreachableServerIsReportedAndNothingIsRecorded)
{
    Seat a;
    const CliRun r = a.cli({"init", a.folder(), "--server", "postgresql://dvtest@127.0.0.1:1/none?connect_timeout=5"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Cannot connect to the server")) << r.err.toStdString();
    EXPECT_TRUE(a.locations().isEmpty());
}

// The server's client library is loaded by a seat of a server at its first connection, never by an
// installation on files (the dynamic loader's own report of the libraries it opens).
TEST(SeatLibraries, OnlyASeatOfAServerLoadsTheServersClientLibrary)
{
    QProcessEnvironment loader;
    loader.insert("LD_DEBUG", "files");
    Seat files;
    ASSERT_EQ(files.cli({"init", files.folder()}).code, 0);
    const CliRun onFiles = files.cli({"dump", "vevo"}, loader);
    ASSERT_EQ(onFiles.code, 0) << onFiles.err.toStdString();
    ASSERT_TRUE(onFiles.err.contains("libQt6Core")) << "the loader reported nothing";
    EXPECT_FALSE(onFiles.err.contains("libpq.so")) << "a seat on files loaded libpq";

    if (qEnvironmentVariableIsEmpty("DV_PG_TEST_URI"))
        GTEST_SKIP() << test::kNoServerMessage;
    test::ServerDatabase db;
    Seat server;
    ASSERT_EQ(server.cli({"init", server.folder(), "--server", db.uri()}).code, 0);
    const CliRun onServer = server.cli({"dump", "vevo"}, loader);
    ASSERT_EQ(onServer.code, 0) << onServer.err.toStdString();
    EXPECT_TRUE(onServer.err.contains("libpq.so")) << "the server seat read its customers without libpq?";
    EXPECT_EQ(onServer.out, onFiles.out) << "the demo's customers, from the server and from the files";
}

} // namespace
