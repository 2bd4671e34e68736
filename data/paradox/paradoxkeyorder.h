#pragma once

#include <QList>
#include <QVariant>

namespace dv {

// The order of a Paradox primary key over values as this library hands them out: null first, then
// numbers by value, dates by day, texts by code point. pxlib leaves keyed tables unsorted, so both
// the reader and the writer sort with it.
class ParadoxKeyOrder {
public:
    static int compare(const QVariant& a, const QVariant& b);
    static int compareKeys(const QVariantList& a, const QVariantList& b, int keyFields);
    // Stable: rows with equal keys keep their order.
    static void sort(QList<QVariantList>& rows, int keyFields);
};

} // namespace dv
