#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace dv {

class DataModule;
class Messages;
class View;

// The rules of the master-data maintenance dialog, over the shared views of the data module: the set
// code and its `garnitura` filter, the size-kind and gear lists, the part-group filter of `arlista`,
// "Törés", taking a found part into a module row, and the activation and closing steps.
// Questions go through Messages; nothing here shows a window.
class Maintenance {
public:
    Maintenance(DataModule& dm, Messages& messages);
    ~Maintenance();
    Maintenance(const Maintenance&) = delete;
    Maintenance& operator=(const Maintenance&) = delete;

    // Set code = window type + 100 x hinge-side index + 1000 x material index.
    static int setCode(int windowType, int hingeIndex, int materialIndex);
    static const QStringList& hingeSides();   // "Normál", "Tv-Line", "Rejtett"
    static const QStringList& materials();    // "Műanyag", "Fa", "LM", "E séma", "L séma"
    static const QStringList& sizeKinds();    // index = `Meretkod`, 0..18
    static const QStringList& gears();        // each begins with the two-digit `Getriebe`

    // The size-kind entry shown for a `Meretkod`: its index, -1 (empty) outside 0..18, 0 when the value
    // cannot be read as a number.
    static int sizeKindIndexFor(const QVariant& meretkod);
    // The gear text shown for a `Getriebe`: the entry whose first two characters are the code written
    // with two digits, else the two digits alone.
    static QString gearTextFor(int getriebe);
    // The code a gear text stands for: its first two characters as a number; none when they are not digits.
    static std::optional<int> gearCodeOf(const QString& text);

    // The dialog's set code; while the filter is on, `garnitura` shows exactly the rows of that set.
    int currentSetCode() const { return m_setCode; }
    void setSetCode(int code);                       // re-applies the filter
    void selectSet(int hingeIndex, int materialIndex); // from `Kod` of the current entry
    void setGarnituraFilter(bool on);

    // Activation: every window type listed, `arlista` unfiltered, lists at their first entries, set
    // code from the current entry, `garnitura` unlinked and filtered by the set code.
    void activate();
    // Closing: part-group filter off, `garnitura` filter off, the window-type filter as it was before
    // activation. The profile refresh and the settings apply belong to other subsystems (hooks).
    void close();

    // Part-group filter of `arlista`: while on, exactly the parts whose `Grupp` equals `pg`.
    // Returns the number of visible rows.
    int applyPartGroupFilter(bool on, int pg);
    bool partGroupFilterOn() const { return m_partFilterOn; }
    int partGroup() const { return m_pg; }
    // The `PG` of the group whose alias is `alias` (`rabat`, without case; of a group and its negative
    // twin, the group), 0 when there is none.
    int groupOfAlias(const QString& alias);

    struct BreakResult {
        bool asked = false;     // false: the user said No, nothing happened
        int deleted = 0;
        bool stopped = false;   // a per-row confirmation was refused: the run ended early
    };
    // "Törés": deletes the parts of group `pg` that no profile sheet, module row (BSNR or TSBSNR) or
    // converter row refers to. The filter, the order and the redrawing of `arlista` are as before
    // afterwards, whatever happens.
    BreakResult breakGroup(int pg);

    // "BSNR (OK)" / "TSBSNR (OK)": writes `bsnr` into `field` of the current module row (`Tblmodulkarb`),
    // asking "Felül írja?" first when the field already holds a number. False when nothing was written.
    bool takePart(const QString& field, const QString& bsnr);

    // After a window type was deleted: its first remaining type becomes the current entry's type.
    void afterTypeDeleted();

    // How the parts grid draws the number and name cells of a part of group `grupp`: red text for a
    // negative group, the background RGB(187, 204, 217) for group 44.
    struct PartColour {
        bool redText = false;
        bool marked = false;
    };
    static PartColour partColour(int grupp) { return {grupp < 0, grupp == 44}; }

    // The name of a module row's part in the user's language (settings value "nyelv").
    static QString partNameField(int language);

private:
    DataModule& m_dm;
    Messages& m_messages;
    int m_setCode = 0;
    int m_pg = 0;
    bool m_partFilterOn = false;
    bool m_typeFilterWasOn = false;
    bool m_active = false;
    bool m_setFilterOn = false;

    void showSetRows(bool only);
    void setPartGroupFilter(bool on, int pg); // as applyPartGroupFilter, without counting the rows
};

} // namespace dv
