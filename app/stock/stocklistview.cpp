/*
 * Builds the grid, navigator and status bar a stock window shows for a view, all parented to that
 * window, and keeps a row source over the same view for printing. The grid shows a ViewModel
 * limited to the listed fields through an EmphasizedColumnsModel proxy, and the navigator is tied
 * to the same grid, so buttons and grid clicks move the same view.
 */
#include "stock/stocklistview.h"

#include "common/viewnavigator.h"
#include "data/engine/viewmodel.h"
#include "stock/emphasizedcolumnsmodel.h"
#include "stock/viewrowsource.h"

#include <QHeaderView>
#include <QStatusBar>
#include <QTableView>

namespace dv {

StockListView::StockListView(View& view, const QList<QPair<QString, QString>>& fieldsAndCaptions,
                             const QSet<int>& emphasized, std::function<void(const QString&)> onError, QWidget* window)
    : rows(std::make_unique<ViewRowSource>(view))
{
    grid = new QTableView(window);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    QStringList fields;
    for (const auto& [field, caption] : fieldsAndCaptions)
        fields.append(field);
    model = new ViewModel(&view, fields, window);
    // Captions are set per field name taken from the model's own field list, so the i-th caption
    // relies on the model keeping the fields in the order given.
    for (int i = 0; i < fieldsAndCaptions.size(); ++i)
        model->setColumnCaption(model->fields().at(i), fieldsAndCaptions.at(i).second);
    auto* styled = new EmphasizedColumnsModel(emphasized, window);
    styled->setSourceModel(model);
    // The grid sees the proxy, while model keeps pointing at the source ViewModel.
    grid->setModel(styled);
    // The third column, index 2, takes the spare width; with the stock keeping window's fields
    // that is Megnevezes.
    grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

    // Only the four moves are offered, so the navigator cannot insert, delete or edit records.
    navigator = new ViewNavigator(
        view, ViewNavigator::First | ViewNavigator::Prior | ViewNavigator::Next | ViewNavigator::Last, window);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    navigator->setGrid(grid);
    navigator->onError = std::move(onError);

    status = new QStatusBar(window);
    status->setObjectName(QStringLiteral("StatusBar1"));
    // The status bar sits inside the window's layout, so it has no size grip.
    status->setSizeGripEnabled(false);
}

StockListView::~StockListView() = default;

} // namespace dv
