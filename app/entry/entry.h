#pragma once

#include "entry/entryactions.h"
#include "entry/entrycatalog.h"
#include "entry/entrysettings.h"
#include "entry/entrystate.h"
#include "entry/specifiedentry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace dv {

class EntryRecord;

// A type the type list offers: its code and the name in the chosen language.
struct TypeChoice {
    int code = 0;
    QString name;
};

// The window entry: the state of the entry dialog and its event handlers, which run the entry
// rules in the order the dialog runs them. The dialog forwards each user action to one handler
// and then shows state(); messages() collects what the user is to be told.
//
// A rule that changes a choice acts like the user's click on it, at once and inside the running
// handler. A nested rule pass that would start from a choice state already being handled further
// up, or beyond a fixed depth, is not started: rules whose conditions contradict each other would
// otherwise call each other without end.
class Entry : private EntryActions {
public:
    enum class Sender { Width, Height, Rab, TypeList };

    Entry(const EntryCatalog& catalog, EntryRecord& record);

    // Modes kept by the main window and the basic settings.
    void setSerbianCaptions(bool serbian);
    void setBasicSettings(const EntryBasicSettings& settings);
    // Start-up: sets the four groups, the options and the Eckband memory without running handlers.
    void restoreChoices(const EntryChoices& choices);
    // What the dialog writes to the settings when it closes.
    EntryChoices choicesToStore() const;
    // Folder of the type pictures; the picture is shown only when its file exists there.
    void setIconFolder(const QString& folder);

    // Handlers of user actions. A click on a control that is disabled or hidden, or on an item
    // that does not exist, changes nothing and returns false.
    void activate();                       // dialog activated (the full rule pass)
    bool clickHinge(int index);
    bool clickMaterial(int index);
    bool clickDirection(int index);
    bool clickColour(int index);
    bool clickRodLock3(bool checked);
    bool clickRodLock15(bool checked);
    bool clickTs(bool checked);
    bool clickEckband(bool checked);       // no handler of its own; leaving the option stores it
    bool clickType(int code);              // a click in the type list
    bool editText(Sender field, const QString& text); // a change of a size field
    void editQuantity(const QString& text);
    void leaveTypeList();
    void leaveMaterial();
    void leaveHinge();
    void leaveEckband();
    // "&Specifikacija": sets `KR`, stores the record and returns the entry for the explosion;
    // empty when the button is disabled or the quantity is not an integer (the button then stays
    // disabled).
    std::optional<SpecifiedEntry> specify();
    // The summary window opened by "&Specifikacija" has closed.
    void summaryClosed();

    const EntryState& state() const { return m_s; }
    const std::optional<TypeRow>& typeRow() const { return m_row; }
    // The types the type list offers now, in the catalog's order.
    QList<TypeChoice> offeredTypes() const;
    // The text the type list shows for the current type (empty when not offered).
    QString typeText() const;

    QStringList messages() const { return m_messages; }
    QStringList takeMessages();
    // Edit whose text the last handler reset and selected ("Eszelesseg", ...); cleared when taken.
    QString takeSelectAll();
    // Control the last handler moved the focus to ("DBLCtipus"); cleared when taken.
    QString takeFocus();

private:
    // EntryActions: changes made by rules, with the handler of the user's click.
    void chooseHinge(int index) override;
    void chooseMaterial(int index) override;
    void chooseDirection(int index) override;
    void chooseColour(int index) override;
    void setRodLock3(bool checked) override;
    void setRodLock15(bool checked) override;
    void setTs(bool checked) override;
    void setEckband(bool checked) override;
    void inform(const QString& message) override;

    void readType();
    void fullPass();
    void clickPass();
    void changeEvent(Sender sender);
    void rodLockClicked(int tag);
    void typePicture();
    void entryCheck();
    bool enterNested();

    struct ChoiceKey {
        int type;
        int hinge;
        int material;
        int direction;
        bool operator==(const ChoiceKey&) const = default;
    };
    ChoiceKey choiceKey() const;

    const EntryCatalog& m_catalog;
    EntryRecord& m_record;
    EntryState m_s;
    std::optional<TypeRow> m_row;
    QString m_iconFolder;
    QStringList m_messages;
    QString m_selectAll;
    QString m_focus;
    QList<ChoiceKey> m_passes; // choice states of the full passes now running, outermost first
    int m_depth = 0;           // nested handlers now running
};

} // namespace dv
