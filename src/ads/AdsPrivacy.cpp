/*
 * Answers the ads code's privacy questions from the live age gate and the save record, keeping no
 * state of its own.
 */
#include "ads/AdsPrivacy.h"

#include "ads/UIPrivacyController.h"
#include "core/SaveGameController.h"

namespace AdsPrivacy {
AgeRangeType CurrentAgeRange() {
    if (UIPrivacyController* privacy = UIPrivacyController::Instance.Get()) {
        return privacy->AgeRange();
    }
    if (SaveGameController* save = SaveGameController::Instance.Get()) {
        return save->SaveGameData().AgeRangeType;
    }
    return AgeRangeType::None;
}

bool CcpaOptOut() {
    SaveGameController* save = SaveGameController::Instance.Get();
    return save && save->SaveGameData().CCPAComplianceEnabled;
}

// An unknown age (None) passes here, so a caller that must wait for the age gate tests for None
// itself, as CustomBannerFeed::RequestOnce does.
bool CustomBannerAllowed() {
    AgeRangeType range = CurrentAgeRange();
    return range != AgeRangeType::YoungerThanThirteen && range != AgeRangeType::ThirteenToSeventeen &&
           !CcpaOptOut();
}
} // namespace AdsPrivacy
