/*
 * Reads and writes the notes memo as one UTF-8 text file in the given folder: load gives its
 * lines, or nothing when the file is unreadable, and save replaces the whole file.
 */
#include "conditions/memofile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace dv {

MemoFile::MemoFile(QString folder) : m_folder(std::move(folder)) {}

QString MemoFile::path() const
{
    return QDir(m_folder).filePath(QStringLiteral("Megjegyzes.txt"));
}

std::optional<QStringList> MemoFile::load() const
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QString text = QString::fromUtf8(file.readAll());
    // Save ends every line with a newline, so one trailing newline is dropped here: "a\nb\n" loads
    // as two lines, and an empty file gives an empty list rather than one empty line.
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (text.isEmpty())
        return QStringList();
    return text.split(u'\n');
}

bool MemoFile::save(const QStringList& lines) const
{
    // Written aside and renamed over, so a failed write never leaves half a memo.
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    for (const QString& line : lines)
        file.write(line.toUtf8() + '\n');
    return file.commit();
}

} // namespace dv
