#pragma once

// The files a test reads live in the repository under tests/fixtures (each kind with the script that
// made it). A fixture that is missing or unreadable ends the test that asked for it with a failure
// that names the path: FixtureError is an ordinary exception, which GoogleTest reports as a failure of
// that one test, also from inside helpers and parameter lambdas that cannot use ASSERT_*.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <stdexcept>

namespace dv::test {

class FixtureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// tests/fixtures/<relative>, for example fixturePath("xls/named-ranges.xls"). Throws FixtureError
// unless the file can be opened for reading.
inline QString fixturePath(const QString& relative)
{
    const QString path = QStringLiteral(DV_SOURCE_DIR "/tests/fixtures/") + relative;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw FixtureError(QStringLiteral("Fixture missing or unreadable: %1 (%2)").arg(path, f.errorString()).toStdString());
    return path;
}

// The whole content of a fixture; throws FixtureError when it cannot be read or is empty, so no test
// goes on to damage bytes that are not there.
inline QByteArray fixtureBytes(const QString& relative)
{
    const QString path = fixturePath(relative);
    QFile f(path);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    if (bytes.isEmpty())
        throw FixtureError(QStringLiteral("Fixture empty or unreadable: %1 (%2)").arg(path, f.errorString()).toStdString());
    return bytes;
}

// Copies a fixture to `to` (which must not exist yet); throws FixtureError naming both paths on failure.
inline void copyFixture(const QString& relative, const QString& to)
{
    const QString from = fixturePath(relative);
    QFile f(from);
    if (!f.copy(to))
        throw FixtureError(QStringLiteral("Cannot copy fixture %1 to %2 (%3)").arg(from, to, f.errorString()).toStdString());
}

} // namespace dv::test
