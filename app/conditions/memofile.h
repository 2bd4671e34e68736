#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace dv {

// The memo of the notes window kept in "Megjegyzes.txt" of the working folder: plain UTF-8 text, one
// memo line per file line. One file serves all orders.
class MemoFile
{
public:
    explicit MemoFile(QString folder);

    QString path() const;
    // The memo lines; nothing when the file cannot be read.
    std::optional<QStringList> load() const;
    // Replaces the file with the lines; false when it could not be written (the old file is kept).
    bool save(const QStringList& lines) const;

private:
    QString m_folder;
};

} // namespace dv
