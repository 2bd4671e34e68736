// libFuzzer target for the Paradox reader the program uses on deliveries: every input must end in a
// table or a ParadoxError. Run through tests/data/paradox/run-paradox-fuzz.sh.
#include "data/paradox/paradoxerror.h"
#include "data/paradox/paradoxtable.h"

#include <QDir>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // pxlib reads from a path only.
    static QTemporaryFile file(QDir::tempPath() + QStringLiteral("/paradox_fuzz_XXXXXX.db"));
    if (!file.isOpen() && !file.open())
        return 0;
    file.resize(0);
    file.seek(0);
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.flush();
    dv::ParadoxTable::isParadoxFile(file.fileName());
    try {
        dv::ParadoxTable::read(file.fileName());
    } catch (const dv::ParadoxError&) {
    }
    return 0;
}
