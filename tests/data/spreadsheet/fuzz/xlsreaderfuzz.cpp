// Feeds arbitrary bytes to the .xls reader: every input must end in a normal read or XlsError.
// An input that starts like a compound file goes through XlsReader whole (container, Workbook
// stream, BIFF records, cells, defined names); any other input is taken as a raw Workbook stream
// and handed to the BIFF parser directly, so mutations reach the records without first having to
// keep the container intact.
#include "data/spreadsheet/biffworkbook.h"
#include "data/spreadsheet/xlserror.h"
#include "data/spreadsheet/xlsreader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <glib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

void readWorkbook(const QString& path)
{
    dv::XlsReader reader(path);
    reader.biffVersion();
    for (int s = 0; s < reader.sheetNames().size(); ++s) {
        for (const QList<dv::XlsCell>& row : reader.readSheet(s).rows)
            for (const dv::XlsCell& c : row)
                c.toText();
    }
    for (const dv::XlsDefinedName& n : reader.definedNames()) {
        if (n.isRange())
            reader.readTable(n.name);
    }
}

void readStream(const QByteArray& stream)
{
    const dv::BiffWorkbook wb = dv::BiffWorkbook::parse(stream);
    for (int s = 0; s < wb.sheets().size(); ++s) {
        // Bounded like XlsReader::readRange: a huge used range over few cells is not walked.
        const qint64 area = qint64(wb.rowCount(s)) * wb.columnCount(s);
        if (area > std::max<qint64>(200000, 16 * wb.cellCount(s)))
            continue;
        for (int r = 0; r < wb.rowCount(s); ++r)
            for (int c = 0; c < wb.columnCount(s); ++c)
                wb.cell(s, r, c).toText();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // libgsf warns on stderr about every damaged container; the reader turns them into XlsError
    static const bool quiet = [] {
        g_log_set_handler(nullptr, GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
                          [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
        return true;
    }();
    (void)quiet;
    static const char oleMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    try {
        if (size >= 8 && std::memcmp(data, oleMagic, 8) == 0) {
            // XlsReader reads from a path.
            static QTemporaryFile file(QDir::tempPath() + QStringLiteral("/xls_fuzz_XXXXXX.xls"));
            if (!file.isOpen() && !file.open())
                return 0;
            file.resize(0);
            file.seek(0);
            file.write(reinterpret_cast<const char*>(data), qint64(size));
            file.flush();
            readWorkbook(file.fileName());
        } else {
            readStream(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        }
    } catch (const dv::XlsError&) {
    }
    return 0;
}

#ifdef DV_FUZZ_STANDALONE
int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        QFile f(QString::fromLocal8Bit(argv[i]));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        const QByteArray bytes = f.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    }
    return 0;
}
#endif
