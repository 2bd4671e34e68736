/*
 * Shows the current data folder, an editable choice list and the note. OK turns the typed or
 * picked text into a position and lets DataPathSetup switch the folder. It then starts the main
 * program through startMainProgram and closes, and every close writes the note back.
 */
#include "tools/dirsel/datapathwindow.h"

#include "data/messages.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

DataPathWindow::DataPathWindow(dv::DataPathSetup& setup, dv::Messages& messages, QWidget* parent)
    : QDialog(parent), m_setup(setup), m_messages(messages)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Adat elérés megadása"));

    m_combo1 = new QComboBox(this);
    m_combo1->setObjectName(QStringLiteral("ComboBox1"));
    m_combo1->setEditable(true);
    m_combo1->addItems(dv::DataPathSetup::choices());
    m_combo1->setCurrentIndex(0);

    m_combo2 = new QComboBox(this);
    m_combo2->setObjectName(QStringLiteral("ComboBox2"));
    m_combo2->addItems(dv::DataPathSetup::folders());
    m_combo2->hide();

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setPlainText(m_setup.loadNote());

    m_label = new QLabel(dv::DataPathSetup::currentFolder(), this);
    m_label->setObjectName(QStringLiteral("Label1"));

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Button1"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &DataPathWindow::Button1Click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_combo1);
    layout->addWidget(m_memo);
    layout->addWidget(m_ok);
}

void DataPathWindow::Button1Click()
{
    // Typed text that names no item leaves no position: nothing is changed and nothing is started.
    const int index = m_combo1->findText(m_combo1->currentText(), Qt::MatchFixedString);
    if (index < 0)
        return;
    try {
        if (!dv::DataPathSetup::choose(index))
            m_messages.inform(dv::DataPathSetup::refusedMessage());
    } catch (const std::exception& e) {
        m_messages.error(QString::fromUtf8(e.what()));
        return;
    }
    if (startMainProgram)
        startMainProgram();
    accept();
}

void DataPathWindow::done(int r)
{
    // done runs for accept and reject alike, so the note is saved however the window closes.
    m_setup.saveNote(m_memo->toPlainText());
    QDialog::done(r);
}
