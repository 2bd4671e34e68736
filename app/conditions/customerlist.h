#pragma once

#include "data/paths.h"

#include <QString>

#include <functional>

namespace dv {

class DataModule;
class Messages;
class View;

// The customer table as the customer window works on it: searching by code and by name, new and
// deleted customers, the text export "Vevo_db_exp.csv" and the merge of "text/vevo.xls".
class CustomerList
{
public:
    CustomerList(DataModule& dm, Messages& messages, const Paths& paths);

    View& customers() const; // Tblvevo

    // Orders the table by code (by name) and moves to the nearest code (name).
    void seekCode(const QString& text);
    void seekName(const QString& text);

    // Starts a new customer row (stored by the window's post).
    void addNew();
    // Deletes the current customer after the data module's confirmation; false when nothing changed.
    bool deleteCurrent();

    // Writes every customer, in the table's current order, to "Vevo_db_exp.csv" in exportFolder
    // (semicolons, CR LF, fields holding a separator quoted). Returns the file's path, or an empty
    // text when the file could not be written (the user has been told).
    QString exportCsv();

    // Merges the customers of the range or sheet "import" of text/vevo.xls into the table through the
    // working table vevo1: a row updates the customer whose code is its code read as a number (so
    // "00123" updates "123") in name, town, postal code and street, or appends a new customer.
    // Telephone, fax and conditions of existing customers stay. Returns false when nothing was merged.
    bool importWorkbook();

    QString exportFolder;                      // the user's home folder unless set
    std::function<void(int percent)> progress; // the share written or merged, in whole percent

    static QString exportFileName() { return QStringLiteral("Vevo_db_exp.csv"); }
    // A customer code read as a number, written back as text: "00123" -> "123", "12.50" -> "12.5".
    // Empty when the text is no number.
    static QString normalCode(const QString& text);

private:
    void report(int percent) const;

    DataModule& m_dm;
    Messages& m_messages;
    Paths m_paths;
};

} // namespace dv
