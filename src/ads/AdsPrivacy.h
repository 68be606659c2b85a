#pragma once
// The player's privacy facts as the ads code reads them: the age range the age gate keeps,
// and the CCPA opt-out. One place, so every ads path asks the same source.
#include "ads/AgeRangeType.h"

namespace AdsPrivacy {
// The age gate's range; without an age gate in the scene, the one stored in the save.
AgeRangeType CurrentAgeRange();
bool CcpaOptOut();
// Minors and opted-out players get no custom banner and send the ad server nothing.
bool CustomBannerAllowed();
} // namespace AdsPrivacy
