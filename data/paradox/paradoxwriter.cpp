/*
 * Writes rows as a new Paradox table, optionally with its primary index, through pxlib. Before any
 * file exists, write checks the fields, the key count and the row lengths, fills AutoInc gaps,
 * sorts by key and refuses duplicate keys. It then builds the table and the index under ".part"
 * names, encoding every value into a zero-filled record buffer, and flushes both. Only then are
 * they renamed over the real names. TempFiles removes the part files if anything throws before
 * that.
 */
#include "data/paradox/paradoxwriter.h"

#include "data/paradox/codepage.h"
#include "data/paradox/paradoxerror.h"
#include "data/paradox/paradoxkeyorder.h"
#include "data/paradox/pxdocument.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// paradox.h declares C functions without extern "C".
extern "C" {
#include <paradox.h>
}

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace dv {

namespace {

constexpr qint64 julianDayOfDayZero = 1721425;
constexpr int maxFieldNameBytes = 25;

struct Layout {
    int type = 0;
    int size = 0;
};

// Both checks a field and gives its pxlib type and byte size. It is called during validation and
// again for each value written.
Layout layoutOf(const ParadoxField& f)
{
    switch (f.kind) {
    case ParadoxFieldKind::Text:
        if (f.width < 1 || f.width > 255)
            throw ParadoxError(QStringLiteral("Text field %1 needs a width of 1 to 255").arg(f.name));
        return {pxfAlpha, f.width};
    case ParadoxFieldKind::Short: return {pxfShort, 2};
    case ParadoxFieldKind::Integer: return {pxfLong, 4};
    case ParadoxFieldKind::Number: return {pxfNumber, 8};
    case ParadoxFieldKind::Logical: return {pxfLogical, 1};
    case ParadoxFieldKind::Date: return {pxfDate, 4};
    case ParadoxFieldKind::AutoInc: return {pxfAutoInc, 4};
    }
    return {};
}

// Removes the listed files unless released: a failed write leaves no half-made table behind.
class TempFiles {
public:
    ~TempFiles()
    {
        for (const auto& p : m_paths)
            QFile::remove(p);
    }
    void add(const QString& p) { m_paths.append(p); }
    void release() { m_paths.clear(); }

private:
    QStringList m_paths;
};

// Creates a pxlib file on a FILE* of our own, so that its flush and close can be checked.
FILE* createFile(PxDocument& doc, const QString& path, pxfield_t* fields, int count, int type)
{
    // This fails before pxlib has seen the field list, so the list and its names are freed here.
    FILE* fp = std::fopen(QFile::encodeName(path).constData(), "w+b");
    if (!fp) {
        for (int i = 0; i < count; ++i)
            std::free(fields[i].px_fname);
        std::free(fields);
        throw ParadoxError(QStringLiteral("Cannot create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (PX_create_fp(doc.get(), fields, count, fp, type) < 0) {
        if (!doc.get()->px_head) { // pxlib did not take the field list
            for (int i = 0; i < count; ++i)
                std::free(fields[i].px_fname);
            std::free(fields);
        }
        std::fclose(fp);
        doc.fail(QStringLiteral("pxlib cannot create %1").arg(path));
    }
    doc.get()->px_stream->close = px_true; // PX_delete closes the file
    return fp;
}

void finish(PxDocument& doc, FILE* fp, const QString& path)
{
    // A write error may only show up at flush time, so a failed flush and the stream's error flag
    // both count as failure.
    if (std::fflush(fp) != 0 || std::ferror(fp))
        doc.fail(QStringLiteral("Cannot write %1").arg(path));
}

pxfield_t* fieldList(const QList<ParadoxField>& fields, int count, CodePage& cp)
{
    auto* list = static_cast<pxfield_t*>(PxDocument::allocate(sizeof(pxfield_t) * size_t(count)));
    for (int i = 0; i < count; ++i) {
        const Layout l = layoutOf(fields.at(i));
        // Names are encoded in the table's code page and cut to 25 bytes without splitting a
        // character.
        list[i].px_fname = PxDocument::duplicate(cp.encode(fields.at(i).name, maxFieldNameBytes));
        list[i].px_ftype = char(l.type);
        list[i].px_flen = l.size;
        list[i].px_fdc = 0;
    }
    return list;
}

[[noreturn]] void badValue(const ParadoxField& f, const QVariant& v, int row)
{
    // The row number is 1-based, as the callers pass it.
    throw ParadoxError(QStringLiteral("Row %1: '%2' does not fit field %3").arg(row).arg(v.toString(), f.name));
}

} // namespace

QString ParadoxWriter::primaryIndexPath(const QString& tablePath)
{
    const QFileInfo fi(tablePath);
    const QString suffix = fi.suffix();
    // "T.DB" gives "T.PX", while "t.db" and "t.Db" both give "t.px". A name without a suffix gets
    // ".px".
    const bool upper = !suffix.isEmpty() && suffix == suffix.toUpper();
    // completeBaseName drops only the last suffix, so "a.b.db" gives "a.b.px".
    return fi.dir().filePath(fi.completeBaseName() + (upper ? QStringLiteral(".PX") : QStringLiteral(".px")));
}

ParadoxWriter::Result ParadoxWriter::write(const QString& path, const QList<ParadoxField>& fields,
                                           const QList<QVariantList>& rows, const Options& options)
{
    if (fields.isEmpty() || fields.size() > 255)
        throw ParadoxError(QStringLiteral("A Paradox table needs 1 to 255 fields"));
    if (options.keyFields < 0 || options.keyFields > fields.size())
        throw ParadoxError(QStringLiteral("Invalid number of key fields"));
    for (const auto& f : fields) {
        if (f.name.trimmed().isEmpty())
            throw ParadoxError(QStringLiteral("A Paradox field needs a name"));
        // Called only for its throw, so a text field with a bad width fails before any file is
        // touched.
        layoutOf(f);
    }

    Result result;
    CodePage cp(options.codePage);

    // Fill AutoInc fields, then order by key.
    QList<QVariantList> sorted = rows;
    // Checked first because the AutoInc pass below indexes every row by column.
    for (int r = 0; r < sorted.size(); ++r)
        if (sorted.at(r).size() != fields.size())
            throw ParadoxError(QStringLiteral("Row %1 has %2 values for %3 fields").arg(r + 1).arg(sorted.at(r).size()).arg(fields.size()));
    for (int c = 0; c < fields.size(); ++c) {
        if (fields.at(c).kind != ParadoxFieldKind::AutoInc)
            continue;
        // next starts at 0. Values 3, null, 7, null become 3, 8, 7, 9; if every value is null they
        // become 1, 2, 3 in row order.
        qint64 next = 0;
        for (const auto& row : sorted)
            if (!row.at(c).isNull())
                next = qMax(next, row.at(c).toLongLong());
        for (auto& row : sorted)
            if (row.at(c).isNull())
                row[c] = ++next;
    }
    // Filling first lets AutoInc fields take part in the key.
    ParadoxKeyOrder::sort(sorted, options.keyFields);
    // After the sort, equal keys are neighbours, so checking adjacent pairs finds every duplicate.
    // The message shows only the first key field.
    for (int r = 1; r < sorted.size() && options.keyFields > 0; ++r)
        if (ParadoxKeyOrder::compareKeys(sorted.at(r - 1), sorted.at(r), options.keyFields) == 0)
            throw ParadoxError(QStringLiteral("Duplicate key '%1'").arg(sorted.at(r).at(0).toString()));

    const QString partPath = path + QStringLiteral(".part");
    const QString indexPath = primaryIndexPath(path);
    const QString indexPartPath = indexPath + QStringLiteral(".part");
    TempFiles temp;
    temp.add(partPath);
    temp.add(indexPartPath);
    // Without primaryIndex the table is still written as keyed and sorted; it only gets no .px
    // file.
    const bool withIndex = options.primaryIndex && options.keyFields > 0;

    {
        // The block ends both documents before the part files are renamed.
        PxDocument doc;
        FILE* fp = createFile(doc, partPath, fieldList(fields, int(fields.size()), cp), int(fields.size()),
                              options.keyFields > 0 ? pxfFileTypIndexDB : pxfFileTypNonIndexDB);
        pxdoc_t* px = doc.get();
        PX_set_tablename(px, QFile::encodeName(QFileInfo(path).fileName()).constData());
        if (options.keyFields > 0 && PX_set_value(px, "numprimkeys", float(options.keyFields)) < 0)
            doc.fail(QStringLiteral("pxlib refuses the key of %1").arg(path));
        // Stored in the header so that the reader decodes with the same code page.
        px->px_head->px_doscodepage = options.codePage;

        QByteArray record(px->px_head->px_recordsize, '\0');
        for (int r = 0; r < sorted.size(); ++r) {
            // Cleared for every row, so null values and empty texts stay all-zero bytes, which the
            // reader decodes as null.
            record.fill('\0');
            char* at = record.data();
            for (int c = 0; c < fields.size(); ++c) {
                const ParadoxField& f = fields.at(c);
                const QVariant& v = sorted.at(r).at(c);
                const int size = layoutOf(f).size;
                if (!v.isNull() && !(f.kind == ParadoxFieldKind::Text && v.toString().isEmpty())) {
                    bool ok = true;
                    switch (f.kind) {
                    case ParadoxFieldKind::Text: {
                        const QString text = v.toString();
                        int replaced = 0;
                        QByteArray bytes = cp.encode(text, -1, &replaced);
                        // Cut before pxlib sees it: pxlib crashes on a text longer than its field.
                        if (bytes.size() > f.width) {
                            // Encoded again with the cut. replaced is overwritten, so it counts
                            // only the characters that were kept.
                            bytes = cp.encode(text, f.width, &replaced);
                            ++result.cutTexts;
                        }
                        result.replacedCharacters += replaced;
                        std::memcpy(at, bytes.constData(), size_t(bytes.size()));
                        break;
                    }
                    case ParadoxFieldKind::Short: {
                        const int n = v.toInt(&ok);
                        // -32768 is refused because flipping its sign bit would store all-zero
                        // bytes, which the reader takes as an empty value. The same holds for the
                        // int minimum below.
                        if (!ok || n < -32767 || n > 32767)
                            badValue(f, v, r + 1);
                        PX_put_data_short(px, at, 2, short(n));
                        break;
                    }
                    case ParadoxFieldKind::Integer:
                    case ParadoxFieldKind::AutoInc: {
                        const qlonglong n = v.toLongLong(&ok);
                        if (!ok || n <= std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                            badValue(f, v, r + 1);
                        PX_put_data_long(px, at, 4, int(n));
                        break;
                    }
                    case ParadoxFieldKind::Number: {
                        const double d = v.toDouble(&ok);
                        if (!ok)
                            badValue(f, v, r + 1);
                        PX_put_data_double(px, at, 8, d);
                        break;
                    }
                    case ParadoxFieldKind::Logical:
                        PX_put_data_byte(px, at, 1, v.toBool() ? 1 : 0);
                        break;
                    case ParadoxFieldKind::Date: {
                        const QDate d = v.toDate();
                        if (!d.isValid() || d.year() < 1)
                            badValue(f, v, r + 1);
                        // The inverse of the reader: Julian day minus day zero.
                        PX_put_data_long(px, at, 4, int(d.toJulianDay() - julianDayOfDayZero));
                        break;
                    }
                    }
                }
                // Advances by the field's size even for a null value, so every column stays at its
                // own offset.
                at += size;
            }
            if (PX_put_record(px, record.data()) < 0)
                doc.fail(QStringLiteral("pxlib cannot store row %1 of %2").arg(r + 1).arg(path));
        }
        // The data file is flushed before the index is built from it.
        finish(doc, fp, partPath);

        if (withIndex) {
            PxDocument index;
            // The index file lists only the first keyFields fields, with the same layouts as in
            // the table.
            FILE* ifp = createFile(index, indexPartPath, fieldList(fields, options.keyFields, cp), options.keyFields,
                                   pxfFileTypPrimIndex);
            if (PX_write_primary_index(px, index.get()) < 0)
                index.fail(QStringLiteral("pxlib cannot write the primary index of %1").arg(path));
            finish(index, ifp, indexPartPath);
        }
    }

    // Both files are complete: put them in place. rename() replaces the old file in one step, so a
    // failure keeps the earlier table whole. A stale index of an earlier table would not match.
    auto replace = [](const QString& from, const QString& to) {
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            throw ParadoxError(QStringLiteral("Cannot replace %1: %2").arg(to, QString::fromLocal8Bit(std::strerror(errno))));
    };
    // The data file goes first, then the index.
    replace(partPath, path);
    if (withIndex)
        replace(indexPartPath, indexPath);
    else
        QFile::remove(indexPath);
    // Nothing is left to remove after the renames; releasing keeps the destructor from removing
    // anything.
    temp.release();
    return result;
}

} // namespace dv
