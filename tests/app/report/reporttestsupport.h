#pragma once

#include "report/memoryrowsource.h"
#include "report/reportdefinition.h"

#include <QStringList>

namespace dv::test {

// A GUI application for fonts and painting; created once per test program.
void ensureGuiApplication();

// The text of each page of a PDF, as `pdftotext -layout` reads it.
QStringList pdfPages(const QString& path);

// One word of a PDF page with its box in points, as `pdftotext -bbox` reads it.
struct PdfWord {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
// The words of each page, in reading order. Where text sits depends on the fonts of the machine, so
// alignment is checked on these boxes rather than on the columns of the -layout text.
QList<QList<PdfWord>> pdfWords(const QString& path);

// A parts list in the manner of the order summary: page header, title, column header, detail with line
// numbers, sums in the summary with a note below it, and "Lap: page / pages" in the footer.
void buildPartsReport(ReportDefinition& report);
// `rows` parts: name "Part n", BSNR "B-n", Darab n % 7 + 1, ar 1.25 * n, ar2 = ar * 260.
void fillParts(MemoryRowSource& source, int rows);
QStringList partsFields();

} // namespace dv::test
