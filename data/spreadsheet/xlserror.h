#pragma once

#include <QString>

#include <stdexcept>

namespace dv {

// Every failure of reading or writing a workbook: a missing, locked, truncated or damaged file,
// an unknown sheet or name, or a value the file format cannot hold. The text is meant for the user.
class XlsError : public std::runtime_error {
public:
    explicit XlsError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

} // namespace dv
