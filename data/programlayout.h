#pragma once

#include <QMap>
#include <QString>

namespace dv {

// Where the programs of the system and their shared read-only data lie. Every program asks here, never
// builds such a path itself.
//
// An installation keeps every program in one binary folder and the shared data in share/daverev beside
// it (<prefix>/bin/daverev, <prefix>/share/daverev/demo ...), found relative to the running program, so
// the same tree works under /usr, /opt/daverev or a home folder. A program started from its build tree
// finds the others in their build folders instead; that fallback is used only when the installed place
// does not hold the program and the running program itself lies inside the build tree, so an installed
// program never starts anything of a build tree.
class ProgramLayout {
public:
    // The layout of the running program: its own folder, and the build tree it was built in. Without a
    // QCoreApplication nothing is known and every lookup comes back empty.
    static ProgramLayout current();

    // `programDir`: the folder of the running program; `buildDir` and `buildPrograms` (program name ->
    // full path of its build output): the build tree, empty for none.
    ProgramLayout(QString programDir, QString buildDir, QMap<QString, QString> buildPrograms);

    // The executable of program `name` ("daverev", "daverev-cli", "Dirsel_S", "atiras", "bezar"), as a
    // full path; empty when it is found nowhere.
    QString program(const QString& name) const;
    // Where program `name` is expected in an installation (for messages when it is missing).
    QString installedProgram(const QString& name) const;

    // share/daverev of the installation; empty when the program does not run from an installation.
    QString dataDir() const;
    // A file below dataDir(), e.g. "demo/arlista.csv"; empty when it is not there.
    QString dataFile(const QString& relative) const;

    bool runsFromBuildTree() const;

private:
    QString m_programDir;
    QString m_buildDir;
    QMap<QString, QString> m_buildPrograms;
};

} // namespace dv
