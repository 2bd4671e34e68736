#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QLineEdit;

namespace dv {

class View;

// Line edits bound to fields of a view's current record: they show the record as the cursor moves,
// and typing puts the view into edit mode and assigns the text as a user types it (masks apply).
class FieldEditBinder : public QObject
{
    Q_OBJECT
public:
    explicit FieldEditBinder(View& view, QObject* parent = nullptr);

    void bind(QLineEdit* edit, const QString& field);
    // Shows the current record (or empty edits while the view is empty).
    void refresh();

private:
    View& m_view;
    QList<QPair<QLineEdit*, QString>> m_edits;
    bool m_loading = false;
};

} // namespace dv
