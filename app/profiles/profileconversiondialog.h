#pragma once

#include "profiles/conversionsession.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QPushButton;

namespace dv {

struct AppContext;

// "Profil beállítás": the choice of the profile a summary is converted to. Keep one window for the run:
// it remembers the material of the previous opening (a change of material moves the current profile to
// the first profile the material rule offers: wood windows take profiles 62 to 66 only).
// Old form name: Tfrmconvertal
class ProfileConversionDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProfileConversionDialog(AppContext& ctx, QWidget* parent = nullptr);

    // Prepares the window for a summary and the entry's material index; then exec() it.
    void prepare(ProfileConversion::Summary which, int material);
    // prepare + exec; returns QDialog::Accepted after a conversion.
    int open(ProfileConversion::Summary which, int material);

    // The name shown in the box: the profile a converted summary is named after.
    QString chosenProfileName() const;
    ConversionSession& session() { return m_session; }

    // The wood-profile exchange of the summary window, run after the partial summary was converted.
    std::function<void()> woodExchange;

    // "&Odustaje", Esc and closing the window: the profile of the activation comes back.
    void reject() override;

signals:
    // The summary was converted: the summary window marks itself converted with this profile name.
    void summaryConverted(int which, const QString& profileName);

private:
    void fillBox();
    void profileActivated(int index);
    void valtasClick();

    AppContext& m_ctx;
    ConversionSession m_session;
    QComboBox* m_box;
    QPushButton* m_apply;
    QPushButton* m_cancel;
};

} // namespace dv
