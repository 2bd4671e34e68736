/*
 * Presents one table file as a cursor: an ordered list of rowids, a position in it, the record at
 * that position, an edit buffer, and derived lookup and calculated fields; Field is a small handle
 * that reads and writes through its View. ensureRows rebuilds the rowid list from a SELECT built
 * by whereSql and orderSql, and current() loads the record at the position, either from a
 * read-ahead batch or alone by rowid. Edits go into a buffer, which post() writes back through
 * writeRecord and then bumps the table's generation. That shared generation counter is how the row
 * list, the current record, the read-ahead batch, the read cache and the lookup cache learn they
 * are stale. Filters, calc handlers and valueAt point m_filterRecord at some other record, so
 * field reads and calc writes go to that record instead of the cursor row.
 */
#include "data/engine/view.h"

#include "data/engine/displayformat.h"
#include "data/engine/engine.h"
#include "data/engine/serverconnection.h"
#include "data/engine/tablefile.h"

#include <QFileInfo>
#include <QLocale>

#include <sqlite3.h>

#include <cmath>

namespace dv {

namespace {
// valueAt's cache of rows other than the cursor row is dropped whole once it holds more than this
// many records.
constexpr int kReadCacheLimit = 4096;
// Each key field's lookup cache is dropped whole once it holds more than this many keys.
constexpr int kLookupCacheLimit = 20000;

// Invalid, null and empty-text values are blank; zero, false and whitespace-only text are not.
// Field, the required check in post and lookup keys all use this rule.
bool isBlank(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    if (v.typeId() == QMetaType::QString)
        return v.toString().isEmpty();
    return false;
}

// A value as a whole number or a number, as the field types read it; text that is no number is refused.
int variantToInt(const QVariant& v)
{
    // Text is trimmed and then parsed: " 42 " gives 42, while "4.2" or "abc" throw DataError.
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const int i = v.toString().trimmed().toInt(&ok);
        if (!ok)
            throw DataError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
        return i;
    }
    // Doubles round to the nearest whole number, with halves going away from zero: 2.5 gives 3 and
    // -2.5 gives -3.
    if (v.typeId() == QMetaType::Double)
        return int(std::llround(v.toDouble()));
    // Every other type (bool, int, long long) goes through QVariant::toInt.
    return v.toInt();
}

double variantToDouble(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        QString s = v.toString().trimmed();
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        const double d = s.toDouble(&ok);
        // QString reads "inf" and "nan" as numbers; no field holds them
        if (!ok || !std::isfinite(d))
            throw DataError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
        return d;
    }
    return v.toDouble();
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Field

const QString& Field::name() const { return m_view->fieldInfo(m_index).def.name; }
// Field holds only its view and its field index, so each accessor reads whatever record the view
// treats as active at the time of the call: the edit buffer, the cursor row, or a filter or calc
// record.
FieldType Field::type() const { return m_view->fieldInfo(m_index).def.type; }
QVariant Field::value() const { return m_view->fieldValue(m_index); }
// Uses isBlank, so an empty text value counts as null here.
bool Field::isNull() const { return isBlank(value()); }

QString Field::asString() const
{
    const QVariant v = value();
    if (isBlank(v))
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
        return QLocale::c().toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    default:
        return v.toString();
    }
}

// A blank value reads as 0; text that is not a whole number throws instead of giving 0.
int Field::asInteger() const
{
    const QVariant v = value();
    return isBlank(v) ? 0 : variantToInt(v);
}

// A blank value reads as 0.0; text goes through variantToDouble, so "2,5" reads as 2.5.
double Field::asFloat() const
{
    const QVariant v = value();
    return isBlank(v) ? 0.0 : variantToDouble(v);
}

// Text counts as true only when it is "true" in any case or exactly "1" after trimming; "yes"
// reads as false. Blank is false.
bool Field::asBoolean() const
{
    const QVariant v = value();
    if (isBlank(v))
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
    }
    return v.toBool();
}

// A blank value gives an invalid QDate; other values go through QVariant::toDate.
QDate Field::asDate() const
{
    const QVariant v = value();
    if (isBlank(v))
        return QDate();
    return v.toDate();
}

// Applies the field's display format and the decimal separator through formatValue.
QString Field::displayText() const
{
    return m_view->formatValue(m_index, value());
}

// Routed through setFieldValue, so the value is converted to the field type, range-checked, and
// refused unless the view is editing.
void Field::setValue(const QVariant& v)
{
    m_view->setFieldValue(m_index, v);
}

// Parses text as a user typed it into the field's type before storing it through setValue.
void Field::setFromUser(const QString& text)
{
    const FieldDef& d = m_view->fieldInfo(m_index).def;
    QString t = text;
    // With an upper-case mask the text may be at most that many characters and is upper-cased:
    // with a mask of 3, "abc" is stored as "ABC" and "abcd" is refused.
    if (d.upperMask > 0) {
        if (t.size() > d.upperMask)
            throw DataError(QStringLiteral("Invalid input value. Use escape key to abandon changes."));
        t = t.toUpper();
    }
    // For any type other than Text, blank input clears the field to null; a Text field keeps
    // whitespace-only input as typed.
    if (d.type != FieldType::Text && t.trimmed().isEmpty()) {
        setValue(QVariant());
        return;
    }
    switch (d.type) {
    case FieldType::Integer:
    case FieldType::Short:
    case FieldType::AutoInc: {
        bool ok = false;
        // All whole-number types use the same strict parse, so "12.0" is refused.
        const int i = t.trimmed().toInt(&ok);
        if (!ok)
            throw DataError(QStringLiteral("'%1' is not a valid integer value").arg(t));
        setValue(i);
        return;
    }
    case FieldType::Number: {
        bool ok = false;
        // Spaces are removed and a decimal comma is accepted: "1 234,5" becomes "1234.5" and then
        // 1234.5.
        QString s = t.trimmed();
        s.remove(QLatin1Char(' '));
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        const double x = s.toDouble(&ok);
        if (!ok || !std::isfinite(x))
            throw DataError(QStringLiteral("'%1' is not a valid floating point value").arg(t));
        setValue(x);
        return;
    }
    default:
        // Text, Logical and Date values go through as text; convertForField then reads "true" or
        // "1" as a logical and ISO text as a date.
        setValue(t);
    }
}

// ---------------------------------------------------------------------------------------------------
// View

View::View(Engine& engine, ViewDef def, QObject* parent) : QObject(parent), m_engine(engine), m_def(std::move(def))
{
    // A separate copy, so setReadOnly can change it later without touching the definition.
    m_readOnly = m_def.readOnly;
    setObjectName(m_def.name);
}

View::~View()
{
    // Releases the table lock that open() took, in the same mode; close() has already released it
    // and reset m_table if the view was closed earlier.
    if (m_table && isOpen()) {
        m_table->release(m_def.exclusive);
    }
}

void View::requireOpen() const
{
    // Only the Inactive state is refused; Browse, Edit and Insert all pass.
    if (m_state == State::Inactive)
        throw DataError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(m_def.name));
}

void View::open()
{
    // A second open is a no-op, so the lock is never taken twice by one view.
    if (isOpen())
        return;
    // The engine gives a TableFile that other views of the same file share, so generation changes
    // made through any of them reach this view.
    auto table = m_engine.table(m_def.location, m_def.tableFile);
    // The lock is taken before m_table is set, so when acquire throws the view stays closed with
    // no table attached.
    table->acquire(m_def.exclusive);
    m_table = table;
    // Cached column lists and statement texts may belong to an earlier table (see setTableName),
    // so they are built again on first use.
    m_writeColumns.clear();
    m_insertSql.clear();
    m_loadSqlTable.clear();
    m_updateSql.clear();
    try {
        resolveFields();
    } catch (...) {
        m_table->release(m_def.exclusive);
        m_table.reset();
        throw;
    }
    // Explicit index fields take precedence over an index name; setIndexName throws when the named
    // index does not exist.
    if (!m_def.indexFields.isEmpty())
        m_indexFields = m_def.indexFields;
    else if (!m_def.indexName.isEmpty())
        setIndexName(m_def.indexName);
    // The state is set before the master link and ensureRows, because ensureRows calls
    // requireOpen.
    m_state = State::Browse;
    // The master link is made here only when no master is set yet and the master view was
    // registered through setLookupSource under its name.
    if (!m_def.masterView.isEmpty() && m_master == nullptr && m_lookupViews.contains(m_def.masterView.toLower()))
        setMaster(m_lookupViews.value(m_def.masterView.toLower()), m_def.masterFields);
    // Forces a fresh row list with the cursor on the first row.
    invalidateRows();
    m_pos = 0;
    m_wantRowid = 0;
    ensureRows();
    m_bof = true;
    m_eof = m_rows.isEmpty();
    // Each signal is held back while controls are disabled; enableControls emits all three once
    // the count drops back to zero.
    if (!m_controlsDisabled) emit rowsChanged();
    if (!m_controlsDisabled) emit currentChanged();
    if (!m_controlsDisabled) emit stateChanged();
}

void View::close()
{
    // Closing a view that is already closed does nothing.
    if (!isOpen())
        return;
    // A pending edit is discarded here, not posted.
    if (isEditing())
        cancel();
    m_state = State::Inactive;
    // The lock is released in the same mode in which open() acquired it, and the table is dropped.
    m_table->release(m_def.exclusive);
    m_table.reset();
    // The row list and every cache are cleared, so nothing from this table survives into a later
    // open.
    m_rows.clear();
    m_rowPos.clear();
    m_rowsValid = false;
    m_readCache.clear();
    m_ahead.clear();
    m_aheadTable = nullptr;
    m_lookupCache.clear();
    m_current = Record();
    if (!m_controlsDisabled) emit rowsChanged();
    if (!m_controlsDisabled) emit stateChanged();
}

// Builds m_fields in a fixed order: data fields first, then lookups, then calcs; an index into
// m_fields is what Field and fieldIndex use.
void View::resolveFields()
{
    m_fields.clear();
    m_fieldByName.clear();
    const auto& cols = m_table->columns();
    // With no declared fields, every table column becomes a field in table order.
    if (m_def.fields.isEmpty()) {
        for (int i = 0; i < cols.size(); ++i) {
            FieldInfo fi;
            fi.def = cols[i];
            // In that case no field is required, so post() enforces no required check for these
            // fields.
            fi.def.required = false;
            fi.column = i;
            m_fields.append(fi);
        }
    } else {
        for (const FieldDef& d : m_def.fields) {
            // Declared fields are matched to table columns by name; a missing column throws, and
            // open() then undoes its lock.
            const int c = m_table->columnIndex(d.name);
            if (c < 0)
                throw DataError(QStringLiteral("%1: Field '%2' not found").arg(m_def.name, d.name));
            FieldInfo fi;
            fi.def = d;
            // The type always comes from the table; the width comes from the table only when the
            // declaration gives none (zero or less).
            fi.def.type = cols[c].type;
            if (fi.def.width <= 0)
                fi.def.width = cols[c].width;
            fi.column = c;
            m_fields.append(fi);
        }
    }
    for (int i = 0; i < m_def.lookups.size(); ++i) {
        const LookupDef& l = m_def.lookups[i];
        FieldInfo fi;
        // Lookup fields are read-only, have no table column, and fi.lookup indexes m_def.lookups.
        fi.def = FieldDef(l.name, l.type, l.width);
        fi.def.caption = l.caption;
        fi.def.displayFormat = l.displayFormat;
        fi.def.readOnly = true;
        fi.kind = Kind::Lookup;
        fi.lookup = i;
        m_fields.append(fi);
    }
    for (int ci = 0; ci < m_def.calcs.size(); ++ci) {
        const CalcDef& c = m_def.calcs[ci];
        FieldInfo fi;
        // For a calc field, fi.lookup is the index into m_def.calcs and into each Record's calc
        // array.
        fi.lookup = ci;
        fi.def = FieldDef(c.name, c.type);
        fi.def.caption = c.caption;
        fi.def.displayFormat = c.displayFormat;
        fi.def.readOnly = true;
        fi.kind = Kind::Calc;
        m_fields.append(fi);
    }
    // Two maps are kept: the exact spelling for the fast path and the lower-case name as a
    // fallback. When two fields share a name, the later field wins in both maps.
    m_fieldByExactName.clear();
    for (int i = 0; i < m_fields.size(); ++i) {
        m_fieldByName.insert(m_fields[i].def.name.toLower(), i);
        m_fieldByExactName.insert(m_fields[i].def.name, i);
    }
}

int View::fieldIndex(const QString& name) const
{
    // most callers spell the name as declared: that needs no lower-case copy
    if (auto it = m_fieldByExactName.constFind(name); it != m_fieldByExactName.constEnd())
        return it.value();
    return m_fieldByName.value(name.toLower(), -1);
}

Field View::field(const QString& name)
{
    // Unlike fieldIndex, an unknown name throws here instead of returning -1.
    const int i = fieldIndex(name);
    if (i < 0)
        throw DataError(QStringLiteral("%1: Field '%2' not found").arg(m_def.name, name));
    return Field(this, i);
}

void View::setLookupSource(const QString& viewName, View* view)
{
    // Names are stored in lower case; open() also uses these entries to find the master view named
    // in the definition.
    m_lookupViews.insert(viewName.toLower(), view);
}

void View::setLookupResultField(const QString& lookupField, const QString& resultField)
{
    // Every lookup whose name matches, ignoring case, gets the new result field.
    for (LookupDef& l : m_def.lookups)
        if (l.name.compare(lookupField, Qt::CaseInsensitive) == 0)
            l.resultField = resultField;
    // Lookup values cached on the current record and in the read cache were read for the old
    // result field, so they are dropped.
    m_current.lookups.clear();
    m_readCache.clear();
    if (isOpen() && !m_controlsDisabled)
        if (!m_controlsDisabled) emit rowsChanged();
}

void View::enableControls()
{
    // Works as a counter: nested disables need an equal number of enables, only the last one
    // emits, and a call at zero does nothing.
    if (m_controlsDisabled > 0 && --m_controlsDisabled == 0) {
        emit rowsChanged();
        emit currentChanged();
        emit stateChanged();
    }
}

// --- rows ------------------------------------------------------------------------------------------

QString View::selectColumnsSql() const
{
    // Always selects rowid followed by every table column in table order, whatever fields the view
    // declares: this is the row shape readRecords expects, and it keeps Record::data indexed by
    // table column.
    QStringList cols{QStringLiteral("rowid")};
    for (const FieldDef& c : m_table->columns())
        cols.append(quoteIdent(c.name));
    return cols.join(QLatin1Char(','));
}

QString View::orderSql() const
{
    // With no index fields the order is the primary key. Each field takes NOCASE when the active
    // index is case-insensitive: a case-insensitive index on Name of a table keyed by Id gives
    // ORDER BY Name COLLATE NOCASE, Id, rowid.
    QStringList parts;
    const QStringList& fields = m_indexFields.isEmpty() ? m_table->primaryKey() : m_indexFields;
    for (const QString& f : fields)
        parts.append(quoteIdent(f) + (m_indexCaseInsensitive ? QStringLiteral(" COLLATE NOCASE") : QString()));
    // equal keys of a secondary index keep the order of the primary key
    if (!m_indexFields.isEmpty())
        for (const QString& k : m_table->primaryKey())
            if (!fields.contains(k, Qt::CaseInsensitive))
                parts.append(quoteIdent(k));
    // rowid comes last, so rows with equal keys still come in a fixed order and positions stay
    // stable from one rebuild to the next.
    parts.append(QStringLiteral("rowid"));
    return QStringLiteral(" ORDER BY ") + parts.join(QLatin1Char(','));
}

QString View::whereSql(QVariantList& params) const
{
    QStringList conds;
    // Each master link field becomes an equality with the master's current value. When the master
    // is closed or empty the parameter is null, and "= NULL" matches no row, so the detail view
    // shows nothing.
    if (m_master && m_masterActive) {
        for (const auto& [own, masterField] : m_masterFields) {
            conds.append(quoteIdent(own) + QStringLiteral(" = ?"));
            QVariant v;
            if (m_master->isOpen() && m_master->recordCount() > 0)
                v = m_master->value(masterField);
            params.append(v);
        }
    }
    if (!m_condition.isEmpty()) {
        conds.append(QLatin1Char('(') + m_condition + QLatin1Char(')'));
        // The SQL condition comes after the master conditions, and its parameters are appended
        // after theirs, so the placeholders and the parameters stay in the same order.
        params.append(m_conditionParams);
    }
    return conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
}

void View::invalidateRows()
{
    // Only marks the list stale; the list is rebuilt on the next ensureRows.
    m_rowsValid = false;
}

int View::positionOf(qint64 rowid)
{
    // Lists under 64 rows are scanned directly and never build the map; larger lists build the
    // rowid-to-position map once and reuse it until m_rows is rebuilt or a row is deleted.
    if (m_rowPos.isEmpty() && !m_rows.isEmpty()) {
        if (m_rows.size() < 64) {
            for (int i = 0; i < m_rows.size(); ++i)
                if (m_rows[i] == rowid)
                    return i;
            return -1;
        }
        m_rowPos.reserve(m_rows.size());
        for (int i = 0; i < m_rows.size(); ++i)
            m_rowPos.insert(m_rows[i], i);
    }
    return m_rowPos.value(rowid, -1);
}

void View::ensureRows()
{
    // Rebuilds the row list when it was invalidated or when the table's generation has moved on
    // since the list was read.
    requireOpen();
    if (m_rowsValid && m_rowsGeneration == m_table->generation())
        return;
    // The cursor stays on the same row where possible: a rowid requested by post or an index
    // change comes first, otherwise the rowid of the current row.
    qint64 keep = m_wantRowid;
    if (keep == 0 && m_pos >= 0 && m_pos < m_rows.size())
        keep = m_rows[m_pos];
    const int oldPos = m_pos;
    m_rows.clear();
    m_rowPos.clear();
    QVariantList params;
    const QString where = whereSql(params);
    // With an active filter each row is read whole so the predicate can see its values; without
    // one only rowids are read.
    const bool filtering = m_filtered && m_filter;
    const int ncols = int(m_table->columns().size());
    QString sql = QStringLiteral("SELECT %1 FROM %2%3%4")
                      .arg(filtering ? selectColumnsSql() : QStringLiteral("rowid"), m_table->qualifiedName(),
                           where, orderSql());
    QVector<FieldType> types;
    for (const FieldDef& c : m_table->columns())
        types.append(c.type);
    // Returning true from the callback keeps the query reading the next row.
    m_table->query(sql, params, [&](const RowReader& st) {
        const qint64 rowid = st.int64(0);
        if (filtering) {
            Record rec;
            rec.rowid = rowid;
            rec.data.resize(ncols);
            for (int c = 0; c < ncols; ++c)
                rec.data[c] = st.value(c + 1, types[c]);
            // A row the filter refuses is skipped and never enters the list.
            if (!acceptRecord(rec))
                return true;
        }
        m_rows.append(rowid);
        return true;
    });
    m_rowsValid = true;
    m_rowsGeneration = m_table->generation();
    // When the kept row has gone, the old position is clamped to the new list: rows [10,11,12]
    // with the cursor on 12 at position 2, after 12 is deleted elsewhere, become [10,11] with the
    // cursor at position 1.
    int pos = keep ? positionOf(keep) : -1;
    if (pos < 0)
        pos = std::clamp(oldPos, 0, std::max(0, int(m_rows.size()) - 1));
    m_pos = m_rows.isEmpty() ? 0 : pos;
    m_wantRowid = 0;
}

bool View::acceptRecord(Record& rec)
{
    // Without a predicate every row passes.
    if (!m_filter)
        return true;
    // Points field reads at the candidate record while the predicate runs, and restores the
    // previous pointer afterwards, even when it throws, so nested uses unwind correctly.
    Record* saved = m_filterRecord;
    m_filterRecord = &rec;
    bool ok = false;
    try {
        ok = m_filter(*this);
    } catch (...) {
        m_filterRecord = saved;
        throw;
    }
    m_filterRecord = saved;
    return ok;
}

bool View::loadRecord(qint64 rowid, Record& rec)
{
    // The record is reset first, so nothing from an earlier row is left in it.
    rec = Record();
    rec.rowid = rowid;
    bool found = false;
    const QString table = m_table->qualifiedName();
    // The statement is cached per qualified name, because the name changes while a transaction
    // routes the table to another schema.
    if (m_loadSqlTable != table) {
        m_loadSql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(selectColumnsSql(), table);
        m_loadSqlTable = table;
    }
    m_table->readRecords(m_loadSql, {rowid}, [&](qint64, QVector<QVariant>& values) {
        rec.data = std::move(values);
        found = true;
    });
    // A row that has gone gets all-null data of the right width and the function returns false;
    // its rowid stays set.
    if (!found)
        rec.data.resize(m_table->columns().size());
    rec.calc.resize(m_def.calcs.size());
    return found;
}

// How many rows a forward walk reads at once.
static constexpr int kReadAhead = 128;

// The record at `pos` from the rows read ahead, reading the next batch when the cursor walks forward
// inside a unit (where no other program can change the rows); false when it must be read alone.
bool View::takeReadAhead(int pos, Record& rec)
{
    // Sequential means the cursor moved exactly one row past the last row loaded; only such a
    // walk, inside a transaction and short of the last row, starts a new batch.
    const qint64 rowid = m_rows[pos];
    const bool sequential = pos == m_lastLoadPos + 1;
    m_lastLoadPos = pos;
    // A slot counts only when the batch came from this table at its current generation, lies
    // within the batch, has not been taken yet, and holds this rowid.
    const auto held = [&] {
        const int i = pos - m_aheadStart;
        return m_aheadTable == m_table.get() && m_aheadGeneration == m_table->generation() && i >= 0 &&
               i < m_ahead.size() && m_aheadHeld[i] && m_ahead[i].rowid == rowid;
    };
    if (!held()) {
        if (!sequential || pos + 1 >= m_rows.size() || !m_table->inTransaction())
            return false;
        readAhead(pos);
        if (!held())
            return false;
    }
    const int i = pos - m_aheadStart;
    // The record is moved out and its slot marked empty, so each read-ahead record is handed out
    // at most once.
    rec = std::move(m_ahead[i]);
    m_aheadHeld[i] = false;
    return true;
}

void View::readAhead(int pos)
{
    // At most 128 rows from pos; with 5 rows left, n is 5.
    const int n = std::min(kReadAhead, int(m_rows.size()) - pos);
    const QString table = m_table->qualifiedName();
    // The IN-list statement always has 128 placeholders and is cached per qualified table name.
    if (m_aheadSqlTable != table) {
        QStringList marks;
        for (int i = 0; i < kReadAhead; ++i)
            marks.append(QStringLiteral("?"));
        m_aheadSql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid IN (%3)")
                         .arg(selectColumnsSql(), table, marks.join(QLatin1Char(',')));
        m_aheadSqlTable = table;
    }
    // one statement of a fixed shape: a short last batch repeats its first row
    QVariantList params;
    params.reserve(kReadAhead);
    QHash<qint64, int>& at = m_aheadAt;
    at.clear();
    at.reserve(n);
    // With n = 5 the parameters are r0..r4 followed by r0 repeated 123 times; only the five real
    // rows get a slot in m_aheadAt.
    for (int i = 0; i < kReadAhead; ++i) {
        const qint64 rowid = m_rows[pos + (i < n ? i : 0)];
        params.append(rowid);
        if (i < n)
            at.insert(rowid, i);
    }
    // rows stored in the view's order (a table read in the order it was filled) are one short range
    bool ascending = true;
    // Ascending rowids spanning fewer than 256 values are read as a single BETWEEN range instead
    // of the IN list: rowids 1000 to 1127 give BETWEEN 1000 AND 1127.
    for (int i = 1; i < n && ascending; ++i)
        ascending = m_rows[pos + i] > m_rows[pos + i - 1];
    const qint64 lo = m_rows[pos], hi = m_rows[pos + n - 1];
    const bool range = ascending && hi - lo < 2 * qint64(kReadAhead);
    const QString rangeSql = range ? QStringLiteral("SELECT %1 FROM %2 WHERE rowid BETWEEN ? AND ?").arg(selectColumnsSql(), table)
                                   : QString();
    m_ahead.clear();
    m_ahead.resize(n);
    m_aheadHeld.fill(false, n);
    m_aheadStart = pos;
    // The batch is marked unusable while it is being filled, so a throw from readRecords leaves no
    // half-read batch that counts as held.
    m_aheadTable = nullptr;
    const int ncalc = int(m_def.calcs.size());
    m_table->readRecords(range ? rangeSql : m_aheadSql, range ? QVariantList{lo, hi} : params,
                         [&](qint64 rowid, QVector<QVariant>& values) {
        // Rows that are not in the batch are skipped, such as rows a filter left out that still
        // lie inside the range.
        const int i = at.value(rowid, -1); // (a range may hold rows the view leaves out)
        if (i < 0)
            return;
        Record& r = m_ahead[i];
        r.rowid = rowid;
        r.data = std::move(values);
        r.calc.resize(ncalc);
        m_aheadHeld[i] = true;
    });
    // Marked usable only after a complete read, at the generation it was read at.
    m_aheadTable = m_table.get();
    m_aheadGeneration = m_table->generation();
}

View::Record View::newRecord() const
{
    // Data is sized to the table's columns and calc to the calcs, as in loaded records.
    Record rec;
    rec.data.resize(m_table->columns().size());
    rec.calc.resize(m_def.calcs.size());
    // Each data field's default is converted to the field type; when a column is declared twice,
    // the later field's default wins.
    for (const FieldInfo& f : m_fields)
        if (f.kind == Kind::Data && f.def.defaultValue.isValid())
            rec.data[f.column] = convertForField(f, f.def.defaultValue);
    return rec;
}

const View::Record& View::current()
{
    ensureRows();
    // An empty view yields a blank record of the right width; it is rebuilt only when the cached
    // one does not have that shape yet.
    if (m_rows.isEmpty()) {
        if (m_current.rowid != 0 || m_current.data.size() != m_table->columns().size()) {
            m_current = Record();
            m_current.data.resize(m_table->columns().size());
            m_current.calc.resize(m_def.calcs.size());
        }
        return m_current;
    }
    const qint64 rowid = m_rows[m_pos];
    // The record is read again when the cursor moved to another row or the table's generation
    // changed; a read-ahead batch is tried first, then a single-row load.
    if (m_current.rowid != rowid || m_currentGeneration != m_table->generation()) {
        if (!takeReadAhead(m_pos, m_current))
            loadRecord(rowid, m_current);
        m_currentGeneration = m_table->generation();
    }
    return m_current;
}

View::Record* View::activeRecord()
{
    // Precedence: a record under filter, calc or valueAt first, then the edit buffer while
    // editing, then the cursor row.
    if (m_filterRecord)
        return m_filterRecord;
    if (isEditing())
        return &m_buffer;
    current();
    return &m_current;
}

// --- navigation ------------------------------------------------------------------------------------

void View::doScroll(int pos)
{
    // A pending edit is posted before moving, and a failed post stops the move.
    checkBrowseMode();
    // beforeScroll runs before the row list is refreshed, so the handler still sees the row being
    // left.
    if (beforeScroll)
        beforeScroll(*this);
    ensureRows();
    // The target is clamped to the list; an empty list leaves position 0.
    m_pos = m_rows.isEmpty() ? 0 : std::clamp(pos, 0, int(m_rows.size()) - 1);
    if (afterScroll)
        afterScroll(*this);
    if (!m_controlsDisabled) emit currentChanged();
}

void View::first()
{
    requireOpen();
    // bof is set even when the list is not empty; eof is set only when it is empty.
    doScroll(0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void View::last()
{
    requireOpen();
    checkBrowseMode();
    ensureRows();
    // With an empty list this asks for -1, which doScroll clamps to 0.
    doScroll(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.isEmpty();
}

void View::next()
{
    requireOpen();
    checkBrowseMode();
    ensureRows();
    // At the last row nothing moves and no scroll handlers run; only eof is set.
    if (m_pos + 1 < m_rows.size()) {
        doScroll(m_pos + 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void View::prior()
{
    requireOpen();
    checkBrowseMode();
    ensureRows();
    // At the first row nothing moves and no scroll handlers run; only bof is set.
    if (m_pos > 0 && !m_rows.isEmpty()) {
        doScroll(m_pos - 1);
        m_eof = false;
        m_bof = false;
    } else {
        m_bof = true;
    }
}

int View::recNo()
{
    requireOpen();
    // Gives a 1-based number: 0 while inserting and 0 for an empty view.
    if (m_state == State::Insert)
        return 0;
    ensureRows();
    return m_rows.isEmpty() ? 0 : m_pos + 1;
}

void View::setRecNo(int recNo)
{
    requireOpen();
    checkBrowseMode();
    ensureRows();
    // An empty view ignores the call; other numbers are clamped, so 0 goes to the first row and a
    // number past the end goes to the last.
    if (m_rows.isEmpty())
        return;
    doScroll(recNo - 1);
    // eof is cleared even when the target is the last row.
    m_bof = m_pos == 0;
    m_eof = false;
}

int View::recordCount()
{
    requireOpen();
    // May rebuild the list first, so the count reflects any change of the table's generation.
    ensureRows();
    return int(m_rows.size());
}

void View::refresh()
{
    requireOpen();
    checkBrowseMode();
    // The list is rebuilt even when the generation is unchanged, because changes made elsewhere on
    // a server do not bump the local generation.
    invalidateRows();
    ensureRows();
    // The current record is cleared so it is read again from the table.
    m_current = Record();
    m_aheadTable = nullptr; // read anew (on a server another seat may have changed the rows)
    if (!m_controlsDisabled) emit rowsChanged();
    if (!m_controlsDisabled) emit currentChanged();
}

void View::invalidateCalculated()
{
    // Calcs and lookups of the current record, the read cache, the read-ahead batch and the lookup
    // cache are all dropped, so derived values are computed again on the next read; the edit
    // buffer is left as it is.
    m_current.calcDone = false;
    m_current.lookups.clear();
    m_readCache.clear();
    m_ahead.clear();
    m_aheadTable = nullptr;
    m_lookupCache.clear();
    if (isOpen() && !m_controlsDisabled)
        emit rowsChanged();
}

// --- editing ---------------------------------------------------------------------------------------

void View::checkBrowseMode()
{
    // Posts any pending edit; a failure propagates and stops the caller's operation.
    if (isEditing())
        post();
}

void View::edit()
{
    requireOpen();
    // Already in Edit or Insert: nothing changes.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_readOnly)
        throw DataError(QStringLiteral("Cannot modify a read-only dataset"));
    // Editing an empty view starts an insert instead.
    if (recordCount() == 0) {
        insert();
        return;
    }
    if (beforeEdit)
        beforeEdit(*this);
    // m_original keeps the row as read: writeRecord compares against it to find changed columns,
    // and on a server it also checks that the row was not changed meanwhile.
    m_buffer = current();
    m_original = m_buffer;
    m_state = State::Edit;
    if (!m_controlsDisabled) emit stateChanged();
}

void View::insert()
{
    requireOpen();
    // A pending edit is posted before the new record is started.
    checkBrowseMode();
    if (m_readOnly)
        throw DataError(QStringLiteral("Cannot modify a read-only dataset"));
    // The buffer starts from the field defaults (see newRecord).
    m_buffer = newRecord();
    m_state = State::Insert;
    if (!m_controlsDisabled) emit stateChanged();
    // If afterInsert throws, the insert is cancelled before the error propagates, so the view is
    // not left half-inserted.
    if (afterInsert) {
        try {
            afterInsert(*this);
        } catch (...) {
            cancel();
            throw;
        }
    }
}

void View::append()
{
    // Identical to insert; where the new row appears is decided by post.
    insert();
}

void View::cancel()
{
    // Cancelling outside an edit does nothing.
    if (!isEditing())
        return;
    // The buffer is discarded and nothing is written; the cursor row shows again.
    m_state = State::Browse;
    m_buffer = Record();
    if (!m_controlsDisabled) emit currentChanged();
    if (!m_controlsDisabled) emit stateChanged();
}

void View::writeRecord()
{
    const auto& cols = m_table->columns();
    // the columns this view writes, in a fixed order (a column declared twice is written once)
    if (m_writeColumns.isEmpty()) {
        QVector<bool> used(cols.size(), false);
        for (const FieldInfo& f : m_fields)
            if (f.kind == Kind::Data && !used[f.column] && cols[f.column].type != FieldType::AutoInc) {
                used[f.column] = true;
                m_writeColumns.append(f.column);
            }
    }
    const QString table = m_table->qualifiedName();
    if (m_state == State::Insert) {
        // The INSERT statement is cached per qualified name, because a transaction changes the
        // name.
        if (m_insertSql.isEmpty() || m_insertSqlTable != table) {
            QStringList names, marks;
            for (int c : m_writeColumns) {
                names.append(quoteIdent(cols[c].name));
                marks.append(QStringLiteral("?"));
            }
            m_insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
            m_insertSqlTable = table;
        }
        QVariantList values;
        values.reserve(m_writeColumns.size());
        for (int c : m_writeColumns)
            values.append(m_buffer.data[c]);
        m_table->exec(m_insertSql, values);
        // The new rowid comes from the table; the auto-increment column, if any, is set in the
        // buffer to that rowid.
        m_buffer.rowid = m_table->lastInsertRowId();
        const QString autoCol = m_table->autoIncColumn();
        if (!autoCol.isEmpty())
            m_buffer.data[m_table->columnIndex(autoCol)] = int(m_buffer.rowid);
        return;
    }
    // only the fields that changed, so untouched indexes stay untouched
    quint64 mask = 0;
    bool beyondMask = false; // a change in a column past the 64th: the statement is made anew
    QVariantList values;
    QList<int> changed;
    for (int i = 0; i < m_writeColumns.size(); ++i) {
        const int c = m_writeColumns[i];
        const QVariant& now = m_buffer.data[c];
        const QVariant& before = m_original.data.value(c);
        // Null and non-null always count as a change, even where QVariant equality would call them
        // equal.
        if (now.isNull() == before.isNull() && now == before)
            continue;
        // Each changed write column sets one bit; columns 0 and 2 give mask 5. Positions 63 and
        // higher all share bit 63.
        mask |= quint64(1) << std::min(i, 63);
        beyondMask |= i >= 63;
        changed.append(c);
        values.append(now);
    }
    if (changed.isEmpty())
        return;
    values.append(m_buffer.rowid);
    // Statements are cached per table name and change mask, so an edit of the same columns reuses
    // its UPDATE.
    QString& sql = m_updateSql[table][mask];
    if (sql.isEmpty() || beyondMask) {
        QStringList sets;
        for (int c : std::as_const(changed))
            sets.append(quoteIdent(cols[c].name) + QStringLiteral(" = ?"));
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, sets.join(QLatin1Char(',')));
    }
    if (m_table->isServer()) {
        // another seat may have changed the row since it was read: the edit is written only over the row
        // as this view read it, and refused otherwise
        QStringList same;
        // Parameters are, in order: the changed values, the rowid, then the original value of
        // every write column.
        for (int c : std::as_const(m_writeColumns)) {
            same.append(quoteIdent(cols[c].name) + QStringLiteral(" IS NOT DISTINCT FROM ?"));
            values.append(m_original.data.value(c));
        }
        m_table->query(sql + QStringLiteral(" AND ") + same.join(QStringLiteral(" AND ")), values, {});
        // No row matched, so another seat changed or deleted it. touch() makes every view read the
        // table anew before the error is raised.
        if (m_table->changes() == 0) {
            m_table->touch(); // read anew
            throw EngineError(EngineError::RecordChanged,
                              QStringLiteral("Could not perform the edit because another seat changed or deleted "
                                             "the record since it was read."));
        }
        return;
    }
    // On a file the UPDATE simply matches by rowid.
    m_table->exec(sql, values);
}

void View::post()
{
    requireOpen();
    // Posting outside an edit does nothing.
    if (!isEditing())
        return;
    try {
        // beforePost may throw to refuse the post; the view stays in its edit state.
        if (beforePost)
            beforePost(*this);
        // Only data fields are checked for required values; a blank one throws FieldRequiredError.
        for (const FieldInfo& f : m_fields)
            if (f.kind == Kind::Data && f.def.required && isBlank(m_buffer.data[f.column]))
                throw FieldRequiredError(f.def.name);
        const bool wasInsert = m_state == State::Insert;
        // Whether the ordered row list stays right without a rebuild.
        bool keepRows = m_rowsValid && m_rowsGeneration == m_table->generation() && m_condition.isEmpty();
        if (keepRows) {
            if (wasInsert) {
                // A new row can be added at the end only when the order is by rowid alone, with no
                // index, no primary key, no filter and no active master link.
                keepRows = m_indexFields.isEmpty() && m_table->primaryKey().isEmpty() && !m_filtered &&
                           !(m_master && m_masterActive);
            } else {
                // current() is still the row as it was read, not the buffer.
                const Record& old = current();
                QStringList orderFields = m_indexFields.isEmpty() ? m_table->primaryKey() : m_indexFields;
                for (const auto& mf : m_masterFields)
                    orderFields.append(mf.first);
                // A change to an order field or a master link field can move the row or take it
                // out of the view, so the list is rebuilt.
                for (const QString& f : orderFields) {
                    const int c = m_table->columnIndex(f);
                    if (c >= 0 && old.data[c] != m_buffer.data[c])
                        keepRows = false;
                }
                // When the filter now refuses the edited row, the list is rebuilt too.
                if (keepRows && m_filtered && m_filter && !acceptRecord(m_buffer))
                    keepRows = false;
            }
        }
        // rows read ahead stay true through this view's own write of one row, which they no longer hold
        const bool keepAhead = m_aheadTable == m_table.get() && m_aheadGeneration == m_table->generation();
        // The state changes to Browse only after the write succeeds, so a failed write leaves the
        // edit open for another attempt or for cancel.
        writeRecord();
        m_table->touch();
        // After touch() the batch is moved to the new generation, so the other read-ahead rows
        // stay usable; only the written row's slot is dropped.
        if (keepAhead) {
            if (const int i = m_aheadAt.value(m_buffer.rowid, -1); i >= 0)
                m_aheadHeld[i] = false;
            m_aheadGeneration = m_table->generation();
        }
        m_state = State::Browse;
        if (!m_controlsDisabled) emit stateChanged();
        m_buffer.lookups.clear();
        m_buffer.calcDone = false;
        // The buffer becomes the current record at the new generation, so it is not read again;
        // lookups and calcs are computed afresh.
        m_current = std::move(m_buffer);
        m_currentGeneration = m_table->generation();
        m_buffer = Record();
        if (keepRows) {
            if (wasInsert) {
                // The new row is appended at the end, and the position map is extended only when
                // it was built.
                m_rows.append(m_current.rowid);
                if (!m_rowPos.isEmpty())
                    m_rowPos.insert(m_current.rowid, int(m_rows.size()) - 1);
                m_pos = int(m_rows.size()) - 1;
            }
            m_rowsGeneration = m_table->generation();
        } else {
            m_rowsValid = false;
            // Otherwise the list is rebuilt on the next ensureRows, and m_wantRowid puts the
            // cursor on the posted row.
            m_wantRowid = m_current.rowid;
        }
    } catch (const DataError& e) {
        // Only DataError reaches postError: Abort replaces the error, any other answer rethrows
        // it.
        if (postError) {
            const ErrorAction a = postError(*this, e);
            if (a == ErrorAction::Abort)
                throw Abort{};
        }
        throw;
    }
    // afterPost runs outside the try, so its own errors skip postError.
    if (afterPost)
        afterPost(*this);
    if (!m_controlsDisabled) emit rowsChanged();
    if (!m_controlsDisabled) emit currentChanged();
}

void View::deleteRecord()
{
    requireOpen();
    // Deleting an unposted insert only cancels it.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_readOnly)
        throw DataError(QStringLiteral("Cannot modify a read-only dataset"));
    if (recordCount() == 0)
        throw DataError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    // A pending edit is discarded, not posted, before the row is deleted.
    if (m_state == State::Edit)
        cancel();
    if (beforeDelete)
        beforeDelete(*this);
    const Record rec = current();
    try {
        // For each table the engine lists as depending on this file, a non-blank link value is
        // looked up in that table. A dependent table that does not exist in the same location or
        // directory is skipped.
        for (const Dependency& d : m_engine.dependents(m_table->fileName())) {
            const int c = m_table->columnIndex(d.ownField);
            if (c < 0 || isBlank(rec.data[c]))
                continue;
            std::shared_ptr<TableFile> t;
            if (m_table->isServer()) {
                if (!m_engine.tableExists(m_table->location(), d.table))
                    continue;
                t = m_engine.table(m_table->location(), d.table);
            } else {
                const QString other = Engine::findFile(QFileInfo(m_table->path()).absolutePath(), d.table);
                if (other.isEmpty())
                    continue;
                t = m_engine.tableAt(other);
            }
            bool found = false;
            t->query(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(t->qualifiedName(), quoteIdent(d.field)),
                    {rec.data[c]}, [&](const RowReader&) {
                        found = true;
                        // Returning false stops reading after the first match.
                        return false;
                    });
            if (found)
                throw EngineError(EngineError::DeleteBlocked,
                                  QStringLiteral("Master has detail records. Cannot delete or modify."));
        }
        m_table->exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(m_table->qualifiedName()), {rec.rowid});
    } catch (const DataError& e) {
        if (deleteError) {
            const ErrorAction a = deleteError(*this, e);
            if (a == ErrorAction::Abort)
                throw Abort{};
        }
        throw;
    }
    // Checked before touch(), so the test refers to the list as read. When it was current, only
    // the deleted row is taken out: rows [10,11,12] with the cursor at 2 become [10,11] with the
    // cursor at 1.
    const bool valid = m_rowsValid && m_rowsGeneration == m_table->generation();
    m_table->touch();
    if (valid) {
        m_rows.remove(m_pos);
        // Positions after the deleted row shift down by one, so the map is dropped and built again
        // when needed.
        m_rowPos.clear();
        if (m_pos >= m_rows.size())
            m_pos = std::max(0, int(m_rows.size()) - 1);
        m_rowsGeneration = m_table->generation();
    } else {
        m_rowsValid = false;
    }
    // eof is set only for an empty view; bof is left as it was.
    m_eof = m_rows.isEmpty();
    if (afterDelete)
        afterDelete(*this);
    if (!m_controlsDisabled) emit rowsChanged();
    if (!m_controlsDisabled) emit currentChanged();
}

// --- values ----------------------------------------------------------------------------------------

QVariant View::convertForField(const FieldInfo& f, const QVariant& v) const
{
    // Blank input always becomes null, whatever the field type.
    if (isBlank(v))
        return QVariant();
    switch (f.def.type) {
    case FieldType::Text: {
        // Doubles become shortest C-locale text; text longer than the width is cut, so width 5
        // turns "abcdefg" into "abcde". Empty text becomes null.
        QString s = v.typeId() == QMetaType::Double
                        ? QLocale::c().toString(v.toDouble(), 'g', QLocale::FloatingPointShortest)
                        : v.toString();
        if (f.def.width > 0 && s.size() > f.def.width)
            s.truncate(f.def.width);
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Integer:
    case FieldType::Short:
    case FieldType::AutoInc:
        // Doubles round (2.6 gives 3), and text that is not a whole number throws.
        return variantToInt(v);
    case FieldType::Number:
        return variantToDouble(v);
    case FieldType::Logical:
        // "true" in any case or "1" is true; other text is false.
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
        }
        return v.toBool();
    case FieldType::Date:
        // Text must be an ISO date; other text gives an invalid QDate, not null.
        if (v.typeId() == QMetaType::QString)
            return QDate::fromString(v.toString(), Qt::ISODate);
        return v.toDate();
    }
    return v;
}

void View::computeCalc(Record& rec)
{
    // Runs once per record until calcDone is reset. With no handler or no calcs nothing is
    // computed and calcDone stays false.
    if (rec.calcDone || !calcFields || m_def.calcs.isEmpty())
        return;
    // Marked done before the handler runs, so a field read inside the handler does not start it
    // again.
    rec.calcDone = true;
    rec.calc.fill(QVariant(), m_def.calcs.size());
    Record* saved = m_filterRecord;
    // The handler fills values through setFieldValue on calc fields, which write to activeRecord,
    // here this record.
    m_filterRecord = &rec;
    try {
        calcFields(*this);
    } catch (...) {
        m_filterRecord = saved;
        throw;
    }
    m_filterRecord = saved;
}

QVariant View::lookupFor(Record& rec, int lookupField)
{
    // Each lookup value is computed once per record and cached by field index, a null result
    // included.
    if (auto it = rec.lookups.constFind(lookupField); it != rec.lookups.constEnd())
        return it.value();
    const LookupDef& l = m_def.lookups[m_fields[lookupField].lookup];
    QVariant result;
    View* source = m_lookupViews.value(l.lookupView.toLower());
    const int keyIdx = fieldIndex(l.keyField);
    if (source && keyIdx >= 0) {
        QVariant key;
        const FieldInfo& kf = m_fields[keyIdx];
        // The key may come from a data column or from another lookup, so lookups can chain.
        if (kf.kind == Kind::Data)
            key = rec.data[kf.column];
        else if (kf.kind == Kind::Lookup)
            key = lookupFor(rec, keyIdx);
        // A blank key skips the source view; the result stays null and is cached as such.
        if (!isBlank(key))
            result = source->lookupValue(l.lookupKeyField, key, l.resultField);
        // Text results longer than the lookup's width are cut to that width.
        if (l.type == FieldType::Text && l.width > 0 && result.typeId() == QMetaType::QString &&
            result.toString().size() > l.width)
            result = result.toString().left(l.width);
    }
    rec.lookups.insert(lookupField, result);
    return result;
}

QVariant View::lookupValue(const QString& keyField, const QVariant& key, const QString& resultField)
{
    if (isBlank(key))
        return QVariant();
    // The table is attached without acquiring a lock, so this works on a view that was never
    // opened.
    if (!m_table) {
        // lookups work whether the source view is open or not
        m_table = m_engine.table(m_def.location, m_def.tableFile);
        resolveFields();
    }
    // The result field is resolved among the view's fields, so it may be a lookup or a calc; the
    // key is resolved among the table's columns.
    const int resultIdx = fieldIndex(resultField);
    const int keyCol = m_table->columnIndex(keyField);
    if (resultIdx < 0 || keyCol < 0)
        return QVariant();
    // Each key field has its own cache, emptied when the table's generation changes or the cache
    // grows past its limit.
    LookupCacheEntry& cache = m_lookupCache[keyField.toLower()];
    if (cache.generation != m_table->generation() || cache.rows.size() > kLookupCacheLimit) {
        cache.rows.clear();
        cache.generation = m_table->generation();
    }
    // Keys are compared as text, so 5 and "5" share one cache entry.
    const QString keyText = key.toString();
    auto it = cache.rows.find(keyText);
    if (it == cache.rows.end()) {
        Record rec;
        rec.data.resize(m_table->columns().size());
        rec.calc.resize(m_def.calcs.size());
        const auto& cols = m_table->columns();
        // Reads the first matching row the database returns. A key with no row is cached as well,
        // so repeated misses run no further query.
        m_table->query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                          .arg(selectColumnsSql(), m_table->qualifiedName(), quoteIdent(cols[keyCol].name)),
                      {key}, [&](const RowReader& st) {
                          rec.rowid = st.int64(0);
                          for (int c = 0; c < cols.size(); ++c)
                              rec.data[c] = st.value(c + 1, cols[c].type);
                          return false;
                      });
        it = cache.rows.insert(keyText, rec);
    }
    Record& rec = it.value();
    // A rowid of 0 means no row was read for this key.
    if (rec.rowid == 0)
        return QVariant();
    const FieldInfo& f = m_fields[resultIdx];
    switch (f.kind) {
    case Kind::Data:
        return rec.data[f.column];
    case Kind::Lookup:
        return lookupFor(rec, resultIdx);
    case Kind::Calc: {
        // Calcs are computed on the cached record with the source view's own handler.
        computeCalc(rec);
        return rec.calc.value(f.lookup);
    }
    }
    return QVariant();
}

QVariant View::fieldValue(int index)
{
    requireOpen();
    const FieldInfo& f = m_fields[index];
    // Reads whichever record activeRecord chooses, so the same call serves the cursor, the edit
    // buffer, filters and valueAt.
    Record* rec = activeRecord();
    switch (f.kind) {
    case Kind::Data:
        return rec->data[f.column];
    case Kind::Lookup:
        return lookupFor(*rec, index);
    case Kind::Calc: {
        // Calcs are computed lazily on first read and kept until the record's calcDone is reset.
        if (!rec->calcDone)
            computeCalc(*rec);
        return rec->calc.value(f.lookup);
    }
    }
    return QVariant();
}

void View::setFieldValue(int index, const QVariant& v)
{
    requireOpen();
    const FieldInfo& f = m_fields[index];
    // Calc fields are writable at any time, into whichever record is active; this is how a calc
    // handler stores its results.
    if (f.kind == Kind::Calc) {
        Record* rec = activeRecord();
        if (rec->calc.size() < m_def.calcs.size())
            rec->calc.resize(m_def.calcs.size());
        rec->calc[f.lookup] = v;
        return;
    }
    if (f.kind == Kind::Lookup)
        throw DataError(QStringLiteral("Field '%1' cannot be modified").arg(f.def.name));
    // Data fields cannot be set while a filter, calc handler or valueAt is reading another record.
    if (m_filterRecord)
        throw DataError(QStringLiteral("Field '%1' cannot be modified here").arg(f.def.name));
    if (!isEditing())
        throw DataError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(m_def.name));
    const QVariant value = convertForField(f, v);
    // a short field holds 16 bits: a larger value would be cut when the table is written elsewhere
    if (f.def.type == FieldType::Short && !isBlank(value)) {
        const qint64 x = value.toLongLong();
        if (x < -32768 || x > 32767)
            throw RangeError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is -32768 to 32767")
                                 .arg(x)
                                 .arg(f.def.name));
    }
    // A maximum also makes values below zero invalid: with a maximum of 100, both -1 and 100.5 are
    // refused.
    if (f.def.maxValue && !isBlank(value)) {
        const double x = value.toDouble();
        if (x < 0 || x > *f.def.maxValue)
            throw RangeError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is 0 to %3")
                                 .arg(QLocale::c().toString(x, 'g', QLocale::FloatingPointShortest), f.def.name,
                                      QLocale::c().toString(*f.def.maxValue, 'g', QLocale::FloatingPointShortest)));
    }
    m_buffer.data[f.column] = value;
    // Lookups and calcs may depend on the changed value, so the buffer's cached ones are dropped.
    m_buffer.lookups.clear();
    m_buffer.calcDone = false;
}

QString View::formatValue(int index, const QVariant& v) const
{
    if (isBlank(v))
        return QString();
    const FieldDef& d = m_fields[index].def;
    // Numbers with a display format go through formatFloat; doubles otherwise use shortest form
    // with the locale's decimal separator, so 2.5 shows as "2,5" where that separator is a comma.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
        if (!d.displayFormat.isEmpty())
            return formatFloat(v.toDouble(), d.displayFormat);
        if (v.typeId() == QMetaType::Double)
            return QLocale::c().toString(v.toDouble(), 'g', QLocale::FloatingPointShortest).replace(QLatin1Char('.'), decimalSeparator());
        return v.toString();
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    return v.toString();
}

QVariant View::valueAt(int row, int fieldIdx)
{
    ensureRows();
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    // The cursor row is answered from fieldValue, so an unposted edit shows there.
    if (row == m_pos && !m_filterRecord)
        return fieldValue(fieldIdx);
    // Other rows come from a cache keyed by rowid, emptied when the table's generation changes or
    // the cache grows past its limit.
    if (m_readCacheGeneration != m_table->generation() || m_readCache.size() > kReadCacheLimit) {
        m_readCache.clear();
        m_readCacheGeneration = m_table->generation();
    }
    const qint64 rowid = m_rows[row];
    auto it = m_readCache.find(rowid);
    if (it == m_readCache.end()) {
        Record rec;
        // A row that has vanished still gets a cached all-null record, and m_rowGone tells locate
        // to read the list again.
        if (!loadRecord(rowid, rec))
            m_rowGone = true;
        it = m_readCache.insert(rowid, rec);
    }
    Record* saved = m_filterRecord;
    // Points field reads at the cached record for this one read, restoring the previous pointer
    // even on a throw.
    m_filterRecord = &it.value();
    QVariant v;
    try {
        v = fieldValue(fieldIdx);
    } catch (...) {
        m_filterRecord = saved;
        throw;
    }
    m_filterRecord = saved;
    return v;
}

// --- search and index ------------------------------------------------------------------------------

QStringList View::searchFields(const QVariantList& values)
{
    requireOpen();
    // A pending edit is posted first.
    checkBrowseMode();
    const QStringList fields = m_indexFields.isEmpty() ? m_table->primaryKey() : m_indexFields;
    if (fields.isEmpty() || values.isEmpty())
        throw DataError(QStringLiteral("%1: No index is active").arg(m_def.name));
    ensureRows();
    // Only as many leading index fields as values are given: an index on (A, B, C) searched with
    // two values uses A and B.
    return fields.mid(0, std::min(values.size(), fields.size()));
}

int View::firstPositionWhere(const QString& condition, const QVariantList& values)
{
    QVariantList params;
    // Uses the view's own conditions and order; the parameters run master values, then the
    // condition's parameters, then the search values, matching the placeholder order.
    QString where = whereSql(params);
    params.append(values);
    where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + condition;
    int found = -1;
    m_table->query(QStringLiteral("SELECT rowid FROM %1%2%3").arg(m_table->qualifiedName(), where, orderSql()), params,
                  [&](const RowReader& st) {
                      // the first row in index order that the view shows (filters apply)
                      const int p = positionOf(st.int64(0));
                      // Rows the view leaves out, such as rows the filter refused, are skipped.
                      if (p >= 0) {
                          found = p;
                          return false;
                      }
                      return true;
                  });
    // -1 when no row of the view matches.
    return found;
}

bool View::findKey(const QVariantList& values)
{
    const QStringList fields = searchFields(values);
    QStringList conds;
    for (const QString& f : fields)
        conds.append(quoteIdent(f) + (m_indexCaseInsensitive ? QStringLiteral(" = ? COLLATE NOCASE") : QStringLiteral(" = ?")));
    const int found = firstPositionWhere(conds.join(QStringLiteral(" AND ")), values.mid(0, fields.size()));
    if (found < 0)
        return false;
    doScroll(found);
    // A found row clears both bof and eof.
    m_eof = m_bof = false;
    return true;
}

void View::findNearest(const QVariantList& values)
{
    // the first row, in index order, whose key is at or after the given values
    const QStringList fields = searchFields(values);
    QStringList lhs, rhs;
    const QString coll = m_indexCaseInsensitive ? QStringLiteral(" COLLATE NOCASE") : QString();
    for (const QString& f : fields) {
        lhs.append(quoteIdent(f) + coll);
        rhs.append(QStringLiteral("?"));
    }
    // Several fields compare as one row value, so (A, B) >= (3, 'x') also matches A = 4 with any
    // B.
    const QString cond = fields.size() == 1
                             ? QStringLiteral("%1 >= ?").arg(lhs.first())
                             : QStringLiteral("(%1) >= (%2)").arg(lhs.join(QLatin1Char(',')), rhs.join(QLatin1Char(',')));
    int found = firstPositionWhere(cond, values.mid(0, fields.size()));
    // When no row is at or after the values, the cursor goes to the last row; an empty view leaves
    // position 0.
    if (found < 0)
        found = int(m_rows.size()) - 1;
    doScroll(found);
    m_eof = m_rows.isEmpty();
    m_bof = false;
}

bool View::locate(const QString& fieldName, const QVariant& value)
{
    requireOpen();
    checkBrowseMode();
    ensureRows();
    const int idx = fieldIndex(fieldName);
    if (idx < 0)
        throw DataError(QStringLiteral("%1: Field '%2' not found").arg(m_def.name, fieldName));
    // Another seat or program may have deleted rows since the row list was read (a restore on a server
    // replaces whole tables): a search that met a row gone and found nothing reads the list anew and
    // searches once more.
    for (int pass = 0; pass < 2; ++pass) {
        m_rowGone = false;
        // A linear scan through valueAt that compares text forms: 5 matches "5", case matters, and
        // blank values never match.
        for (int r = 0; r < m_rows.size(); ++r) {
            const QVariant v = valueAt(r, idx);
            if (!isBlank(v) && v.toString() == value.toString()) {
                doScroll(r);
                m_eof = m_bof = false;
                return true;
            }
        }
        // The search runs a second time only when the first pass met a vanished row.
        if (!m_rowGone)
            break;
        m_readCache.clear();
        invalidateRows();
        ensureRows();
    }
    return false;
}

void View::setIndexFieldNames(const QStringList& fields)
{
    m_indexFields = fields;
    // Case-insensitive only when a table index has the same fields in the same order (names
    // compared ignoring case) and is itself case-insensitive.
    m_indexCaseInsensitive = false;
    if (isOpen()) {
        checkBrowseMode();
        for (const IndexDef& i : m_table->indexes())
            if (i.fields.size() == fields.size() && i.caseInsensitive &&
                std::equal(fields.begin(), fields.end(), i.fields.begin(),
                           [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }))
                m_indexCaseInsensitive = true;
        // The current row is remembered, so the cursor stays on it after the list is rebuilt in
        // the new order.
        m_wantRowid = m_rows.isEmpty() ? 0 : m_rows.value(m_pos);
        invalidateRows();
        if (!m_controlsDisabled) emit rowsChanged();
    }
}

void View::setIndexName(const QString& name)
{
    // Works before open, fetching the table so the index can be found.
    if (!m_table)
        m_table = m_engine.table(m_def.location, m_def.tableFile);
    const IndexDef* idx = m_table->indexByName(name);
    if (!idx) {
        // a primary index added under a name orders the table like its key
        if (name.isEmpty())
            idx = nullptr;
        else
            throw DataError(QStringLiteral("%1: Index '%2' not found").arg(m_def.name, name));
    }
    const QStringList fields = idx ? idx->fields : QStringList();
    const bool ci = idx && idx->caseInsensitive;
    if (isOpen()) {
        checkBrowseMode();
        // Captured before the fields change, so the cursor keeps its row in the new order.
        m_wantRowid = m_rows.isEmpty() ? 0 : m_rows.value(m_pos);
    }
    m_indexFields = fields;
    m_indexCaseInsensitive = ci;
    if (isOpen()) {
        invalidateRows();
        if (!m_controlsDisabled) emit rowsChanged();
    }
}

// --- master link and filters -----------------------------------------------------------------------

void View::setMaster(View* master, const QList<QPair<QString, QString>>& fields)
{
    // Any link to an earlier master is dropped first, so only one master drives this view.
    if (m_masterConn)
        disconnect(m_masterConn);
    m_master = master;
    m_masterFields = fields;
    m_masterActive = master != nullptr;
    // From now on each move of the master reruns onMasterChanged; an open view refreshes at once.
    if (master)
        m_masterConn = connect(master, &View::currentChanged, this, &View::onMasterChanged);
    if (isOpen())
        onMasterChanged();
}

void View::onMasterChanged()
{
    // Closed views and views whose link was dropped ignore master moves.
    if (!isOpen() || !m_masterActive)
        return;
    // A pending edit is posted under the old master before the rows change.
    if (isEditing())
        post();
    invalidateRows();
    m_pos = 0;
    m_wantRowid = 0;
    m_eof = m_bof = true;
    if (!m_controlsDisabled) emit rowsChanged();
    if (!m_controlsDisabled) emit currentChanged();
}

void View::dropMasterLink()
{
    // The master is kept, but all rows show until restoreMasterLink.
    m_masterActive = false;
    if (isOpen()) {
        invalidateRows();
        if (!m_controlsDisabled) emit rowsChanged();
        if (!m_controlsDisabled) emit currentChanged();
    }
}

void View::restoreMasterLink()
{
    // Without a master there is nothing to restore.
    if (!m_master)
        return;
    m_masterActive = true;
    onMasterChanged();
}

void View::setFilter(std::function<bool(View&)> predicate)
{
    // The row list is rebuilt only when filtering is on; otherwise the predicate just waits for
    // setFiltered(true).
    m_filter = std::move(predicate);
    if (isOpen() && m_filtered) {
        invalidateRows();
        if (!m_controlsDisabled) emit rowsChanged();
    }
}

void View::setFiltered(bool on)
{
    // Setting the same state again does nothing.
    if (m_filtered == on)
        return;
    if (isOpen())
        checkBrowseMode();
    m_filtered = on;
    if (isOpen()) {
        // The current row is kept when it still passes; otherwise the old position is clamped to
        // the new list.
        m_wantRowid = m_rows.isEmpty() ? 0 : m_rows.value(m_pos);
        invalidateRows();
        ensureRows();
        m_bof = true;
        m_eof = m_rows.isEmpty();
        if (!m_controlsDisabled) emit rowsChanged();
        if (!m_controlsDisabled) emit currentChanged();
    }
}

void View::setCondition(const QString& whereSqlText, const QVariantList& params)
{
    // The text is placed in parentheses in the WHERE clause, and its parameters follow those of
    // the master link.
    m_condition = whereSqlText;
    m_conditionParams = params;
    if (isOpen()) {
        invalidateRows();
        m_pos = 0;
        if (!m_controlsDisabled) emit rowsChanged();
        if (!m_controlsDisabled) emit currentChanged();
    }
}

// --- table operations ------------------------------------------------------------------------------

void View::emptyTable()
{
    // A pending edit is discarded before the engine empties the table.
    if (isEditing())
        cancel();
    m_engine.emptyTable(m_def.location, m_def.tableFile);
    // The cursor goes back to the top of the now-stale list.
    if (isOpen()) {
        invalidateRows();
        m_pos = 0;
        m_eof = m_bof = true;
        if (!m_controlsDisabled) emit rowsChanged();
        if (!m_controlsDisabled) emit currentChanged();
    }
}

void View::addIndex(const IndexDef& index)
{
    // Delegated to the engine; this view's order does not change until an index is selected.
    m_engine.addIndex(m_def.location, m_def.tableFile, index);
}

void View::setReadOnly(bool on)
{
    // Applies to the next edit, insert or delete; an edit already open is not affected.
    m_readOnly = on;
}

void View::setTableName(const QString& fileName)
{
    // Closing discards any pending edit and releases the lock on the old file.
    if (isOpen())
        close();
    m_def.tableFile = fileName;
    // The old table and the lookups cached from it are dropped; the next open or lookup uses the
    // new file.
    m_table.reset();
    m_lookupCache.clear();
}

} // namespace dv
