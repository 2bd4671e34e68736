#pragma once

#include <QString>

#include <stdexcept>

namespace dv {

// A Paradox table that cannot be read or written: missing, truncated, corrupt, or refused by pxlib.
class ParadoxError : public std::runtime_error {
public:
    explicit ParadoxError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

} // namespace dv
