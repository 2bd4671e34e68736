#pragma once

#include <QPair>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class QStatusBar;
class QTableView;
class QWidget;

namespace dv {

class View;
class ViewModel;
class ViewNavigator;
class ViewRowSource;

// What both stock windows show of a stock view: a read-only grid of some of its fields under their
// captions (the third column takes the spare width, the emphasized columns in bold), the navigator's
// four moves, a status bar, and the view's rows as the printed report reads them. The widgets belong to
// the window that makes it.
struct StockListView {
    StockListView(View& view, const QList<QPair<QString, QString>>& fieldsAndCaptions, const QSet<int>& emphasized,
                  std::function<void(const QString&)> onError, QWidget* window);
    ~StockListView();

    QTableView* grid;
    ViewModel* model;
    ViewNavigator* navigator;
    QStatusBar* status;
    std::unique_ptr<ViewRowSource> rows;
};

} // namespace dv
