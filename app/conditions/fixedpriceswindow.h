#pragma once

#include <QDialog>

#include <functional>

namespace dv {

struct AppContext;
class View;
class ViewModel;

// The fixed-price window ("Fix árak"): the parts of the price list whose fixed price is not 0, editable
// in place, with a navigator and "Bezár". A price set to 0 leaves the list at the next refresh.
// Old form name: TFrmfix
class FixedPricesWindow : public QDialog
{
    Q_OBJECT
public:
    explicit FixedPricesWindow(AppContext& ctx, QWidget* parent = nullptr);

    ViewModel* model() const { return m_model; }

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void run(const std::function<void()>& action);

    AppContext& m_ctx;
    View& m_view;
    ViewModel* m_model;
};

} // namespace dv
