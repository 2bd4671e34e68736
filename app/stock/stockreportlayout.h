#pragma once

#include <QString>
#include <QStringList>
#include <QList>

namespace dv {

class ReportDefinition;

// The layout the two stock reports share: A4 portrait; a page header with the underlined bold title,
// "Lap:" with the page number and the print date; a column header ruled above and below; a detail
// line starting with the running line number.
class StockReportLayout {
public:
    struct Column {
        QString caption;
        QString field;
        double width = 0; // mm
        QString mask;     // numbers only
    };

    // Builds the bands; the title element is named "title".
    static void build(ReportDefinition& report, const QString& name, const QString& title, const QList<Column>& columns);
};

} // namespace dv
