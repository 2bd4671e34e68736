#pragma once

#include "tools/dirsel/datapathsetup.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace dv {
class Messages;
}

// "Adat elérés megadása": the choice of the data folder and the user's note.
// Old form name: TForm1
class DataPathWindow : public QDialog {
    Q_OBJECT
public:
    DataPathWindow(dv::DataPathSetup& setup, dv::Messages& messages, QWidget* parent = nullptr);

    // Called after "OK" switched (or refused to switch) the folder; the program starts the main program.
    std::function<void()> startMainProgram;

    void Button1Click();

protected:
    void done(int r) override;

private:
    dv::DataPathSetup& m_setup;
    dv::Messages& m_messages;
    QComboBox* m_combo1;
    QComboBox* m_combo2;
    QPlainTextEdit* m_memo;
    QLabel* m_label;
    QPushButton* m_ok;
};
