#pragma once

#include <QString>

#include <stdexcept>

namespace dv {

// Ends the running operation without any further message (the handler has already told the user).
struct Abort {};

// Any error of the table layer that reaches the user as its text.
class DataError : public std::runtime_error {
public:
    explicit DataError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// Errors of the table engine itself, with the engine's numeric code.
class EngineError : public DataError {
public:
    enum Code {
        KeyViolation = 9729,
        RequiredMissing = 9732,
        DeleteBlocked = 9734,
        TableBusy = 10243,
        RecordChanged = 10259, // another seat changed the record since it was read
        TableMissing = 10024,
        General = 8449,
    };
    EngineError(int code, const QString& text) : DataError(text), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

// A required field left empty, found by the table layer before the record reaches the engine.
class FieldRequiredError : public DataError {
public:
    explicit FieldRequiredError(const QString& field)
        : DataError(QStringLiteral("Field '%1' must have a value").arg(field)), m_field(field)
    {
    }
    const QString& field() const { return m_field; }

private:
    QString m_field;
};

// A value outside a field's range; the field keeps its old value.
class RangeError : public DataError {
public:
    using DataError::DataError;
};

} // namespace dv
