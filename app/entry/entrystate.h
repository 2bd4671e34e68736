#pragma once

#include <QString>
#include <QStringList>

namespace dv {

// Plain state of the entry dialog's controls. Member names are the controls' object names, so the
// rules read like the dialog they describe. The rules write this state; the dialog only shows it.

struct ControlState {
    bool enabled = true;
    bool visible = true;
};

struct LabelState : ControlState {
    QString caption;
};

struct CheckState : ControlState {
    QString caption;
    bool checked = false;
};

struct EditState : ControlState {
    QString text;
    bool readOnly = false;
};

struct GroupState : ControlState {
    QString caption;
    QStringList items;
    int index = 0; // the chosen item; -1 when none

    QString chosenCaption() const { return index >= 0 && index < items.size() ? items.at(index) : QString(); }
};

struct EntryState {
    // Values kept by the main window and the basic settings.
    bool serbian = false;     // caption mode
    bool brelFilter = false;  // "Brel filter"
    int language = 0;         // "nyelv": which name column the type list shows
    int rememberedHinge = 0;  // the hinge-side index remembered at every activation

    int type = 0; // current type, read from `tarolo`.`Kod`

    LabelState LbTipus;
    GroupState rgptip;    // hinge-side kind
    GroupState rgpanyag;  // material, or scheme for the scheme types
    GroupState rgpnyitas; // opening direction
    GroupState rgpszin;   // colour
    CheckState cb;        // rod lock 3 (tag 1)
    CheckState cbr;       // 15 mm rod lock (tag 2)
    CheckState Cbts;      // running rail / cover cap
    CheckState Checkeckband;

    LabelState Lbszelesseg;
    EditState Eszelesseg;
    LabelState Lbmagassag;
    EditState Emagassag;
    LabelState LRb;
    EditState Erab;
    LabelState Lmerethat;
    LabelState LbSzmin;
    LabelState lbSzmax;
    LabelState LbMmin;
    LabelState LbMmax;
    LabelState Rabmhat;
    LabelState lfok;
    EditState Efok;
    LabelState Lfok2;
    LabelState Ldarab;
    EditState Emennyiseg;

    ControlState Btnkivalaszt; // "&Specifikacija"
    ControlState Image1;       // the type picture
    QString picture;           // file name of the type picture in the icon folder

    // Dialog values.
    int width = 0;
    int height = 0;
    int lowestHeight = 0;
    int minWidth = 0;
    int maxWidth = 0;
    int minHeight = 0;
    int maxHeight = 0;
    int rabLower = 500;
    int rabUpper = 2381; // inclusive
    int angle = 0;       // type 70: the angle shown in `Efok`, whole degrees
    bool eckbandMemory = false;
    bool rodLock3Offered = false;
    bool rodLock15Offered = false;
};

} // namespace dv
