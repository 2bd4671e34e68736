#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

namespace dv {

struct AppContext;
class BasicSettingsController;

// The basic settings window ("Osnovna podesavanja"). Shows the live BasicSettings in its controls;
// "Primena" hands them to the controller to store and apply, "Odustaje" to restore.
// Old form name: TFrmbeallit
class BasicSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    BasicSettingsDialog(AppContext& ctx, BasicSettingsController& controller, QWidget* parent = nullptr);

    // "Automatska promena" may be changed only from the main window's menu.
    void setAutoChangeEnabled(bool enabled);

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* radioGroup(const char* name, const QString& title, const QStringList& items,
                          QButtonGroup*& group);
    QCheckBox* check(const char* name, const QString& text);
    void showSettings();
    void takeControls();
    void primena();
    void odustaje();

    AppContext& m_ctx;
    BasicSettingsController& m_controller;
    QButtonGroup* m_bsnr = nullptr;
    QButtonGroup* m_price = nullptr;
    QButtonGroup* m_language = nullptr;
    QButtonGroup* m_handleKind = nullptr;
    QButtonGroup* m_export = nullptr;
    QButtonGroup* m_separator = nullptr;
    QCheckBox* m_customer = nullptr;
    QCheckBox* m_log = nullptr;
    QCheckBox* m_cartonExport = nullptr;
    QCheckBox* m_update = nullptr;
    QCheckBox* m_handle = nullptr;
    QCheckBox* m_auto = nullptr;
    QCheckBox* m_totals = nullptr;
    QCheckBox* m_brel = nullptr;
    QComboBox* m_profile = nullptr;
    QLineEdit* m_rate = nullptr;
    QPlainTextEdit* m_footnote = nullptr;
};

} // namespace dv
