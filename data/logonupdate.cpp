/*
 * Builds and maintains the autostart desktop entry that starts the main program with option() at
 * logon. mainProgram finds the installed program, or falls back to one next to the running
 * executable. entryText quotes that path for the Exec key. apply writes the entry only when its
 * bytes differ from the file, and removes it when disabled.
 */
#include "data/logonupdate.h"

#include "data/programlayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace dv {

QString LogonUpdate::entryFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/daverev-update.desktop");
}

QString LogonUpdate::mainProgram()
{
    const QString found = ProgramLayout::current().program(QStringLiteral("daverev"));
    return found.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/daverev") : found;
}

QString LogonUpdate::entryText(const QString& program)
{
    // Exec: inside double quotes the characters " ` $ and \ take a backslash; the value is then a
    // string of the format, whose own escape doubles every backslash; a literal % is written %%.
    QString quoted;
    for (const QChar c : program) {
        if (c == QLatin1Char('\\'))
            quoted += QStringLiteral("\\\\\\\\");
        else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$'))
            quoted += QStringLiteral("\\\\") + c;
        else if (c == QLatin1Char('%'))
            quoted += QStringLiteral("%%");
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            quoted += c == QLatin1Char('\n') ? QStringLiteral("\\n") : c == QLatin1Char('\r') ? QStringLiteral("\\r")
                                                                                             : QStringLiteral("\\t");
        else
            quoted += c;
    }
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Daverev update\n"
                          "Exec=\"%1\" %2\nX-GNOME-Autostart-enabled=true\n")
        .arg(quoted, option());
}

void LogonUpdate::apply(bool enabled, const QString& program)
{
    const QString path = entryFile();
    if (!enabled) {
        QFile::remove(path);
        return;
    }
    const QByteArray text = entryText(program).toUtf8();
    {
        QFile existing(path);
        // An entry already holding exactly this text is left untouched, so a repeated call does
        // not rewrite the file.
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == text)
            return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The temporary file replaces the entry only on commit; a failed open returns quietly and
    // leaves any old entry in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(text);
    f.commit();
}

} // namespace dv
