#pragma once

#include "data/engine/engine.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace dv {

// The table files of the profile subsystem and small set-based helpers over a transaction. Every
// statement is built from these fixed names; values travel only as parameters.
class ProfileTables {
public:
    static QString converter() { return QStringLiteral("converter.DB"); }
    static QString sheets() { return QStringLiteral("Profil.db"); }
    static QString names() { return QStringLiteral("profilnev.DB"); }
    static QString current() { return QStringLiteral("tarolo.DB"); }
    static QString location() { return QStringLiteral("diploma"); }

    static Transaction::Table table(const QString& fileName) { return {location(), fileName}; }

    // The rows of a query, each as the listed field types.
    static QVector<QVariantList> select(Transaction& tx, const QString& sql, const QVariantList& params,
                                        const QList<FieldType>& types);
    // The first column of the first row, or an invalid value.
    static QVariant scalar(Transaction& tx, const QString& sql, const QVariantList& params, FieldType type);
};

} // namespace dv
