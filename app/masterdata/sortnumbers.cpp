/*
 * Rewrites Sorsz for every row of a type view. The codes are read in the view's current order
 * first. Each row is then found again by its code and given start plus its index times step, all
 * in one transaction.
 */
#include "masterdata/sortnumbers.h"

#include "data/engine/engine.h"
#include "data/engine/tablefile.h"
#include "data/engine/view.h"

#include <QVector>

namespace dv {

void SortNumbers::renumber(View& tipus, int start, int step)
{
    if (step == 0)
        step = 1;
    tipus.checkBrowseMode();
    const int codeIdx = tipus.fieldIndex(QStringLiteral("Tipuskod"));
    // The codes are gathered before any edit, so the numbering follows the order the view had at
    // the start.
    QVector<QVariant> codes;
    const int rows = tipus.recordCount();
    codes.reserve(rows);
    for (int r = 0; r < rows; ++r)
        codes.append(tipus.valueAt(r, codeIdx));

    Transaction tx(tipus.engine(), QList<std::shared_ptr<TableFile>>{tipus.table()});
    // the type with the i-th code, located by its code, gets the i-th number
    for (int i = 0; i < codes.size(); ++i) {
        if (!tipus.locate(QStringLiteral("Tipuskod"), codes[i]))
            continue;
        tipus.edit();
        // Example: with start 10 and step 5, the third code (i = 2) gets 20.
        tipus.field(QStringLiteral("Sorsz")).setAsInteger(start + i * step);
        tipus.post();
    }
    tx.commit();
    tipus.first();
}

} // namespace dv
