#pragma once

#include "report/reportpage.h"

#include <QString>

#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace dv {

class ReportDefinition;
class RowSource;

// Prints a report definition over a row source. Pages are laid out first (so "page of pages" is known),
// then painted. Page header and column header open every page, the title only the first; a band that
// does not fit above the page footer moves to the next page together with its child bands, and a group
// header never stays alone at the bottom of a page. A report without rows still prints its headers,
// summary and footer on one page.
class ReportRenderer
{
public:
    ReportRenderer(const ReportDefinition& definition, const RowSource& source);

    // The pages, with text measured as it will print on `device`.
    std::vector<ReportPage> layout(const QPaintDevice& device) const;

    // Sets the paper of the device and prints every page on it. Returns the page count, or -1 when the
    // device refused to be painted on (no file, no printer).
    int render(QPagedPaintDevice& device) const;

    // Paints one laid-out page on a painter whose origin is the paper's top-left corner.
    void paintPage(QPainter& painter, const ReportPage& page, int pageCount) const;

    // Writes the report as a PDF file; false with a reason when the file could not be written.
    bool writePdf(const QString& path, QString* error = nullptr) const;

    // Told after the layout (0 of the page count) and after each painted page, so a long print can show
    // its progress and keep the windows painting.
    void setProgress(std::function<void(int done, int pages)> progress) { m_progress = std::move(progress); }

private:
    const ReportDefinition& m_definition;
    const RowSource& m_source;
    std::function<void(int, int)> m_progress;
};

} // namespace dv
