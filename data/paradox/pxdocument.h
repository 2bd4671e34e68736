#pragma once

#include <QString>

struct px_doc;

namespace dv {

// Owns one pxlib document. pxlib reports errors through a callback; they are collected here, so a
// failed call can be turned into a ParadoxError carrying pxlib's own words, and nothing is printed.
class PxDocument {
public:
    PxDocument();
    ~PxDocument();
    PxDocument(const PxDocument&) = delete;
    PxDocument& operator=(const PxDocument&) = delete;

    px_doc* get() const { return m_doc; }
    const QString& lastError() const { return m_lastError; }

    // Throws ParadoxError("<what>: <pxlib's message>").
    [[noreturn]] void fail(const QString& what) const;

    // Memory handed to pxlib that pxlib frees itself (field lists, field names).
    static void* allocate(size_t size);
    static char* duplicate(const QByteArray& text);

private:
    static void onError(px_doc* doc, int level, const char* message, void* self);

    px_doc* m_doc = nullptr;
    QString m_lastError;
};

} // namespace dv
