#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace dv {

// Makes the replacement of several files happen all or none, even when the process is killed.
//
// Each file is first staged in full (written, synced) under a name of its own, then every staged file is
// renamed over its target. The journal, a hidden file in the installation's program folder, names the
// staged files and their targets as they are staged, and is marked committed (and synced) before the
// first rename. The process holds a lock on it while it works, so it is never taken for a dead one.
//
// The next opening of the installation by any program (Locations::applyTo) recovers what a killed process
// left: a committed journal is rolled forward (every staged file still there is renamed over its target),
// an uncommitted one is rolled back (its staged files are removed, every target stays as it was).
class ReplaceJournal {
public:
    // `folder` holds the journal (the program folder); `intent` names the operation in the report of a
    // recovery ("restore", "summary repair").
    ReplaceJournal(const QString& folder, const QString& intent);
    ~ReplaceJournal(); // rolls back what was not committed
    ReplaceJournal(const ReplaceJournal&) = delete;
    ReplaceJournal& operator=(const ReplaceJournal&) = delete;

    // Notes a staged file before it is written; false when the journal cannot be written.
    bool add(const QString& staged, const QString& target);

    // Marks the journal committed, renames every staged file over its target (removing a rollback journal
    // of the engine left beside the old file, which must not be played back into the new one), syncs the
    // folders and removes the journal. Returns the targets that could not be replaced; a journal that
    // cannot be committed replaces nothing and returns every target.
    QStringList commit();

    // Removes every staged file and the journal.
    void rollback();

    // Recovers the journals of killed processes in `folder`. Returns one line for the user per journal
    // recovered (empty when there was nothing to do).
    static QStringList recover(const QString& folder);

    // The hidden staging name of a copy meant for `target` (beside it, so the rename stays in one file
    // system).
    static QString stagingPathFor(const QString& target);

private:
    struct Entry {
        QString staged;
        QString target;
    };
    bool ensureOpen();
    bool append(const QByteArray& line);
    void finish();

    QString m_folder;
    QString m_intent;
    QString m_path;
    int m_fd = -1;
    QList<Entry> m_entries;
};

} // namespace dv
