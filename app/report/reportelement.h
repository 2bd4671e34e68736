#pragma once

#include "report/reportcontext.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>

namespace dv {

// One printed thing inside a band. Geometry is in millimetres: x from the left page margin, y from the
// top of the band. Elements are looked up by name so a caller can fill or hide them before printing.
struct ReportElement
{
    enum class Kind {
        Text,       // `text`
        Field,      // value of `field` in the current row
        Expression, // result of `expression`
        Sum,        // report-wide sum named `field`
        GroupSum,   // sum named `field` over the current group
        LineNumber, // running number of the detail line
        PageNumber, // `text` with %1 = page, %2 = page count
        Picture,    // `picture`, scaled into `rect` keeping its proportions
        Line,       // `line`
        Box,        // frame of `rect`, filled with `fill` when that is valid
    };

    Kind kind = Kind::Text;
    QString name;
    QRectF rect;
    QLineF line;
    QString text;
    QString field;
    std::function<QVariant(const ReportContext&)> expression;
    QString mask; // display mask for numbers, see formatFloat
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QFont font{QStringLiteral("Arial"), 9};
    QColor color{Qt::black};
    QColor fill;
    double penWidth = 0.2; // mm, lines and boxes
    QImage picture;
    bool wordWrap = false; // wraps inside its width; the band grows to fit
    bool visible = true;
    std::function<bool(const ReportContext&)> visibleWhen;

    // The text printed for this element; empty for pictures, lines and boxes.
    QString displayText(const ReportContext& context, QChar decimalSeparator) const;

    bool isShown(const ReportContext& context) const
    {
        return visible && (!visibleWhen || visibleWhen(context));
    }
    bool isTextual() const { return kind != Kind::Picture && kind != Kind::Line && kind != Kind::Box; }

    // A date as every print shows it (the print date, the installation date): "16.12.2026".
    static QString dateText(const QDate& date);

    // The colour in which hidden prices are printed: the pale background of tool tips.
    static QColor paleColor() { return QColor(255, 255, 225); }
};

} // namespace dv
