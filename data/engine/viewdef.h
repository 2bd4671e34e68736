#pragma once

#include "data/engine/fielddef.h"

#include <QList>
#include <QPair>
#include <QString>

namespace dv {

// A field whose value comes from the row of another view whose key field equals one of ours.
struct LookupDef {
    QString name;
    FieldType type = FieldType::Text;
    int width = 0;
    QString lookupView;     // name of the view searched
    QString lookupKeyField; // field of that view compared with ...
    QString keyField;       // ... this field of ours
    QString resultField;    // field of the found row that gives the value
    QString caption;
    QString displayFormat;
};

// A field computed for every record as it is read, by the view's calculate-fields handler.
struct CalcDef {
    QString name;
    FieldType type = FieldType::Number;
    QString displayFormat;
    QString caption;
};

// Everything a view declares: its table, location, lock mode, fields with their rules, index, master
// link, lookups and calculated fields.
struct ViewDef {
    QString name;
    QString location = QStringLiteral("diploma");
    QString tableFile;
    bool exclusive = false;
    QList<FieldDef> fields;     // the declared data fields with their rules; empty: every column, no rules
    QStringList indexFields;    // current index chosen by fields ...
    QString indexName;          // ... or by name; neither: the primary key (or file order)
    QString masterView;
    QList<QPair<QString, QString>> masterFields; // (own field, master field)
    QList<LookupDef> lookups;
    QList<CalcDef> calcs;
    bool readOnly = false;
};

} // namespace dv
