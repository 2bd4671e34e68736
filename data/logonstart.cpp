/*
 * Manages the autostart desktop entry that runs a command with the argument /update at logon:
 * entryFile names its path under the user's config location, isSet tests that it exists, set
 * writes it and remove deletes it.
 */
#include "logonstart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace dv::logonstart {

QString entryFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart/daverev-update.desktop");
}

bool isSet()
{
    return QFileInfo::exists(entryFile());
}

void set(const QString& command, bool keepExisting)
{
    const QString path = entryFile();
    if (keepExisting && QFileInfo::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so an
    // interrupted write leaves the old entry or none.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    // Exec quoting of the desktop entry format: the program in double quotes (with \\ " ` $ escaped,
    // and the backslash doubled again by the string escape), % doubled, then the argument.
    QString program;
    for (const QChar c : command) {
        // A backslash becomes four backslashes, and a quote, backquote or dollar gets two
        // backslashes before it; other characters pass unchanged.
        if (c == QLatin1Char('\\'))
            program += QStringLiteral("\\\\\\\\");
        else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$'))
            program += QStringLiteral("\\\\") + c;
        else if (c == QLatin1Char('%'))
            program += QStringLiteral("%%");
        else
            program += c;
    }
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Daverev update\n"
                                         "Exec=\"%1\" /update\nX-GNOME-Autostart-enabled=true\n")
                              .arg(program);
    f.write(entry.toUtf8());
    f.commit();
}

void remove()
{
    QFile::remove(entryFile());
}

} // namespace dv::logonstart
