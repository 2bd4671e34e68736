#include "data/paradoxconversion.h"

#include "data/engine/engine.h"
#include "data/paradox/paradoxerror.h"
#include "data/paradox/paradoxtable.h"
#include "data/engine/tablefile.h"
#include "data/tables.h"

#include "data/engine/filereplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dv {

static FieldType typeOf(ParadoxFieldKind k)
{
    switch (k) {
    case ParadoxFieldKind::Text: return FieldType::Text;
    case ParadoxFieldKind::Short: return FieldType::Short;
    case ParadoxFieldKind::Integer: return FieldType::Integer;
    case ParadoxFieldKind::Number: return FieldType::Number;
    case ParadoxFieldKind::Logical: return FieldType::Logical;
    case ParadoxFieldKind::Date: return FieldType::Date;
    case ParadoxFieldKind::AutoInc: return FieldType::AutoInc;
    }
    return FieldType::Text;
}

namespace {

// One conversion at a time in a folder, across processes: an advisory lock on the folder itself, held
// until the converted table is in place.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd < 0)
            throw DataError(QStringLiteral("The folder %1 cannot be read.").arg(QDir::toNativeSeparators(folder)));
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() { ::close(m_fd); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd;
};

const QString StagingMark = QStringLiteral(".converting-");

// Keeps the original under `kept` without touching it: a hard link (a synced copy where the file system
// has none) written under a temporary name and renamed into place.
void keepOriginal(const QString& path, const QString& kept)
{
    const QString temp = kept + QStringLiteral(".dvpart");
    QFile::remove(temp);
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(temp).constData()) != 0
        && !(QFile::copy(path, temp) && syncFile(temp))) {
        QFile::remove(temp);
        throw DataError(QStringLiteral("%1: the original cannot be kept as %2.").arg(path, kept));
    }
    const bool done = replaceFile(temp, kept);
    // a rename between two links of one file (kept already by a run that was killed) leaves both names
    QFile::remove(temp);
    if (!done)
        throw DataError(QStringLiteral("%1: the original cannot be kept as %2.").arg(path, kept));
}

// Staging folders and kept copies of conversions that were killed; only under the folder's lock, when
// nobody else converts there.
void removeStaleStaging(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& stale : dir.entryList({QStringLiteral(".*") + StagingMark + QLatin1Char('*')},
                                              QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(dir.filePath(stale)).removeRecursively();
    for (const QString& stale : dir.entryList({QStringLiteral("*.paradox.dvpart")}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(stale));
}

bool isSqliteFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

} // namespace

void convertParadoxTable(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    FolderLock lock(folder);
    // another process may have converted it while this one waited
    if (!ParadoxTable::isParadoxFile(path)) {
        if (isSqliteFile(path))
            return;
        if (!info.exists())
            throw DataError(QStringLiteral("Table does not exist: %1").arg(path));
    }
    removeStaleStaging(folder);

    ParadoxTable px;
    try {
        px = ParadoxTable::read(path);
    } catch (const ParadoxError& e) {
        throw DataError(QStringLiteral("%1: %2").arg(path, QString::fromUtf8(e.what())));
    }
    TableDef def;
    if (const TableDef* known = tables::find(info.fileName())) {
        def = *known;
    } else {
        for (const ParadoxField& f : px.fields())
            def.fields.append(FieldDef(f.name, typeOf(f.kind), f.width));
        if (px.primaryKeyFieldCount() > 0) {
            IndexDef pk;
            pk.primary = true;
            for (int i = 0; i < px.primaryKeyFieldCount() && i < px.fields().size(); ++i)
                pk.fields.append(px.fields()[i].name);
            def.indexes.append(pk);
        }
    }
    def.fileName = info.fileName();
    // the new table is built in a folder of this process beside the original, which stays untouched
    // until the converted table takes its name in one rename
    QTemporaryDir stagingDir(QDir(folder).filePath(QLatin1Char('.') + info.fileName() + StagingMark + QStringLiteral("XXXXXX")));
    if (!stagingDir.isValid())
        throw DataError(QStringLiteral("%1: the folder cannot be written.").arg(path));
    const QString staging = stagingDir.path();
    try {
        Engine engine;
        engine.setLocation(QStringLiteral("t"), staging);
        engine.createTable(QStringLiteral("t"), def);
        auto table = engine.table(QStringLiteral("t"), def.fileName);
        QStringList names, marks;
        for (const FieldDef& c : table->columns()) {
            const int i = px.fieldIndex(c.name);
            if (i < 0 && c.type != FieldType::AutoInc)
                continue;
            names.append(quoteIdent(c.name));
            marks.append(QStringLiteral("?"));
        }
        Transaction tx(engine, QList<std::shared_ptr<TableFile>>{table});
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(tx.name(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        for (const QVariantList& row : px.rows()) {
            QVariantList values;
            for (const FieldDef& c : table->columns()) {
                const int i = px.fieldIndex(c.name);
                if (i < 0 && c.type != FieldType::AutoInc)
                    continue;
                QVariant v = i >= 0 ? row.value(i) : QVariant();
                if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
                    v = QVariant();
                // a required value that the delivery leaves empty takes the field's default
                if (v.isNull())
                    if (const FieldDef* d = def.field(c.name); d && d->required && d->defaultValue.isValid())
                        v = d->defaultValue;
                values.append(v);
            }
            tx.exec(sql, values);
        }
        tx.commit();
    } catch (const DataError& e) {
        throw DataError(QStringLiteral("%1: %2").arg(path, e.text()));
    }
    const QString converted = Engine::findFile(staging, def.fileName);
    if (converted.isEmpty() || !syncFile(converted))
        throw DataError(QStringLiteral("%1: the converted table cannot be written.").arg(path));
    keepOriginal(path, path + QStringLiteral(".paradox"));
    if (!replaceFile(converted, path))
        throw DataError(QStringLiteral("%1: the converted table cannot take the file's place.").arg(path));
    syncFolder(folder);
}

QStringList convertParadoxFolder(const QString& folder, QStringList* notConverted, const Progress& progress)
{
    QStringList done, failed;
    {
        FolderLock lock(folder);
        removeStaleStaging(folder);
    }
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    ProgressScope shown(progress, QStringLiteral("Konvertálás folyamatban"));
    // the share of the folder's bytes converted: a large table weighs as much as it takes
    qint64 total = 0, converted = 0;
    for (const QString& f : files)
        total += QFileInfo(QDir(folder).filePath(f)).size();
    auto convert = [&](const QString& f) {
        const QString path = QDir(folder).filePath(f);
        if (isSqliteFile(path))
            return; // one of ours already
        if (!ParadoxTable::isParadoxFile(path)) {
            failed.append(QStringLiteral("%1: neither a Paradox table nor a table of ours").arg(path));
            return;
        }
        try {
            convertParadoxTable(path);
            done.append(f);
        } catch (const DataError& e) {
            failed.append(e.text());
        }
    };
    for (const QString& f : files) {
        converted += QFileInfo(QDir(folder).filePath(f)).size();
        convert(f);
        progress.step(converted, total);
    }
    if (notConverted)
        *notConverted = failed;
    else if (!failed.isEmpty())
        throw DataError(QStringLiteral("Not converted: %1").arg(failed.join(QStringLiteral("; "))));
    return done;
}

void installParadoxConversion(Engine& engine)
{
    engine.setForeignTableConverter([](const QString& path) {
        if (!ParadoxTable::isParadoxFile(path))
            throw DataError(QStringLiteral("%1 is not a table file.").arg(path));
        convertParadoxTable(path);
    });
}

} // namespace dv
