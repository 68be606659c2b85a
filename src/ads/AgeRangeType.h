#pragma once
// The player's age range, asked once by the age gate and kept in the save record. It
// decides how ads are requested and what the young are not shown. UIPrivacyController
// owns it and re-exports it as UIPrivacyController::AgeRangeType; it lives in its own
// header so the save record can hold it without pulling in the screen.
enum class AgeRangeType : int {
    None = 0, // no birth date given yet
    YoungerThanThirteen = 1,
    ThirteenToSeventeen = 2,
    EighteenAndOlder = 3,
};
