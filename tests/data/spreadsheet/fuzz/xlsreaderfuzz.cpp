// Feeds arbitrary bytes to the .xls reader: every input must end in a normal read or XlsError.
#include "xlserror.h"
#include "xlsreader.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // FreeXL reads from a path only.
    static QTemporaryFile file(QStringLiteral("xls_fuzz_XXXXXX.xls"));
    if (!file.isOpen() && !file.open())
        return 0;
    file.resize(0);
    file.seek(0);
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.flush();
    try {
        dv::XlsReader reader(file.fileName());
        for (int s = 0; s < reader.sheetNames().size(); ++s)
            reader.readSheet(s);
        for (const dv::XlsDefinedName& n : reader.definedNames()) {
            if (n.isRange())
                reader.readTable(n.name);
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
