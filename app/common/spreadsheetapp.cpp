/*
 * Holds only the out-of-line virtual destructor of the SpreadsheetApp interface.
 */
#include "common/spreadsheetapp.h"

namespace dv {

SpreadsheetApp::~SpreadsheetApp() = default;

} // namespace dv
