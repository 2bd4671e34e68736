#pragma once

#include <QString>

namespace dv {

// The entry as "&Specifikacija" hands it on to the explosion and the summary window.
struct SpecifiedEntry {
    int type = 0;
    QString typeName;      // the text of the type list
    int hinge = 0;
    int material = 0;
    int colour = 0;
    int direction = 0;
    int setCode = 0;       // type + 100 × hinge + 1000 × material
    int width = 0;
    int height = 0;
    int rab = 0;
    bool rabEnabled = false;
    int quantity = 1;
    bool eckband = false;
    bool ts = false;       // checked and visible
    bool rodLock3 = false;
    bool rodLock15 = false;
    int gearFlags = 5;     // 5, 6, 9 or 10

    // Captions of the chosen items, which describe the window; the hinge-side kind and the
    // direction describe it only while their group is enabled.
    QString hingeCaption;
    bool hingeEnabled = true;
    QString materialCaption;
    QString directionCaption;
    bool directionEnabled = true;
    QString colourCaption;

    // Marks for the summary window.
    bool descriptionAvailable = true;
    bool conversionDue = true;
    bool logDue = true;
    bool converted = false;
};

} // namespace dv
