#pragma once

#include <QObject>

namespace dv {

// Key filter of the entry's number fields: digits and backspace pass (and the minus sign where
// allowed); Enter moves the focus on as Tab would; any other character is dropped with a beep.
// Keys that type no character (arrows, Tab, Delete, Escape) pass unchanged.
class EntryKeyFilter : public QObject {
    Q_OBJECT
public:
    explicit EntryKeyFilter(bool allowMinus, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_allowMinus;
};

} // namespace dv
