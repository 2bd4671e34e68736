/*
 * Runs queries through Transaction::rows and converts each column to the requested FieldType.
 * select gathers every row, while scalar stops after the first one.
 */
#include "profiles/profiletables.h"

#include "data/engine/serverconnection.h"
#include "data/engine/tablefile.h"

namespace dv {

QVector<QVariantList> ProfileTables::select(Transaction& tx, const QString& sql, const QVariantList& params,
                                            const QList<FieldType>& types)
{
    QVector<QVariantList> rows;
    tx.rows(sql, params, [&](const RowReader& st) {
        QVariantList row;
        row.reserve(types.size());
        // Column i is read as types[i], so each row has exactly types.size() values, whatever the
        // query returns.
        for (int i = 0; i < types.size(); ++i)
            row.append(st.value(i, types[i]));
        rows.append(row);
        // Returning true asks rows to keep going.
        return true;
    });
    return rows;
}

QVariant ProfileTables::scalar(Transaction& tx, const QString& sql, const QVariantList& params, FieldType type)
{
    QVariant v;
    tx.rows(sql, params, [&](const RowReader& st) {
        v = st.value(0, type);
        // Returning false stops after the first row; if there is no row, v stays an invalid
        // QVariant.
        return false;
    });
    return v;
}

} // namespace dv
