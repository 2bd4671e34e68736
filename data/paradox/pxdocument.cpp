/*
 * Owns one pxlib document for the life of the object: the constructor creates it with calloc-based
 * allocators and an error callback that points back at this object, and the destructor deletes it.
 * pxlib errors other than warnings are stored as the last message, which fail adds to the
 * ParadoxError it throws. allocate and duplicate hand out zeroed memory that pxFree can release.
 */
#include "data/paradox/pxdocument.h"

#include "data/paradox/paradoxerror.h"

// paradox.h declares C functions without extern "C".
extern "C" {
#include <paradox.h>
}

#include <cstdlib>
#include <cstring>
#include <new>

namespace dv {

namespace {

// A request for zero bytes asks calloc for one, so pxlib never gets the null that calloc may
// return for size zero.
void* pxAlloc(pxdoc_t*, size_t size, const char*) { return std::calloc(1, size ? size : 1); }
void* pxRealloc(pxdoc_t*, void* mem, size_t size, const char*) { return std::realloc(mem, size); }
void pxFree(pxdoc_t*, void* mem) { std::free(mem); }

} // namespace

PxDocument::PxDocument()
{
    m_doc = PX_new3(&PxDocument::onError, pxAlloc, pxRealloc, pxFree, this);
    if (!m_doc)
        throw ParadoxError(QStringLiteral("pxlib could not start"));
}

PxDocument::~PxDocument()
{
    if (m_doc)
        PX_delete(m_doc);
}

void PxDocument::fail(const QString& what) const
{
    if (m_lastError.isEmpty())
        throw ParadoxError(what);
    throw ParadoxError(QStringLiteral("%1: %2").arg(what, m_lastError));
}

void* PxDocument::allocate(size_t size)
{
    void* p = std::calloc(1, size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

char* PxDocument::duplicate(const QByteArray& text)
{
    // The extra byte is already zero from calloc, so the copy ends as a C string.
    char* p = static_cast<char*>(allocate(size_t(text.size()) + 1));
    std::memcpy(p, text.constData(), size_t(text.size()));
    return p;
}

void PxDocument::onError(px_doc*, int level, const char* message, void* self)
{
    // Warnings (such as a record placed at another position) are not failures.
    if (level == PX_Warning || !self)
        return;
    // Only the latest message is kept; each error overwrites the one before.
    static_cast<PxDocument*>(self)->m_lastError = QString::fromLocal8Bit(message ? message : "");
}

} // namespace dv
