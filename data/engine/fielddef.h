#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace dv {

enum class FieldType { Text, Integer, Short, Number, Logical, Date, AutoInc };

// One field of a table or of a view: its storage type and the rules that the table layer applies to it.
struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int width = 0;                     // text fields: characters kept on write (0: unlimited)
    bool required = false;             // a record is not stored while the field is empty
    QVariant defaultValue;             // put into the field when a new record is started
    std::optional<double> maxValue;    // when set, only 0..maxValue is accepted on assignment
    int upperMask = 0;                 // upper-case entry mask of this many characters (0: none)
    QString displayFormat;             // float mask ("0.00", "### ### ###") used by grids and reports
    QString caption;                   // column caption in grids (empty: the field name)
    bool readOnly = false;

    FieldDef() = default;
    FieldDef(QString n, FieldType t, int w = 0) : name(std::move(n)), type(t), width(w) {}

    FieldDef& req() { required = true; return *this; }
    FieldDef& def(const QVariant& v) { defaultValue = v; return *this; }
    FieldDef& max(double m) { maxValue = m; return *this; }
    FieldDef& upper(int n) { upperMask = n; return *this; }
    FieldDef& fmt(const QString& f) { displayFormat = f; return *this; }
    FieldDef& cap(const QString& c) { caption = c; return *this; }
    FieldDef& ro() { readOnly = true; return *this; }

    bool isText() const { return type == FieldType::Text; }
    bool isNumeric() const { return type != FieldType::Text && type != FieldType::Logical && type != FieldType::Date; }
};

inline FieldDef textField(const QString& n, int width) { return FieldDef(n, FieldType::Text, width); }
inline FieldDef intField(const QString& n) { return FieldDef(n, FieldType::Integer); }
inline FieldDef shortField(const QString& n) { return FieldDef(n, FieldType::Short); }
inline FieldDef numField(const QString& n) { return FieldDef(n, FieldType::Number); }
inline FieldDef boolField(const QString& n) { return FieldDef(n, FieldType::Logical); }
inline FieldDef dateField(const QString& n) { return FieldDef(n, FieldType::Date); }
inline FieldDef autoField(const QString& n) { return FieldDef(n, FieldType::AutoInc); }

struct IndexDef {
    QString name;          // empty for an index selected only by its fields
    QStringList fields;
    bool primary = false;  // unique; the table's natural order
    bool caseInsensitive = false;
};

// Rows of another table of the same folder that refer to a row of this one: deleting a referred row is
// refused with the engine's blocked-deletion error.
struct Dependency {
    QString ownField;
    QString table;
    QString field;
};

struct TableDef {
    QString fileName;      // as the table file is named ("arlista.db", "tarolo.DB")
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
    QList<Dependency> dependents;
    bool rulesInFile = true; // required fields are refused by the file itself too (NOT NULL)

    const FieldDef* field(const QString& name) const
    {
        for (const auto& f : fields)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return &f;
        return nullptr;
    }
};

QString fieldTypeSqlName(FieldType t);

} // namespace dv
