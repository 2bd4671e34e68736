#pragma once

// One seat of an installation driven through daverev-cli (DV_CLI): a process of its own for every
// command, with its own configuration and user folders, so seats never share anything but what the
// installation itself shares.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

namespace dv::test {

struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

class CliSeat {
public:
    CliSeat()
    {
        QDir().mkpath(home.filePath("config"));
        QDir().mkpath(home.filePath("data"));
        QDir().mkpath(home.filePath("runtime"));
        QFile::setPermissions(home.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The environment of the seat's processes.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
        return env;
    }
    // `extra` adds variables to the command's environment.
    CliRun cli(const QStringList& args, const QProcessEnvironment& extra = {}) const
    {
        QProcess p;
        QProcessEnvironment env = environment();
        env.insert(extra);
        p.setProcessEnvironment(env);
        p.start(DV_CLI, args);
        p.waitForFinished(300000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // The seat's program folder.
    QString folder() const { return home.filePath("seat"); }
    QString locations() const
    {
        QFile f(home.filePath("config/daverev/locations.ini"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir home;
};

// Lines of a CSV print without its header, as "first column" -> "column `col`".
inline QMap<QString, QString> columnOf(const QString& csv, int col)
{
    QMap<QString, QString> out;
    QStringList lines = csv.split('\n', Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        lines.removeFirst();
    for (const QString& l : lines)
        out.insert(l.section(';', 0, 0), l.section(';', col, col));
    return out;
}

} // namespace dv::test
