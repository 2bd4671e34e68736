#pragma once

#include "tools/bezar/processtable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace dv {

class SettingsStore;

// bezar's work: ends the running main programs and chooses the notification texts by the settings
// `nyelv` (language index) and `verzio` (edition; written as 0 when missing).
class UpdateCloser {
public:
    struct Balloon {
        QString title; // at most 63 characters
        QString text;  // at most 255 characters
        bool operator==(const Balloon&) const = default;
    };
    struct Outcome {
        bool found = false;
        // the distinct notifications in the order met: one per edition found running (every copy of a
        // program ends with its first entry), or one when none was found
        QList<Balloon> balloons;
    };

    // The three edition file names and the Linux executable name.
    static const QStringList& mainProgramNames();
    // The edition name that `processName` stands for (case-insensitive), empty when none; the Linux
    // executable "daverev" stands for the Hungarian edition "Daverev.exe".
    static QString editionOf(const QString& processName);

    // Texts after finding `edition` running; `current` is what an earlier match left.
    static Balloon foundTexts(const QString& edition, int nyelv, const Balloon& current);
    // Texts when no main program runs.
    static Balloon idleTexts(int verzio, int nyelv);

    // Reads the settings (a missing `nyelv` throws SettingsError before anything is terminated), walks
    // the snapshot and terminates each main program it meets through `terminate` (given the process's
    // own name, once per name).
    static Outcome run(SettingsStore& settings, const QList<ProcessTable::Entry>& processes,
                       const std::function<void(const QString&)>& terminate);
};

} // namespace dv
