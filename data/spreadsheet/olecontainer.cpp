/*
 * Reads one named stream out of an OLE2 compound file and builds or writes compound files that
 * hold a single stream, all through libgsf. Every entry point calls initGsf() first, so the
 * library is set up once before any libgsf object is made. libgsf objects are held in GPtr, so
 * each is unreferenced on every return and throw. Reading failures throw XlsError; building into
 * memory throws XlsError; writing to a file returns false with a reason instead.
 */
#include "data/spreadsheet/olecontainer.h"

#include "data/spreadsheet/xlserror.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include <memory>
#include <mutex>

namespace dv {

namespace {

struct GObjectUnref {
    // Tolerates null, because the libgsf constructors used here return null on failure and the
    // pointer is still destroyed.
    void operator()(gpointer p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

void initGsf()
{
    static std::once_flag once;
    // call_once makes the setup happen once even when several threads open workbooks at the same
    // time.
    std::call_once(once, [] {
        gsf_init();
        // Damaged containers are reported as XlsError; libgsf's own warnings would only reach stderr.
        g_log_set_handler("libgsf:msole", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
                          [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    });
}

QString takeMessage(GError* err)
{
    // Frees the GError it is given; a null error gives an empty text.
    QString text = err ? QString::fromUtf8(err->message) : QString();
    if (err)
        g_error_free(err);
    return text;
}

} // namespace

QByteArray OleContainer::readStream(const QString& path, const QStringList& names)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw XlsError(QStringLiteral("Cannot open \"%1\": %2").arg(path, f.errorString()));
    return readStream(f.readAll(), names);
}

QByteArray OleContainer::readStream(const QByteArray& file, const QStringList& names)
{
    initGsf();
    // FALSE leaves the buffer with `file`, which outlives the input inside this function, so no
    // copy of the bytes is made.
    GPtr<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8*>(file.constData()),
                                              file.size(), FALSE));
    GError* err = nullptr;
    GPtr<GsfInfile> ole(gsf_infile_msole_new(input.get(), &err));
    if (!ole) {
        const QString why = takeMessage(err);
        throw XlsError(QStringLiteral("Not an Excel 97-2003 workbook (%1)")
                           .arg(why.isEmpty() ? QStringLiteral("no compound file") : why));
    }
    const int count = gsf_infile_num_children(ole.get());
    // The wanted names form the outer loop, so they win in the given order: with {"Workbook",
    // "Book"}, a file holding both yields Workbook whatever the order of its directory.
    for (const QString& wanted : names) {
        for (int i = 0; i < count; ++i) {
            const char* name = gsf_infile_name_by_index(ole.get(), i);
            if (!name || QString::fromUtf8(name).compare(wanted, Qt::CaseInsensitive) != 0)
                continue;
            GPtr<GsfInput> child(gsf_infile_child_by_index(ole.get(), i));
            if (!child)
                throw XlsError(QStringLiteral("The workbook is damaged: stream \"%1\" cannot be read")
                                   .arg(wanted));
            const gsf_off_t size = gsf_input_size(child.get());
            // Bounds the allocation by the container's own size: a 1 MiB file may claim at most 2
            // MiB plus 64 KiB for a stream, and a larger or negative size counts as damage.
            if (size < 0 || size > file.size() * 2 + 65536)
                throw XlsError(QStringLiteral("The workbook is damaged: stream \"%1\" has a wrong size")
                                   .arg(wanted));
            QByteArray data(qsizetype(size), Qt::Uninitialized);
            // A zero-sized stream is returned as an empty array without a read.
            if (size > 0 && !gsf_input_read(child.get(), size, reinterpret_cast<guint8*>(data.data())))
                throw XlsError(QStringLiteral("The workbook is damaged: stream \"%1\" is truncated")
                                   .arg(wanted));
            return data;
        }
    }
    throw XlsError(QStringLiteral("Not an Excel 97-2003 workbook (no %1 stream)").arg(names.join('/')));
}

namespace {

// Writes the compound file to `sink`; false when the sink does not take it.
bool buildInto(GsfOutput* sink, const QString& name, const QByteArray& data)
{
    GPtr<GsfOutfile> ole(gsf_outfile_msole_new(sink));
    if (!ole)
        return false;
    GPtr<GsfOutput> stream(gsf_outfile_new_child(GSF_OUTFILE(ole.get()), name.toUtf8().constData(), FALSE));
    // The stream is closed and released before the container is closed, so its data is part of the
    // directory that closing writes.
    const bool ok = stream
        && gsf_output_write(stream.get(), data.size(), reinterpret_cast<const guint8*>(data.constData()))
        && gsf_output_close(stream.get());
    stream.reset();
    // The container is closed even when writing the stream failed, and both results decide the
    // outcome.
    return gsf_output_close(GSF_OUTPUT(ole.get())) && ok;
}

} // namespace

QByteArray OleContainer::build(const QString& name, const QByteArray& data)
{
    initGsf();
    GPtr<GsfOutput> memory(gsf_output_memory_new());
    if (!buildInto(memory.get(), name, data))
        throw XlsError(QStringLiteral("Cannot create the workbook container"));
    const gsf_off_t size = gsf_output_size(memory.get());
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    // The bytes are copied into the QByteArray before `memory` is unreferenced at the end of the
    // scope.
    return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size));
}

bool OleContainer::write(const QString& name, const QByteArray& data, QFileDevice& file, QString& error)
{
    initGsf();
    // Written by libgsf straight into the file (a second copy of a large file in memory costs more than
    // building it): through a stdio stream on a duplicate of the file's descriptor, which libgsf closes.
    if (!file.flush()) {
        error = file.errorString();
        return false;
    }
    // The duplicate lets libgsf close its stream without closing the descriptor that `file` still
    // owns.
    const int fd = file.handle() >= 0 ? ::dup(file.handle()) : -1;
    FILE* stream = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!stream) {
        error = qt_error_string(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    GPtr<GsfOutput> sink(gsf_output_stdio_new_FILE(QFile::encodeName(file.fileName()).constData(), stream, FALSE));
    if (!sink) {
        error = QStringLiteral("cannot write the file");
        ::fclose(stream);
        return false;
    }
    // errno is cleared so that only a failure during the build is reported, and it is saved at
    // once because closing may change it.
    errno = 0;
    const bool built = buildInto(sink.get(), name, data);
    const int builtErrno = errno;
    // Closes the sink only when building left it open, so it is never closed twice.
    const bool closed = gsf_output_is_closed(sink.get()) || gsf_output_close(sink.get());
    if (built && closed)
        return true;
    error = builtErrno ? qt_error_string(builtErrno) : QStringLiteral("cannot write the file");
    return false;
}

} // namespace dv
