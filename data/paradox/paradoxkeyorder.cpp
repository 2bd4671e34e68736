/*
 * Orders rows by their leading key fields. compare ranks two values, compareKeys applies it field
 * by field up to keyFields, and sort uses compareKeys in a stable sort.
 */
#include "data/paradox/paradoxkeyorder.h"

#include <QDate>

#include <algorithm>

namespace dv {

int ParadoxKeyOrder::compare(const QVariant& a, const QVariant& b)
{
    const bool an = a.isNull(), bn = b.isNull();
    // A null sorts before any value and ties with another null. A null a against 5 gives 0 - 1 =
    // -1.
    if (an || bn)
        return int(bn) - int(an);
    const int at = a.metaType().id(), bt = b.metaType().id();
    if (at == QMetaType::QDate && bt == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    // If either side is text, both are compared as case-sensitive text, so 10 against "9" compares
    // "10" with "9" and comes first.
    if (at == QMetaType::QString || bt == QMetaType::QString) {
        const int c = a.toString().compare(b.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (y < x ? 1 : 0);
}

int ParadoxKeyOrder::compareKeys(const QVariantList& a, const QVariantList& b, int keyFields)
{
    // Stops at the shorter row, so missing trailing key values count as equal.
    for (int i = 0; i < keyFields && i < a.size() && i < b.size(); ++i)
        if (const int c = compare(a.at(i), b.at(i)))
            return c;
    return 0;
}

void ParadoxKeyOrder::sort(QList<QVariantList>& rows, int keyFields)
{
    if (keyFields <= 0)
        return;
    std::stable_sort(rows.begin(), rows.end(), [keyFields](const QVariantList& a, const QVariantList& b) {
        return compareKeys(a, b, keyFields) < 0;
    });
}

} // namespace dv
