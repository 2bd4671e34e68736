#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace dv {

class DataModule;

// The profile data sheets as operations over the tables `converter` (reference positions), `profilnev`
// (profiles) and `Profil.db` (one row per profile and position). Every change that touches more than one
// table runs in one transaction, so the invariant "every profile has one sheet row per position" holds
// whether a change succeeds or fails. The current profile is `Profil` of `tarolo`, written through the
// data module's view so that the sheet view linked to it follows.
class ProfileSheets {
public:
    struct Profile {
        int number = 0;
        QString name;
    };
    struct SheetRow {
        int position = 0;
        QString bsnr;
    };
    struct Part {
        QString bsnr; // empty when no part was found
        QString name;
    };
    enum class DeleteResult { Deleted, StartProfileKept, Missing };
    enum class CopyResult { Copied, SameProfile };

    // The profile the windows start on; it is never deleted.
    static constexpr int StartProfile = 1;
    // What a sheet row holds while its profile has no part at that position.
    static QString noPart() { return QStringLiteral("*"); }
    // The name shown for the reference profile of the module rows and of `REHAU`.
    static QString referenceName() { return QStringLiteral("Rehau 730"); }

    explicit ProfileSheets(DataModule& dm);

    // A new reference position numbered last + 1, with a "*" row in every profile's sheet.
    int addPosition();
    // Removes a reference position and its row from every profile's sheet.
    void deletePosition(int position);

    // A new profile whose sheet holds "*" at every reference position; it becomes the current profile.
    // Returns the new profile number.
    int createProfile(const QString& name);
    // Removes a profile with its sheet and makes the start profile current. The start profile itself is
    // kept (the windows and the conversion start on it).
    DeleteResult deleteProfile(int profile);
    // Gives the target the source's part numbers, position by position. The target's sheet gets a row for
    // every source position it lacks. Copying a profile onto itself changes nothing.
    CopyResult copyProfile(int source, int target);

    int currentProfile() const;
    void setCurrentProfile(int profile);

    QList<Profile> profiles() const; // in name order
    QString profileName(int profile) const;
    QList<int> positions() const;    // in position order
    QList<SheetRow> sheet(int profile) const; // in position order
    int positionCount() const;
    int sheetRowCount(int profile) const;

    // The name columns of `arlista` and `converter` for the language setting "nyelv"
    // (0 Hungarian, 1 German, 2 Romanian, 3 Serbian).
    static QString partNameField(int language);
    static QString positionNameField(int language);

    // The part lookup of the sheet window: the first part whose `ARTIKEL` is at or after `article`, with
    // its name in the language's column; none when every article sorts before it.
    Part partAtOrAfterArticle(const QString& article, int language) const;

    // Writes lines, one per line, as UTF-8; false when the file cannot be written.
    static bool saveLines(const QString& path, const QStringList& lines);

private:
    DataModule& m_dm;
};

} // namespace dv
