#pragma once

#include <QObject>

namespace dv {

// For the limit edits of the stock window: of the keys that type a character, digits and Backspace are
// typed, Enter moves to the next control, Tab keeps moving the focus, and any other is dropped with a
// beep (pasting included). Keys that type nothing (cursor keys, Delete) work as usual.
class DigitKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace dv
