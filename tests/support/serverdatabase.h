#pragma once

// An empty database of its own on the test PostgreSQL server that DV_PG_TEST_URI names (scripts/test.sh
// starts one), dropped again at the end. Without that variable uri() is empty and the server's cases skip.
#include "data/engine/errors.h"
#include "data/engine/serverconnection.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace dv::test {

inline constexpr const char* kNoServerMessage =
    "DV_PG_TEST_URI is not set: the server back end is tested by scripts/test.sh, which starts a private "
    "PostgreSQL server";

class ServerDatabase {
public:
    ServerDatabase()
    {
        const QString admin = qEnvironmentVariable("DV_PG_TEST_URI");
        if (admin.isEmpty())
            return;
        static int counter = 0;
        m_name = QStringLiteral("dvt_%1_%2_%3")
                     .arg(QCoreApplication::applicationPid())
                     .arg(++counter)
                     .arg(QRandomGenerator::global()->bounded(1000000));
        ServerConnection(admin).exec(QStringLiteral("CREATE DATABASE %1").arg(m_name));
        QUrl url(admin);
        url.setPath(QLatin1Char('/') + m_name);
        m_uri = url.toString();
    }
    ~ServerDatabase()
    {
        if (m_name.isEmpty())
            return;
        try {
            ServerConnection(qEnvironmentVariable("DV_PG_TEST_URI"))
                .exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        } catch (const EngineError&) {
        }
    }
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;
    const QString& uri() const { return m_uri; }

private:
    QString m_name;
    QString m_uri;
};

// The fixture of a test against the test server: skipped with a message when there is none, else `db` is
// a database of its own.
class ServerTestCase : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DV_PG_TEST_URI"))
            GTEST_SKIP() << kNoServerMessage;
        db = std::make_unique<ServerDatabase>();
    }
    std::unique_ptr<ServerDatabase> db;
};

// The first column of the first row of a counting statement on the server; -1 when it gave no row.
inline int count(ServerConnection& server, const QString& sql)
{
    int n = -1;
    server.exec(sql, {}, [&](const RowReader& r) {
        n = int(r.int64(0));
        return false;
    });
    return n;
}

} // namespace dv::test
