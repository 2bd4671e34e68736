#pragma once

class QProgressBar;
class QStatusBar;
class QWidget;

namespace dv {

// The bottom of the open and save order dialogs: the progress bar of a long save or export, and a status
// bar that shows the hint of whichever of the dialog's controls has the focus.
QProgressBar* orderProgressBar(QWidget* dialog);
QStatusBar* focusHintBar(QWidget* dialog);

} // namespace dv
