#pragma once
// What tests that run the whole Application share: a recorder in place of the desktop's spreadsheet
// program, and menu items found by their captions.
#include "common/spreadsheetapp.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QWidget>

namespace dv::apptest {

// The spreadsheet program of the desktop, replaced by a recorder: nothing is started.
class RecordingSpreadsheetApp : public SpreadsheetApp {
public:
    bool open(const QString& file) override
    {
        opened << file;
        return true;
    }
    bool mail(const QString& file, const QString&) override
    {
        mailed << file;
        return true;
    }
    bool startCalc(const QString& file) override
    {
        calc << file;
        return true;
    }
    QStringList opened, mailed, calc;
};

// The item of a window's menu bar reached by its captions ({"Porudzbina", "Rabat"}), or null.
inline QAction* menuItem(QWidget* window, const QStringList& path)
{
    auto* bar = window->findChild<QMenuBar*>();
    if (!bar)
        return nullptr;
    QList<QAction*> actions = bar->actions();
    QAction* found = nullptr;
    for (const QString& caption : path) {
        found = nullptr;
        for (QAction* a : actions)
            if (a->text() == caption)
                found = a;
        if (!found)
            return nullptr;
        actions = found->menu() ? found->menu()->actions() : QList<QAction*>{};
    }
    return found;
}

} // namespace dv::apptest
