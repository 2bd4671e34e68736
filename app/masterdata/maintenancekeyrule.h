#pragma once

#include <QObject>

#include <functional>

namespace dv {

// The key rule shared by the boxes of the maintenance dialog: backspace, blank, "-", digits and the
// capitals A to Z pass; any other character (lower-case letters too) is swallowed with a beep. A box
// bound to a number field takes digits and signs only. Keys without text (arrows, Enter, Tab) pass.
class MaintenanceKeyRule : public QObject {
public:
    enum class Kind { Code, Number };
    // `applies`, when given, is asked at each key: the rule holds only while it answers true.
    MaintenanceKeyRule(Kind kind, QObject* parent, std::function<bool()> applies = {});

    static bool accepts(Kind kind, QChar c);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Kind m_kind;
    std::function<bool()> m_applies;
};

} // namespace dv
