#pragma once

#include "data/engine/errors.h"
#include "data/engine/viewdef.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

namespace dv {

class Engine;
class TableFile;
class View;

// What an error handler tells the view to do with a failed post, delete or edit.
enum class ErrorAction {
    Fail,  // the error goes on to the caller
    Abort, // the operation ends silently (dv::Abort)
};

// A handle on one field of a view's current record.
class Field {
public:
    Field(View* view, int index) : m_view(view), m_index(index) {}
    const QString& name() const;
    FieldType type() const;
    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    int asInteger() const;
    double asFloat() const;
    bool asBoolean() const;
    QDate asDate() const;
    QString displayText() const;
    void setValue(const QVariant& v);
    void setAsString(const QString& s) { setValue(s); }
    void setAsInteger(int v) { setValue(v); }
    void setAsFloat(double v) { setValue(v); }
    void setAsBoolean(bool v) { setValue(v); }
    void setAsDate(const QDate& d) { setValue(d); }
    void clear() { setValue(QVariant()); }
    // Typed entry as a user types it: upper-case masks turn letters to capitals and refuse overlong text.
    void setFromUser(const QString& text);

private:
    View* m_view;
    int m_index;
};

// A view: one table opened with its own index, filter, master link, lookup fields and calculated fields,
// and a cursor over its rows. Rows are kept as an ordered list of row ids, rebuilt lazily when the
// table changes; records are read on demand.
class View : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class Kind { Data, Lookup, Calc };
    struct FieldInfo {
        FieldDef def;
        Kind kind = Kind::Data;
        int column = -1; // index into the table's columns (data fields)
        int lookup = -1; // index into lookups (lookup fields) or into the calculated values
    };

    View(Engine& engine, ViewDef def, QObject* parent = nullptr);
    ~View() override;

    const QString& name() const { return m_def.name; }
    const ViewDef& definition() const { return m_def; }
    Engine& engine() const { return m_engine; }

    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    bool active() const { return isOpen(); }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // Cursor
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recNo();             // 1-based position, 0 when empty
    void setRecNo(int recNo);
    int recordCount();
    bool isEmpty() { return recordCount() == 0; }
    void refresh();
    // Calculated and lookup values are computed anew on the next read (their inputs changed elsewhere).
    void invalidateCalculated();

    // Editing
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    void checkBrowseMode(); // posts a pending edit

    // Fields
    int fieldCount() const { return int(m_fields.size()); }
    const FieldInfo& fieldInfo(int i) const { return m_fields[i]; }
    int fieldIndex(const QString& name) const; // -1 when not declared
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    Field field(const QString& name);
    Field field(int index) { return Field(this, index); }
    Field operator[](const QString& name) { return field(name); }
    QVariant value(const QString& name) { return field(name).value(); }
    void setValue(const QString& name, const QVariant& v) { field(name).setValue(v); }

    // Random access for grids and reports, without moving the cursor.
    QVariant valueAt(int row, int field);

    // Search on the current index
    bool findKey(const QVariantList& values);
    void findNearest(const QVariantList& values);
    bool locate(const QString& field, const QVariant& value); // first row with field = value, in view order
    void setIndexFieldNames(const QStringList& fields);
    void setIndexName(const QString& name);
    QStringList indexFields() const { return m_indexFields; }

    // Master link
    void setMaster(View* master, const QList<QPair<QString, QString>>& fields);
    void dropMasterLink();
    void restoreMasterLink();
    View* master() const { return m_master; }

    // Per-record filter: the predicate reads the candidate record through the view's fields.
    void setFilter(std::function<bool(View&)> predicate);
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    // Rows restricted by a parameterised SQL condition over the table's own columns (queries).
    void setCondition(const QString& whereSql, const QVariantList& params = {});

    // Table operations
    void emptyTable();
    void addIndex(const IndexDef& index);
    void setReadOnly(bool on);
    bool readOnly() const { return m_readOnly; }
    void setTableName(const QString& fileName); // another table file of the same location; view closed
    QString tableName() const { return m_def.tableFile; }
    std::shared_ptr<TableFile> table() const { return m_table; }

    // Lookup: one field of the row whose keyField equals key, without moving the cursor.
    QVariant lookupValue(const QString& keyField, const QVariant& key, const QString& resultField);
    void setLookupSource(const QString& viewName, View* view);
    // Re-targets a lookup field at another result field of its source view (language of names).
    void setLookupResultField(const QString& lookupField, const QString& resultField);
    // While disabled, changes raise no signals; enabling raises one of each.
    void disableControls() { ++m_controlsDisabled; }
    void enableControls();

    // Events
    std::function<void(View&)> beforeDelete, afterDelete, afterInsert, beforeEdit, beforePost, afterPost,
        beforeScroll, afterScroll, calcFields;
    std::function<ErrorAction(View&, const DataError&)> postError, deleteError, editError;

    // internal, used by Field
    QVariant fieldValue(int index);
    void setFieldValue(int index, const QVariant& v);
    QString formatValue(int index, const QVariant& v) const;

signals:
    void rowsChanged();    // rows added, removed, reordered or values changed
    void currentChanged(); // the cursor moved to another record
    void stateChanged();   // opened, closed, or an edit or insert began or ended

private:
    struct Record {
        qint64 rowid = 0;
        QVector<QVariant> data; // table columns
        QVector<QVariant> calc;
        mutable QHash<int, QVariant> lookups;
        bool calcDone = false;
    };

    void resolveFields();
    void ensureRows();
    void invalidateRows();
    bool loadRecord(qint64 rowid, Record& rec);
    bool takeReadAhead(int pos, Record& rec);
    void readAhead(int pos);
    Record newRecord() const;
    const Record& current();
    Record* activeRecord();
    void moveTo(int pos);
    void doScroll(int pos);
    void computeCalc(Record& rec);
    QVariant lookupFor(Record& rec, int fieldIndex);
    QString orderSql() const;
    QString whereSql(QVariantList& params) const;
    QString selectColumnsSql() const;
    bool acceptRecord(Record& rec);
    void writeRecord();
    void requireOpen() const;
    QVariant convertForField(const FieldInfo& f, const QVariant& v) const;
    void onMasterChanged();
    int positionOf(qint64 rowid);
    QStringList searchFields(const QVariantList& values);
    int firstPositionWhere(const QString& condition, const QVariantList& values);

    Engine& m_engine;
    ViewDef m_def;
    std::shared_ptr<TableFile> m_table;
    QVector<FieldInfo> m_fields;
    QHash<QString, int> m_fieldByName; // lower-case name -> index
    QHash<QString, int> m_fieldByExactName;
    QHash<QString, View*> m_lookupViews;
    int m_controlsDisabled = 0;

    State m_state = State::Inactive;
    bool m_readOnly = false;
    QStringList m_indexFields;
    bool m_indexCaseInsensitive = false;

    View* m_master = nullptr;
    QList<QPair<QString, QString>> m_masterFields;
    bool m_masterActive = false;
    QMetaObject::Connection m_masterConn;

    std::function<bool(View&)> m_filter;
    bool m_filtered = false;
    Record* m_filterRecord = nullptr;
    QString m_condition;
    QVariantList m_conditionParams;

    QVector<qint64> m_rows;
    QHash<qint64, int> m_rowPos;
    bool m_rowsValid = false;
    quint64 m_rowsGeneration = 0;
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;
    qint64 m_wantRowid = 0; // the record to keep current when the rows are rebuilt

    Record m_current;
    quint64 m_currentGeneration = 0;
    Record m_buffer;   // the record being edited or inserted
    Record m_original; // the record as it was when editing began
    QVector<int> m_writeColumns;
    QString m_insertSql;
    QString m_insertSqlTable;
    QString m_loadSql;
    QString m_loadSqlTable;
    QHash<QString, QHash<quint64, QString>> m_updateSql; // by table name and changed columns

    QHash<qint64, Record> m_readCache;
    bool m_rowGone = false; // a row of the list was found deleted while it was read
    quint64 m_readCacheGeneration = 0;

    // Rows read ahead of a forward walk inside a unit, by position from m_aheadStart; valid while the
    // table's generation is the one they were read at (the view's own post moves it on, see post()).
    QVector<Record> m_ahead;
    QVector<bool> m_aheadHeld;
    QHash<qint64, int> m_aheadAt; // rowid -> index in m_ahead
    int m_aheadStart = 0;
    quint64 m_aheadGeneration = 0;
    const TableFile* m_aheadTable = nullptr;
    int m_lastLoadPos = -2;
    QString m_aheadSql;
    QString m_aheadSqlTable;

    struct LookupCacheEntry {
        quint64 generation = 0;
        QHash<QString, Record> rows;
    };
    QHash<QString, LookupCacheEntry> m_lookupCache; // by lower-case key field
};

} // namespace dv
