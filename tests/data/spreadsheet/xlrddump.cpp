/*
 * Runs the Python xlrd reader as a child process on a workbook and parses the JSON it prints,
 * giving tests a second, independent reader to compare with. The interpreter is chosen once per
 * process. On any problem, read records a non-fatal gtest failure and returns an empty object, and
 * cell scans one sheet's cell list of the parsed dump.
 */
#include "tests/data/spreadsheet/xlrddump.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The interpreter that has xlrd: the distribution's, which a version manager may shadow on PATH.
QString python()
{
    // The static initializer runs only once. The absolute path is tried before PATH, and an empty
    // string means neither could import xlrd within 30 seconds.
    static const QString found = [] {
        for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
            QProcess p;
            p.start(candidate, {QStringLiteral("-c"), QStringLiteral("import xlrd")});
            if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
                return candidate;
        }
        return QString();
    }();
    return found;
}

} // namespace

QJsonObject XlrdDump::read(const QString& path)
{
    const QString py = python();
    if (py.isEmpty()) {
        ADD_FAILURE() << "python3-xlrd is not installed";
        return {};
    }
    QProcess p;
    p.start(py, {QStringLiteral(DV_XLRD_DUMP), path});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "xlrd cannot read " << path.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &err);
    // A parse error is recorded, but doc.object() is still returned, and it is empty for a failed
    // parse.
    if (err.error != QJsonParseError::NoError)
        ADD_FAILURE() << "xlrd output is no JSON: " << err.errorString().toStdString();
    return doc.object();
}

QJsonObject XlrdDump::cell(const QJsonObject& dump, int sheet, int row, int col)
{
    const QJsonArray cells = dump[QLatin1String("sheets")].toArray()[sheet].toObject()[QLatin1String("cells")].toArray();
    for (const QJsonValue& v : cells) {
        const QJsonObject o = v.toObject();
        if (o[QLatin1String("row")].toInt() == row && o[QLatin1String("col")].toInt() == col)
            return o;
    }
    return {};
}
