/*
 * Reads a customer code strictly as decimal digits and builds from the number the file names of
 * the customer's discount and fixed-price workbooks, plus the message shown for refused text.
 */
#include "conditions/customercode.h"

namespace dv {

std::optional<qint64> CustomerCode::parse(const QString& text)
{
    const QString t = text.trimmed();
    // At most eighteen digits always fit in a qint64.
    if (t.isEmpty() || t.size() > 18) return std::nullopt;
    for (const QChar c : t)
        if (c < u'0' || c > u'9') return std::nullopt;
    bool ok = false;
    const qint64 code = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return code;
}

QString CustomerCode::discountWorkbook(qint64 code)
{
    return QString::number(code) + QStringLiteral(".xls");
}

QString CustomerCode::fixedPriceWorkbook(qint64 code)
{
    return QString::number(code) + QStringLiteral("f.xls");
}

QString CustomerCode::refusedText(const QString& text)
{
    return QStringLiteral("A vevőkód nem egész szám, nem lehet fájlnév: \"%1\"").arg(text.trimmed());
}

} // namespace dv
