/*
 * Holds the conversion window's state across openings. open records the summary and material,
 * moves the current profile when the material changes and stores the activation profile. choose
 * and cancel write the current profile straight to the sheets, and apply converts with whatever
 * profile is current at that moment.
 */
#include "profiles/conversionsession.h"

#include "common/appcontext.h"
#include "data/datamodule.h"

namespace dv {

ConversionSession::ConversionSession(DataModule& dm) : m_dm(dm) {}

QList<ProfileSheets::Profile> ConversionSession::open(ProfileConversion::Summary which, int material)
{
    m_summary = which;
    m_material = material;
    m_changedInBox = false;
    ProfileSheets sheets(m_dm);
    // A first open with material 0 matches the initial previous material, so nothing moves; when
    // no profile suits the new material, the current one stays.
    if (material != m_previousMaterial) {
        for (const ProfileSheets::Profile& p : sheets.profiles()) { // name order
            if (ProfileConversion::offered(p.number, material)) {
                sheets.setCurrentProfile(p.number);
                break;
            }
        }
    }
    m_previousMaterial = material;
    // This is read after any move, so cancel returns to the profile the material rule picked, not
    // to the one current before opening.
    m_activationProfile = sheets.currentProfile();
    return offeredProfiles();
}

QList<ProfileSheets::Profile> ConversionSession::offeredProfiles() const
{
    QList<ProfileSheets::Profile> out;
    for (const ProfileSheets::Profile& p : ProfileSheets(m_dm).profiles())
        if (ProfileConversion::offered(p.number, m_material))
            out.append(p);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    return out;
}

int ConversionSession::currentProfile() const
{
    return ProfileSheets(m_dm).currentProfile();
}

void ConversionSession::choose(int profile)
{
    m_changedInBox = true;
    ProfileSheets(m_dm).setCurrentProfile(profile);
}

void ConversionSession::cancel()
{
    ProfileSheets(m_dm).setCurrentProfile(m_activationProfile);
    m_changedInBox = false;
}

ProfileConversion::Result ConversionSession::apply(AppContext& ctx, const ProfileConversion::Options& options)
{
    const ProfileConversion::Result r = ProfileConversion::convertSummary(ctx, m_summary, currentProfile(), options);
    m_changedInBox = false;
    return r;
}

} // namespace dv
