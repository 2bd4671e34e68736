#pragma once

#include <QJsonObject>
#include <QString>

// Runs the independent reader python3-xlrd on a workbook and returns what it saw (see
// xlrd_dump.py). Fails the running test when xlrd cannot read the file.
class XlrdDump {
public:
    static QJsonObject read(const QString& path);
    // The cell object of sheet `sheet` at (row, col), or an empty object.
    static QJsonObject cell(const QJsonObject& dump, int sheet, int row, int col);
};
