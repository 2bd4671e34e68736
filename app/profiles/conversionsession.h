#pragma once

#include "profiles/profileconversion.h"
#include "profiles/profilesheets.h"

#include <QList>

namespace dv {

class DataModule;
struct AppContext;

// The state of the profile conversion window over the program's run: the material seen at the previous
// opening (a change of material moves the current profile to the first one the material rule offers),
// the profile at activation (for cancel) and which summary is being converted.
class ConversionSession {
public:
    explicit ConversionSession(DataModule& dm);

    // Opening for a summary and the entry's material index. Returns the offered profiles by number.
    QList<ProfileSheets::Profile> open(ProfileConversion::Summary which, int material);
    QList<ProfileSheets::Profile> offeredProfiles() const;

    int activationProfile() const { return m_activationProfile; }
    int currentProfile() const;
    ProfileConversion::Summary summary() const { return m_summary; }
    int previousMaterial() const { return m_previousMaterial; }
    bool changedInBox() const { return m_changedInBox; }

    // A profile chosen in the box becomes current at once (the sheet view follows).
    void choose(int profile);
    // "&Odustaje": the profile of the activation comes back.
    void cancel();
    // "&Váltás": converts the summary to the current profile (ProfileConversion::convertSummary).
    ProfileConversion::Result apply(AppContext& ctx, const ProfileConversion::Options& options = {});

private:
    DataModule& m_dm;
    ProfileConversion::Summary m_summary = ProfileConversion::Summary::Partial;
    int m_material = 0;
    int m_previousMaterial = 0;
    int m_activationProfile = 0;
    bool m_changedInBox = false;
};

} // namespace dv
