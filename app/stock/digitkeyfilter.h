#pragma once

#include <QObject>

namespace dv {

// For the limit edits of the stock window: digits and Backspace are typed, Enter moves to the next
// control, Tab keeps moving the focus, and any other key is dropped with a beep.
class DigitKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace dv
