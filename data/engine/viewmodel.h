#pragma once

#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>

namespace dv {

class View;

// A grid model over a view: one row per record in the view's order, the given fields as columns with the
// view's captions and display formats. Editing a cell moves the cursor there, edits, assigns the typed
// text as a user would type it (masks apply) and stores the record. Errors that the view's own handlers
// did not turn into messages are passed on through errorOccurred.
class ViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ViewModel(View* view, const QStringList& fields = {}, QObject* parent = nullptr);

    View* view() const { return m_view; }
    void setFields(const QStringList& fields);
    QStringList fields() const { return m_fields; }
    void setColumnReadOnly(const QString& field, bool readOnly);
    void setColumnCaption(const QString& field, const QString& caption);
    int fieldIndexOfColumn(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void errorOccurred(const QString& text);

private:
    void reset();

    View* m_view;
    QStringList m_fields;
    QSet<QString> m_readOnly;
    QHash<QString, QString> m_captions;
};

} // namespace dv
