#pragma once

namespace dv {

// The choices the entry dialog writes when it closes ("pant", "szin", "anyag", "nyitas",
// "eckband", "TS") and from which the main window restores it at start-up.
struct EntryChoices {
    int hinge = 0;
    int colour = 0;
    int material = 0;
    int direction = 0;
    bool eckband = false;
    bool ts = false;
};

// Basic settings the entry reads.
struct EntryBasicSettings {
    bool brelFilter = false; // "Brel filter": the type list offers only the types 86 to 92
    int language = 0;        // "nyelv": 0 Hungarian, 1 German, 2 and 3 Serbian type names
};

// The part of the settings store the entry uses. Implemented over the settings store by the shell.
class EntrySettings {
public:
    virtual ~EntrySettings() = default;

    // May throw when a value is missing or of another kind.
    virtual EntryChoices loadChoices() const = 0;
    // May throw; the dialog ignores failures while writing.
    virtual void saveChoices(const EntryChoices& choices) = 0;
    virtual EntryBasicSettings basicSettings() const = 0;
};

} // namespace dv
