#pragma once

#include <QString>
#include <QStringList>

namespace dv {

// The switch of the data folder: points location "diploma" at one of the four six-character folders
// of the program folder and keeps the change only when that folder holds a price list ("arlista.db").
// The user's note lives in "memor.txt" of the working folder.
class DataPathSetup {
public:
    static const QStringList& choices(); // "Alap (Default)", "Adat10", "Adat20", "Adat30"
    static const QStringList& folders(); // "adatok", "adat10", "adat20", "adat30", by position
    static QString refusedMessage();     // the folder is missing or holds no price list
    // The main program could not be started again (it is missing from `program` or does not start).
    static QString mainProgramMissingMessage(const QString& program);

    explicit DataPathSetup(QString workingFolder);

    QString noteFile() const;
    // The saved note, or "Memo1" when none was saved.
    QString loadNote() const;
    void saveNote(const QString& text) const;

    // The current folder of location "diploma" (empty when no locations are stored).
    static QString currentFolder();

    // Points "diploma" at the folder of choice `index`; saved only when the folder holds "arlista.db".
    // Returns false (nothing saved) otherwise. Throws std::out_of_range for an index outside the list
    // and std::runtime_error when no locations are stored; nothing is changed then.
    static bool choose(int index);

private:
    QString m_workingFolder;
};

} // namespace dv
