#pragma once

#include "data/messages.h"

class QWidget;

namespace dv {

// The system's messages as modal message boxes over the active window.
class MessageBoxes : public Messages {
public:
    void inform(const QString& text) override;
    bool askYesNo(const QString& text) override;
    bool askOkCancel(const QString& text) override;
    void error(const QString& text) override;

private:
    static QWidget* parentWindow();
};

} // namespace dv
