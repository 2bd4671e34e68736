#pragma once

#include "report/memoryrowsource.h"
#include "conditions/printhead.h"
#include "report/reportdefinition.h"
#include "summary/windowdescription.h"

#include <QDate>
#include <QImage>

#include <optional>

namespace dv {

class DataModule;

// The summary report "Daverev összesítő" (A4 portrait): the parts of the partial or the order summary
// with a page head, an optional window description, sums, the condition captions and the footnote.
// Callers fill it through the setters, then bind it to a summary and print `definition()` over `rows()`.
// Old form name: TFrmqrosszesit
class SummaryReport
{
public:
    // The window description block's texts.
    struct Description
    {
        QString tipus, szel, anyag, nyitas, szin, darab;
        QImage picture;
    };
    // The texts of an entered window; `convertedProfile` is the profile chosen in the profile
    // conversion, empty when the list was not converted; `picture` the entry's type picture.
    static Description describe(const WindowDescription& window, const QString& convertedProfile,
                                const QImage& picture = {});

    explicit SummaryReport(DataModule& dm);

    const ReportDefinition& definition() const { return m_definition; }
    ReportDefinition& definition() { return m_definition; }
    const RowSource& rows() const { return m_rows; }

    // Nothing empties the labels and hides the picture and the rules.
    void setDescription(const std::optional<Description>& description);
    void setHead(const PrintHead& head);
    // Switchable column: 0 the unit price "Cena/St(€)", 1 the weight ("Tez.(Kg)", "Gew.(Kg)" from the
    // main window).
    void setPriceColumn(int setting, bool mainWindowCaptions);
    void setVersion(const QString& text);
    void setInstallDate(const QDate& date);
    void setFootnote(const QString& text);
    void setDecimalSeparator(QChar separator);
    // The display mask of the local price `ar2` of each line (the local currency's format).
    void setLocalCurrencyFormat(const QString& mask);
    // Hidden prices print in the pale colour.
    void setPricesVisible(bool visible);

    // Reads the rows of the partial (`Tblreszossz`) or the order (`tblkigyujt`) summary in key order,
    // the part name by `language` and the part number as `BSNR2` when `cartonNumbers`, and the exchange
    // rate of `Tbltarol`.
    void bind(bool order, int language, bool cartonNumbers);

    static QImage companyPicture();

private:
    QString text(const QString& element) const;
    void setText(const QString& element, const QString& text);

    DataModule& m_dm;
    ReportDefinition m_definition;
    MemoryRowSource m_rows;
};

} // namespace dv
