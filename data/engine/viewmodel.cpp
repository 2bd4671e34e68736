/*
 * Adapts a View to Qt's flat table model. Rows are the view's records, and columns are either all
 * its fields in order or the listed field names resolved by fieldIndexOfColumn. Cells are read
 * through the view's value and format calls, and edits go through its cursor with edit, field
 * assignment and post. Any rowsChanged signal resets the model. Read-only marks and caption
 * overrides are kept here, keyed by lower-cased field name.
 */
#include "data/engine/viewmodel.h"

#include "data/engine/displayformat.h"
#include "data/engine/view.h"

#include <QLocale>

namespace dv {

ViewModel::ViewModel(View* view, const QStringList& fields, QObject* parent)
    : QAbstractTableModel(parent), m_view(view), m_fields(fields)
{
    connect(m_view, &View::rowsChanged, this, &ViewModel::reset);
}

void ViewModel::reset()
{
    // Nothing changes between begin and end: the pair only tells attached views that every row and
    // column must be fetched again.
    beginResetModel();
    endResetModel();
}

void ViewModel::setFields(const QStringList& fields)
{
    // The list is swapped inside the reset so no view asks for a cell of the new column list while
    // still holding the old one.
    beginResetModel();
    m_fields = fields;
    endResetModel();
}

void ViewModel::setColumnReadOnly(const QString& field, bool readOnly)
{
    // Keys are lower-cased to match flags(), which compares the lower-cased field name; a change
    // here takes effect when views next ask for flags.
    if (readOnly)
        m_readOnly.insert(field.toLower());
    else
        m_readOnly.remove(field.toLower());
}

void ViewModel::setColumnCaption(const QString& field, const QString& caption)
{
    m_captions.insert(field.toLower(), caption);
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int ViewModel::fieldIndexOfColumn(int column) const
{
    if (!m_view->isOpen())
        return -1;
    // Without a field list, columns map to view fields by position; with one, column 0 of
    // {"b","a"} resolves "b" by name.
    if (m_fields.isEmpty())
        return column < m_view->fieldCount() ? column : -1;
    return m_view->fieldIndex(m_fields.value(column));
}

int ViewModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_view->isOpen())
        return 0;
    return m_view->recordCount();
}

int ViewModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    if (m_fields.isEmpty())
        return m_view->isOpen() ? m_view->fieldCount() : 0;
    return int(m_fields.size());
}

QVariant ViewModel::data(const QModelIndex& index, int role) const
{
    const int fi = fieldIndexOfColumn(index.column());
    if (fi < 0)
        return QVariant();
    const auto& info = m_view->fieldInfo(fi);
    switch (role) {
    case Qt::DisplayRole:
        try {
            return m_view->formatValue(fi, m_view->valueAt(index.row(), fi));
        } catch (const DataError&) {
            return QVariant();
        }
    case Qt::EditRole:
        try {
            const QVariant v = m_view->valueAt(index.row(), fi);
            if (v.isNull())
                return QString();
            // a number is edited as text at full precision: a grid's default editor for a double is
            // a spin box of two decimals, which would round the value (0.125 to 0.13) when stored
            if (info.def.type == FieldType::Number)
                return QLocale::c()
                    .toString(v.toDouble(), 'f', QLocale::FloatingPointShortest)
                    .replace(QLatin1Char('.'), decimalSeparator());
            return v;
        } catch (const DataError&) {
            return QVariant();
        }
    case Qt::TextAlignmentRole:
        return info.def.isNumeric() ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                    : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant ViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    const QString name = m_fields.isEmpty() ? QString() : m_fields.value(section);
    // A caption set through setColumnCaption wins over the view's and is looked up by the column's
    // listed name; an unresolved field shows that name itself.
    if (auto it = m_captions.constFind(name.toLower()); it != m_captions.constEnd())
        return it.value();
    const int fi = fieldIndexOfColumn(section);
    if (fi < 0)
        return name;
    const auto& d = m_view->fieldInfo(fi).def;
    return d.caption.isEmpty() ? d.name : d.caption;
}

Qt::ItemFlags ViewModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const int fi = fieldIndexOfColumn(index.column());
    if (fi < 0 || m_view->readOnly())
        return f;
    const auto& info = m_view->fieldInfo(fi);
    // Only Data-kind fields are editable; fields read-only by definition and columns marked here
    // stay selectable but not editable.
    if (info.kind != View::Kind::Data || info.def.readOnly || m_readOnly.contains(info.def.name.toLower()))
        return f;
    return f | Qt::ItemIsEditable;
}

bool ViewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole)
        return false;
    const int fi = fieldIndexOfColumn(index.column());
    if (fi < 0)
        return false;
    try {
        // Grid rows are 0-based and record numbers 1-based, so row 4 is record 5; the cursor moves
        // only when it is elsewhere.
        if (m_view->recNo() != index.row() + 1)
            m_view->setRecNo(index.row() + 1);
        m_view->edit();
        m_view->field(fi).setFromUser(value.toString());
        m_view->post();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const DataError& e) {
        // The record is cancelled only while it is still in Edit state, so the failed change is
        // dropped before the error text is passed on.
        if (m_view->isEditing() && m_view->state() == View::State::Edit)
            m_view->cancel();
        emit errorOccurred(e.text());
        return false;
    }
}

} // namespace dv
