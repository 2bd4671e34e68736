#pragma once

#include "data/engine/engine.h"
#include "data/messages.h"
#include "data/engine/view.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

namespace dv {

// The data module: owns every shared view of the program and applies the rules that many views share
// (deletion confirmation, messages for storing and deletion errors, the local-currency price).
class DataModule : public QObject {
    Q_OBJECT
public:
    DataModule(Engine& engine, Messages& messages, QObject* parent = nullptr);
    ~DataModule() override;

    Engine& engine() const { return m_engine; }
    Messages& messages() const { return m_messages; }

    View& view(const QString& name) const; // throws DataError for an unknown name
    View* findView(const QString& name) const;
    QStringList viewNames() const;

    // Adds a view of a window; it takes part in lookups and master links like the module's own.
    View& addView(const ViewDef& def);

    // Opens the views that exist open from the creation of the module.
    void openAtCreation();
    // Closes every view (before files are copied around).
    void closeAll();

    // The rules, exposed for the views that windows add.
    void useDeleteConfirmation(View& v);
    void usePostErrorMessages(View& v);
    void useDeleteErrorMessages(View& v);

private:
    void wire(View& v);

    Engine& m_engine;
    Messages& m_messages;
    std::vector<std::unique_ptr<View>> m_views;
};

} // namespace dv
