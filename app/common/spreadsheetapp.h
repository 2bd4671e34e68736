#pragma once

#include <QString>

namespace dv {

// The user's spreadsheet and mail programs, as the exports hand finished files to them. Nothing waits
// for the program; each call returns false when the program could not be started (the caller shows
// its own failure message). Tests put a recorder in its place.
class SpreadsheetApp {
public:
    virtual ~SpreadsheetApp();

    // Opens the file with the desktop's default program for its kind.
    virtual bool open(const QString& file) = 0;
    // Hands the file to the desktop mail program as an attachment of a new mail with this subject.
    virtual bool mail(const QString& file, const QString& subject) = 0;
    // Starts LibreOffice Calc with the file (the basic setting "Export" = "Open Office").
    virtual bool startCalc(const QString& file) = 0;
};

} // namespace dv
