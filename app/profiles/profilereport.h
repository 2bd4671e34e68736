#pragma once

#include "report/memoryrowsource.h"
#include "report/reportdefinition.h"

#include <QDate>
#include <QString>

namespace dv {

class Engine;

// The printed data sheet of one profile: its part numbers in position order with the part's name in the
// user's language and its article number. Prints even when the sheet is empty.
// Old form name: TQrprofil
class ProfileReport {
public:
    ProfileReport();

    // Reads the sheet of `profile`; `language` is the setting "nyelv". Throws DataError.
    void load(Engine& engine, int profile, int language);

    const ReportDefinition& definition() const { return m_definition; }
    const RowSource& rows() const { return m_rows; }
    const QString& profileName() const { return m_profileName; }
    void setPrintDate(const QDate& date) { m_printDate = date; }

private:
    ReportDefinition m_definition;
    MemoryRowSource m_rows;
    QString m_profileName;
    QDate m_printDate = QDate::currentDate();
};

} // namespace dv
