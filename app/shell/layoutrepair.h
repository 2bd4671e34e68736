#pragma once

#include <QString>
#include <QStringList>

namespace dv {

// "Vracanje table": throws away the saved column layouts of the summary window, so that the next start
// writes them afresh from the grids' designed layouts.
class LayoutRepair {
public:
    static QStringList layoutFiles(); // "Sracsr.txt", "Sracso.txt", "Sdracsr.txt", "Sdracso.txt"

    // Deletes the layout files in the working folder; missing files are no error. Returns how many existed.
    static int run(const QString& workingFolder);
};

} // namespace dv
