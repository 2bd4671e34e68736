/*
 * Keeps display choices and folder names as parallel lists by position. It switches the stored
 * "diploma" location to the chosen folder only when that folder exists and a search there finds
 * "arlista.db". The note is read and written as UTF-8 text in the working folder.
 */
#include "tools/dirsel/datapathsetup.h"

#include "data/engine/engine.h"
#include "data/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <stdexcept>

namespace dv {

const QStringList& DataPathSetup::choices()
{
    static const QStringList c{QStringLiteral("Alap (Default)"), QStringLiteral("Adat10"), QStringLiteral("Adat20"),
                               QStringLiteral("Adat30")};
    return c;
}

const QStringList& DataPathSetup::folders()
{
    static const QStringList f{QStringLiteral("adatok"), QStringLiteral("adat10"), QStringLiteral("adat20"),
                               QStringLiteral("adat30")};
    return f;
}

QString DataPathSetup::refusedMessage()
{
    return QStringLiteral("Ez a könyvtár nem létezik vagy nem tartalmaz adatokat!");
}

QString DataPathSetup::mainProgramMissingMessage(const QString& program)
{
    return QStringLiteral("A főprogram nem indítható el:\n%1").arg(program);
}

DataPathSetup::DataPathSetup(QString workingFolder) : m_workingFolder(std::move(workingFolder)) {}

QString DataPathSetup::noteFile() const
{
    return QDir(m_workingFolder).filePath(QStringLiteral("memor.txt"));
}

QString DataPathSetup::loadNote() const
{
    QFile f(noteFile());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("Memo1");
    QString text = QString::fromUtf8(f.readAll());
    // saveNote adds one newline to non-empty text that lacks one, so "abc" is stored as "abc\n".
    // One trailing newline is removed here, which gives "abc" back.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

void DataPathSetup::saveNote(const QString& text) const
{
    QFile f(noteFile());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return; // the note is a convenience; a read-only folder loses it silently
    f.write(text.toUtf8());
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        f.write("\n");
}

QString DataPathSetup::currentFolder()
{
    Locations loc;
    if (!loc.load())
        return {};
    return QDir::toNativeSeparators(loc.diploma);
}

bool DataPathSetup::choose(int index)
{
    if (index < 0 || index >= folders().size())
        throw std::out_of_range("List index out of bounds");
    Locations loc;
    if (!loc.load())
        throw std::runtime_error("No table locations are stored");
    // The folder name is appended directly to the stored program path; choice 1 gives program +
    // "adat10".
    const QString folder = loc.paths().program + folders().at(index);
    if (!QFileInfo(folder).isDir() || Engine::findFile(folder, QStringLiteral("arlista.db")).isEmpty())
        return false;
    loc.diploma = folder;
    loc.save();
    return true;
}

} // namespace dv
