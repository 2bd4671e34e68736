/*
 * Finds the running program's folder and, when it runs inside the build tree, the programs built
 * there. current takes the folder from the application object, or gives an empty layout when there
 * is none. program prefers an executable file beside the running program and then a built one.
 * dataDir looks for share/daverev one level above the program folder, and dataFile returns a file
 * there only if it exists.
 */
#include "data/programlayout.h"

#include "buildtreeprograms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace dv {

namespace {

bool isProgram(const QString& path)
{
    const QFileInfo f(path);
    return f.isFile() && f.isExecutable();
}

QString clean(const QString& path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

ProgramLayout ProgramLayout::current()
{
    // Without an application object the folder is unknown, so every lookup of this layout returns
    // empty.
    if (!QCoreApplication::instance())
        return ProgramLayout({}, {}, {});
    return ProgramLayout(QCoreApplication::applicationDirPath(), QString::fromUtf8(DV_BUILD_TREE),
                         buildTreePrograms());
}

ProgramLayout::ProgramLayout(QString programDir, QString buildDir, QMap<QString, QString> buildPrograms)
    : m_programDir(clean(programDir)), m_buildDir(clean(buildDir)), m_buildPrograms(std::move(buildPrograms))
{
}

bool ProgramLayout::runsFromBuildTree() const
{
    // The separator check keeps "/x/build2" from counting as inside "/x/build".
    return !m_buildDir.isEmpty() && !m_programDir.isEmpty()
           && (m_programDir == m_buildDir || m_programDir.startsWith(m_buildDir + QLatin1Char('/')));
}

QString ProgramLayout::installedProgram(const QString& name) const
{
    if (m_programDir.isEmpty())
        return {};
    return m_programDir + QLatin1Char('/') + name;
}

QString ProgramLayout::program(const QString& name) const
{
    const QString installed = installedProgram(name);
    if (!installed.isEmpty() && isProgram(installed))
        return installed;
    if (runsFromBuildTree()) {
        // A name missing from the map gives an empty path, which is rejected below.
        const QString built = m_buildPrograms.value(name);
        if (!built.isEmpty() && isProgram(built))
            return built;
    }
    return {};
}

QString ProgramLayout::dataDir() const
{
    if (m_programDir.isEmpty())
        return {};
    // For a program folder "/usr/bin" this gives "/usr/share/daverev".
    const QString dir = QDir::cleanPath(m_programDir + QStringLiteral("/../share/daverev"));
    return QFileInfo(dir).isDir() ? dir : QString();
}

QString ProgramLayout::dataFile(const QString& relative) const
{
    const QString dir = dataDir();
    if (dir.isEmpty())
        return {};
    const QString file = dir + QLatin1Char('/') + relative;
    return QFileInfo(file).isFile() ? file : QString();
}

} // namespace dv
