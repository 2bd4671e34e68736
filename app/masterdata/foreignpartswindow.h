#pragma once

#include <QDialog>
#include <QList>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace dv {

struct AppContext;
class ForeignParts;
class View;
class ViewModel;

// "Idegen alkatrész-törzsadat  ": the staged foreign parts (`Tblimport`) with their edit boxes, the
// workbook exchange and the append into the parts master. The rules live in ForeignParts.
// Old form name: TFrmimport
class ForeignPartsWindow : public QDialog {
    Q_OBJECT
public:
    explicit ForeignPartsWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~ForeignPartsWindow() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        QLineEdit* edit;
        QString field;
    };
    QLineEdit* addEdit(const char* name, const QString& field, int maxLength = 0, bool maroon = false);
    void showRecord();
    void storeEdit(const Binding& b);
    // Runs a view operation; a table-rule error reaches the user as a message.
    void guarded(const std::function<void()>& fn);

    void BtnHozzafuzClick();
    void BtnTorolClick();
    void BtnExportClick();
    void BtnImportClick();

    AppContext& m_ctx;
    View& m_view;
    std::unique_ptr<ForeignParts> m_parts;
    ViewModel* m_model;
    QTableView* m_grid;
    QList<Binding> m_bindings;
    QPushButton* m_export;
    QPushButton* m_import;
    bool m_showing = false;
};

} // namespace dv
