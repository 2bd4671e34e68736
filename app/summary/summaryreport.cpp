/*
 * Builds the summary report's layout once in the constructor and fills it on demand. The setters
 * write texts, masks, colours and visibility into elements found by their object names, so a
 * setter only reaches names the constructor created. Bind reloads the memory rows from one of the
 * two summary views in the column order of rowFields, which its source list mirrors, and writes
 * the exchange rate. Callers set the texts and bind before handing definition() and rows() to a
 * printer.
 */
#include "summary/summaryreport.h"

#include "conditions/basicsettings.h"
#include "data/datamodule.h"
#include "data/engine/formatfloat.h"
#include "data/engine/view.h"

#include <QPainter>

namespace dv {

namespace {
// Column names of the row source; bind fills each row in this order, so column 0 is the name that
// the price-list lookup may replace.
const QStringList rowFields{"nev", "pe", "bsnr", "Darab", "ar", "ear", "ar2", "gew"};

// The series conditions of `tarolo`, left then right column, with the captions that name them.
struct Condition
{
    QString field, caption;
};
// Each entry gives a caption in the summary band and an empty value text named "Q" plus the field,
// such as "QORV"; the left list sits at x 0, the right at x 95.
const QList<Condition> leftConditions{{"ORV", "ORV okov"},        {"MOVA", "MOVA okov"},
                                      {"Grupp2", "Okov za balkon"}, {"HS", "HS podizno-klizni"},
                                      {"LM", "LM alu okov"},        {"Grupp1", "Oprema"},
                                      {"Grupp4", "Kvake"}};
const QList<Condition> rightConditions{{"ZRB1", "Klizni okov PS"}, {"ZRB2", "Preklopni okov"},
                                       {"ZRB3", "Sigurnosni okov"}, {"ZRB4", "Skriveni okov"},
                                       {"Pant", "Sarke"},           {"ZRB5", "Pribor"},
                                       {"UQX", "Ostalo"}};

// True for material 0 unless the type is 3 or lies in 23–27 or 60–65; material 0 with type 24
// gives false, so describe adds no profile.
bool plasticWithProfile(int material, int type)
{
    return material == 0 && type != 3 && !(type >= 23 && type <= 27) && !(type >= 60 && type <= 65);
}

// Element names of the six description texts, stacked in the header in this order and matched by
// index to the texts setDescription builds.
const QStringList descriptionLabels{"Qtipus", "Qszel", "Qanyag", "Qnyitas", "Qszin", "qdarab"};
} // namespace

SummaryReport::Description SummaryReport::describe(const WindowDescription& w, const QString& convertedProfile,
                                                      const QImage& picture)
{
    Description d;
    d.tipus = w.typeName;
    // With the hinge enabled its caption follows the type name after a comma.
    if (w.hingeEnabled)
        d.tipus += QStringLiteral(", ") + w.hingeCaption;
    d.szel = QString::number(w.width) + QStringLiteral(" x ") + QString::number(w.height);
    // The rebate joins the size only when enabled: width 1200, height 1400 and rab 60 give "1200 x
    // 1400 x 60 mm", without it "1200 x 1400 mm".
    d.szel += w.rabEnabled ? QStringLiteral(" x ") + QString::number(w.rab) + QStringLiteral(" mm") : QStringLiteral(" mm");
    d.anyag = w.materialCaption;
    if (plasticWithProfile(w.material, w.type))
        d.anyag += QStringLiteral(" - ") + (convertedProfile.isEmpty() ? QStringLiteral("Rehau 730") : convertedProfile);
    d.nyitas = w.directionCaption;
    d.szin = w.colourCaption;
    d.darab = QString::number(w.quantity) + QStringLiteral(" kolicina ");
    d.picture = picture;
    return d;
}

// Draws a 360 by 140 pixel white image with a blue rounded panel inset by 4 pixels and two centred
// white lines of text, a large bold one above a smaller one.
QImage SummaryReport::companyPicture()
{
    // Stands for the company's logo stored with the report.
    QImage image(360, 140, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 70, 140));
    p.drawRoundedRect(QRectF(4, 4, 352, 132), 16, 16);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(64);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(0, 0, 360, 110), Qt::AlignCenter, QStringLiteral("DAVEREV"));
    f.setPixelSize(22);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRectF(0, 86, 360, 44), Qt::AlignCenter, QStringLiteral("okovi za prozore i vrata"));
    return image;
}

// The row source takes its column names from rowFields, so every row bind adds carries eight
// values in that order.
SummaryReport::SummaryReport(DataModule& dm) : m_dm(dm), m_rows(rowFields)
{
    m_definition.name = QStringLiteral("TFrmqrosszesit");
    m_definition.documentTitle = QStringLiteral("Daverev összesítő");
    const QColor blue(0, 0, 200);
    // Sets the point size, 8 unless given, and returns the same element so a name can be set on
    // the result.
    auto small = [](ReportElement& e, int size = 8) -> ReportElement& {
        e.font.setPointSize(size);
        return e;
    };

    // Page header: company, head of the print, window description on the right.
    ReportBand& header = m_definition.pageHeader();
    header.height = 36;
    // the logo is drawn when the report is first bound: drawing it takes a font lookup the start can do without
    header.addPicture(QRectF(0, 0, 36, 14), QImage()).name = QStringLiteral("QRImage1");
    ReportElement& caption = header.addText(QRectF(40, 0, 70, 8), QStringLiteral("Lista delova"));
    caption.font.setPointSize(14);
    caption.font.setBold(true);
    small(header.addText(QRectF(40, 10, 16, 5), QStringLiteral("Kupac:")));
    // The named empty texts "lvevo", "lajanlat" and "Qrszam" are the slots setHead fills by these
    // names.
    small(header.addText(QRectF(56, 10, 60, 5), {})).name = QStringLiteral("lvevo");
    ReportElement& offer = small(header.addText(QRectF(40, 15, 76, 5), {}), 9);
    offer.name = QStringLiteral("lajanlat");
    offer.font.setBold(true);
    small(header.addText(QRectF(40, 20, 22, 5), QStringLiteral("Broj artikla: ")));
    small(header.addText(QRectF(62, 20, 54, 5), {})).name = QStringLiteral("Qrszam");
    // "qver" and "Qinst" are filled by setVersion and setInstallDate.
    small(header.addText(QRectF(0, 28, 38, 5), {}), 7).name = QStringLiteral("qver");
    small(header.addText(QRectF(40, 28, 20, 5), QStringLiteral("Install date:")), 7);
    small(header.addText(QRectF(60, 28, 30, 5), {}), 7).name = QStringLiteral("Qinst");

    ReportElement& picture = header.addPicture(QRectF(121, 0, 20, 25), QImage());
    picture.name = QStringLiteral("QRImage2");
    // Six labels 4.5 high from y 0 make a 27-high block ending just above the horizontal rule at y
    // 28.
    for (int i = 0; i < descriptionLabels.size(); ++i)
        small(header.addText(QRectF(143, i * 4.5, 42, 4.5), {}), 7).name = descriptionLabels[i];
    // The two rules frame the description block on its left and bottom; setDescription shows or
    // hides them together with the picture.
    header.addLine(QLineF(119, 0, 119, 28), blue, 0.4).name = QStringLiteral("QRShape1");
    header.addLine(QLineF(119, 28, 185, 28), blue, 0.4).name = QStringLiteral("QRShape2");

    // Title: exchange rate and print date.
    ReportBand& title = m_definition.title();
    title.height = 7;
    small(title.addText(QRectF(0, 1, 12, 5), QStringLiteral("Kurs:")));
    // Empty until bind writes the exchange rate from Tbltarol.
    small(title.addText(QRectF(12, 1, 30, 5), {})).name = QStringLiteral("QRDBText1");
    // The date comes from a callback taking the report context, so it is read when evaluated
    // rather than when the layout is built.
    small(title.addExpression(QRectF(135, 1, 50, 5),
                              [](const ReportContext&) { return ReportElement::dateText(QDate::currentDate()); },
                              {}, Qt::AlignRight | Qt::AlignVCenter))
        .name = QStringLiteral("QRSysData1");

    // Columns: x and width in mm.
    struct Col
    {
        double x, w;
    };
    // Positions in mm: the name runs from 10 to 74 and the local price from 167 to 185, the same
    // right edge as the header rule and the memo.
    const Col no{0, 8}, name{10, 64}, pe{75, 10}, bsnr{87, 27}, darab{115, 14}, price{130, 18}, sw{149, 17}, local{167, 18};
    auto r = [](const Col& c, double h) { return QRectF(c.x, 0, c.w, h); };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    ReportBand& columns = m_definition.columnHeader();
    columns.height = 6;
    columns.lineBelow = true;
    // Each caption holds its column, text, right alignment when numeric, and an object name; only
    // the unit-price caption is named, QRLabel2, so setPriceColumn can retitle it.
    const QList<std::tuple<Col, QString, bool, QString>> captions{
        {name, "Naziv", false, {}},         {pe, "PE", true, {}},
        {bsnr, "BSNR", false, {}},          {darab, "Komad", true, {}},
        {price, "Cena (€)", true, {}},      {sw, "Cena/St(€)", true, "QRLabel2"},
        {local, "Cena (Din)", true, {}}};
    for (const auto& [col, text, isNumber, objectName] : captions) {
        ReportElement& e = columns.addText(r(col, 6), text, isNumber ? right : Qt::AlignLeft | Qt::AlignVCenter);
        e.font.setPointSize(8);
        e.font.setBold(true);
        e.name = objectName;
    }

    ReportBand& detail = m_definition.detail();
    detail.height = 4.6;
    // The first column prints the running line number instead of a field.
    small(detail.addLineNumber(r(no, 4.6)));
    small(detail.addField(r(name, 4.6), QStringLiteral("nev"))).name = QStringLiteral("QRDBText2");
    small(detail.addField(r(pe, 4.6), QStringLiteral("pe"), QStringLiteral("######"), right));
    small(detail.addField(r(bsnr, 4.6), QStringLiteral("bsnr"))).name = QStringLiteral("QRDBText4");
    small(detail.addField(r(darab, 4.6), QStringLiteral("Darab"), QStringLiteral("### ###"), right));
    small(detail.addField(r(price, 4.6), QStringLiteral("ar"), QStringLiteral("### ##0.00"), right)).name =
        QStringLiteral("QRDBText6");
    // Named QRDBRendeles so setPriceColumn can switch its field between "ear" and "gew" and
    // setPricesVisible can colour it.
    small(detail.addField(r(sw, 4.6), QStringLiteral("ear"), QStringLiteral("### ##0.00"), right)).name =
        QStringLiteral("QRDBRendeles");
    small(detail.addField(r(local, 4.6), QStringLiteral("ar2"), QStringLiteral("# ### ###.00"), right)).name =
        QStringLiteral("QRDBText8");

    // Summary: the sums, then the condition captions whose values every print disables.
    m_definition.addSum(QStringLiteral("ar"), QStringLiteral("ar"));
    m_definition.addSum(QStringLiteral("ar2"), QStringLiteral("ar2"));
    m_definition.addSum(QStringLiteral("gew"), QStringLiteral("gew"));
    ReportBand& summary = m_definition.summary();
    summary.height = 48;
    summary.lineAbove = true;
    ReportElement& weight = small(summary.addSum(QRectF(87, 1, 26, 5), QStringLiteral("gew"), QStringLiteral("## ### ###.##")));
    weight.name = QStringLiteral("QRExpr3");
    small(summary.addText(QRectF(114, 1, 8, 5), QStringLiteral("Kg")));
    // The euro total uses the price column moved 4 mm left and widened by 4, giving x 126 and
    // width 22, 1 mm down like the other totals.
    small(summary.addSum(r(price, 5).translated(-4, 1).adjusted(0, 0, 4, 0), QStringLiteral("ar"), QStringLiteral("## ### ###.##")))
        .name = QStringLiteral("QRExpr1");
    small(summary.addSum(r(local, 5).translated(0, 1), QStringLiteral("ar2"), QStringLiteral("## ### ###"))).name =
        QStringLiteral("QRExpr2");
    ReportElement& rabatt = small(summary.addText(QRectF(0, 9, 30, 5), QStringLiteral("Rabatt:")), 9);
    rabatt.font.setBold(true);
    // Seven rows per column in 4.6 steps from y 14 end at 46.2, inside the 48-high band; each row
    // is caption, value at x + 46 and a percent sign at x + 61.
    auto conditionColumn = [&](const QList<Condition>& list, double x) {
        for (int i = 0; i < list.size(); ++i) {
            const double y = 14 + i * 4.6;
            small(summary.addText(QRectF(x, y, 45, 4.6), list[i].caption));
            ReportElement& value = small(summary.addText(QRectF(x + 46, y, 14, 4.6), {}, right));
            value.name = QStringLiteral("Q") + list[i].field;
            small(summary.addText(QRectF(x + 61, y, 5, 4.6), QStringLiteral("%")));
        }
    };
    conditionColumn(leftConditions, 0);
    conditionColumn(rightConditions, 95);

    // The memo that setHead fills sits in the summary's child band, wrapping across the full 185
    // width.
    ReportElement& memo = small(summary.child().addText(QRectF(0, 1, 185, 5), {}));
    memo.name = QStringLiteral("qmemo");
    memo.wordWrap = true;
    summary.child().height = 7;

    ReportBand& footer = m_definition.pageFooter();
    footer.height = 14;
    footer.lineAbove = true;
    ReportElement& note = small(footer.addText(QRectF(0, 1, 150, 12), {}), 7);
    note.name = QStringLiteral("QRMemo1");
    note.wordWrap = true;
    note.alignment = Qt::AlignLeft | Qt::AlignTop;
    // The page number is substituted for %1.
    small(footer.addPageNumber(QRectF(155, 1, 30, 5), QStringLiteral("Lap: %1")));

    // Starts with the description labels empty and the picture and rules hidden.
    setDescription(std::nullopt);
}

QString SummaryReport::text(const QString& element) const
{
    // Looks the element up through a const_cast of the definition; an unknown name gives an empty
    // string.
    ReportElement* e = const_cast<ReportDefinition&>(m_definition).element(element);
    return e ? e->text : QString();
}

void SummaryReport::setText(const QString& element, const QString& text)
{
    // An unknown element name is ignored.
    if (ReportElement* e = m_definition.element(element))
        e->text = text;
}

void SummaryReport::setDescription(const std::optional<Description>& d)
{
    // Without a description, six empty strings clear every label.
    const QStringList texts = d ? QStringList{d->tipus, d->szel, d->anyag, d->nyitas, d->szin, d->darab}
                                : QStringList(descriptionLabels.size(), QString());
    for (int i = 0; i < descriptionLabels.size(); ++i)
        setText(descriptionLabels[i], texts[i]);
    ReportElement* picture = m_definition.element(QStringLiteral("QRImage2"));
    // A missing picture keeps the one there was.
    if (d && !d->picture.isNull())
        picture->picture = d->picture;
    // The picture and both rules are visible exactly when a description is given.
    picture->visible = d.has_value();
    m_definition.element(QStringLiteral("QRShape1"))->visible = d.has_value();
    m_definition.element(QStringLiteral("QRShape2"))->visible = d.has_value();
}

void SummaryReport::setHead(const PrintHead& head)
{
    setText(QStringLiteral("lvevo"), head.customer);
    setText(QStringLiteral("lajanlat"), head.title);
    // The memo's lines are joined with newlines into one wrapping text.
    setText(QStringLiteral("qmemo"), head.memo.join(u'\n'));
    setText(QStringLiteral("Qrszam"), head.orderNumber);
}

void SummaryReport::setPriceColumn(int setting, bool mainWindowCaptions)
{
    // Only setting 1 selects the weight; any other value keeps the unit price.
    const bool weight = setting == 1;
    setText(QStringLiteral("QRLabel2"), weight ? (mainWindowCaptions ? QStringLiteral("Gew.(Kg)") : QStringLiteral("Tez.(Kg)"))
                                               : QStringLiteral("Cena/St(€)"));
    ReportElement* column = m_definition.element(QStringLiteral("QRDBRendeles"));
    column->field = weight ? QStringLiteral("gew") : QStringLiteral("ear");
    // The weight shows three decimals, the unit price two.
    column->mask = weight ? QStringLiteral("### ##0.000") : QStringLiteral("### ##0.00");
}

void SummaryReport::setLocalCurrencyFormat(const QString& mask)
{
    // Applies to the detail line only; the local total QRExpr2 keeps its own mask.
    m_definition.element(QStringLiteral("QRDBText8"))->mask = mask;
}

void SummaryReport::setVersion(const QString& text)
{
    setText(QStringLiteral("qver"), text);
}

void SummaryReport::setInstallDate(const QDate& date)
{
    setText(QStringLiteral("Qinst"), date.isValid() ? ReportElement::dateText(date) : QString());
}

void SummaryReport::setFootnote(const QString& text)
{
    setText(QStringLiteral("QRMemo1"), text);
}

void SummaryReport::setDecimalSeparator(QChar separator)
{
    m_definition.decimalSeparator = separator;
}

void SummaryReport::setPricesVisible(bool visible)
{
    const QColor color = visible ? QColor(Qt::black) : ReportElement::paleColor();
    // The euro and local prices of each line and both totals take this colour.
    for (const char* name : {"QRDBText6", "QRDBText8", "QRExpr1", "QRExpr2"})
        m_definition.element(QLatin1String(name))->color = color;
    ReportElement* column = m_definition.element(QStringLiteral("QRDBRendeles"));
    // The switchable column is pale only while it shows the unit price; as weight it stays black,
    // so setPriceColumn has to run first.
    column->color = column->field == QLatin1String("ear") ? color : QColor(Qt::black);
}

void SummaryReport::bind(bool order, int language, bool cartonNumbers)
{
    // The logo is drawn on the first bind only and kept for every later one.
    if (ReportElement* logo = m_definition.element(QStringLiteral("QRImage1")); logo && logo->picture.isNull())
        logo->picture = companyPicture();
    // Cleared first, so a rebind replaces the rows instead of adding to them.
    m_rows.clear();
    View& v = m_dm.view(order ? QStringLiteral("tblkigyujt") : QStringLiteral("Tblreszossz"));
    // An open view is refreshed so the rows follow the current summary.
    if (!v.isOpen())
        v.open();
    else
        v.refresh();
    // Same order as rowFields: the name field for the language, the part number from BSNR2 when
    // carton numbers are wanted, then quantity, prices and weight.
    const QStringList source{BasicSettings::summaryNameField(language), QStringLiteral("pe"),
                             cartonNumbers ? QStringLiteral("BSNR2") : QStringLiteral("BSNR"),
                             QStringLiteral("Darab"), QStringLiteral("ar"), QStringLiteral("ear"),
                             QStringLiteral("ar2"), QStringLiteral("gew")};
    QList<int> indexes;
    for (const QString& f : source)
        indexes << v.fieldIndex(f);
    // The name prints whole, as the price list holds it: the summary's name lookups are cut to the
    // width of their grid column.
    View& parts = m_dm.view(QStringLiteral("Tblarlista"));
    const QString nameColumn = BasicSettings::partNameField(language);
    const int bsnr = v.fieldIndex(QStringLiteral("BSNR"));
    for (int row = 0; row < v.recordCount(); ++row) {
        QVariantList values;
        for (int index : indexes)
            values << (index < 0 ? QVariant() : v.valueAt(row, index));
        // The lookup key is always the BSNR field, even when the printed number comes from BSNR2;
        // without a BSNR field there is no lookup.
        const QVariant whole =
            bsnr < 0 ? QVariant() : parts.lookupValue(QStringLiteral("BSNR"), v.valueAt(row, bsnr), nameColumn);
        // Only a found, non-null name replaces the view's name in column 0.
        if (whole.isValid() && !whole.isNull()) values[0] = whole;
        m_rows.addRow(values);
    }

    View& tarolo = m_dm.view(QStringLiteral("Tbltarol"));
    // Opened when needed but not refreshed, unlike the summary view.
    if (!tarolo.isOpen())
        tarolo.open();
    const int rate = tarolo.fieldIndex(QStringLiteral("Arfolyam"));
    // The rate is the first row's Arfolyam with two decimals and the definition's separator; a
    // missing field or an empty table leaves the text empty.
    setText(QStringLiteral("QRDBText1"), rate >= 0 && tarolo.recordCount() > 0
                                             ? formatFloat(QStringLiteral("### ##0.00"), tarolo.valueAt(0, rate).toDouble(),
                                                           m_definition.separator())
                                             : QString());
}

} // namespace dv
