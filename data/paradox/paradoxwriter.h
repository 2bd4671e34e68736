#pragma once

#include "data/paradox/paradoxfield.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace dv {

// Creates Paradox 7 tables through pxlib, for tests and tools (price-list deliveries, old-format
// copies). The table is written beside its final name and moved there only when complete.
class ParadoxWriter {
public:
    struct Options {
        int codePage = 1250;
        int keyFields = 0;          // the first keyFields fields form the primary key
        bool primaryIndex = false;  // also write the primary index file (.px) of a keyed table
    };

    struct Result {
        int replacedCharacters = 0; // characters outside the code page, written as '?'
        int cutTexts = 0;           // texts cut to their field's width
    };

    // Replaces any table at path (and a stale .px beside it). Text longer than its field is cut to the
    // field's width in bytes of the code page; rows are stored in key order; a duplicate key, a value
    // that does not fit its field's kind, or a failure of pxlib throws ParadoxError and leaves any
    // earlier file at path untouched. A null AutoInc value takes one more than the highest so far.
    static Result write(const QString& path, const QList<ParadoxField>& fields, const QList<QVariantList>& rows,
                        const Options& options);

    // The path of the primary index file that belongs to a table file ("Arlista.db" -> "Arlista.px").
    static QString primaryIndexPath(const QString& tablePath);
};

} // namespace dv
