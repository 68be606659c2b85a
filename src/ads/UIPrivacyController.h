#pragma once
// The age gate: on the first launch the privacy screen asks the player's birth date and
// stores an age range, which shapes every ad request, withdraws the custom banner and
// cross-promotion from the young and hides the objects marked ObjectDisabledOnUnderAge.
// The same screen carries the personal-data switch (off = a CCPA opt-out) and a link to
// the privacy policy.
//
// The screen exists twice, laid out for portrait and for landscape; the screen
// controller's device orientation picks the one shown. Registration: the first
// controller sets Instance; every copy lives on and does its creation work.
//
// Before the first frame the gate either shows itself (no range stored) or sets the
// scene up (ads for the range, the options' stored volumes, the first music track) and
// opens the first screen. Debug and QA builds use the debug age range instead of the
// stored one, so developers are never asked.
#include "ads/AgeRangeType.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <functional>
#include <optional>
#include <string>

class UIPrivacyController : public Component {
public:
    using AgeRangeType = ::AgeRangeType;
    enum class MonthType {
        January = 1,
        February = 2,
        March = 3,
        April = 4,
        May = 5,
        June = 6,
        July = 7,
        August = 8,
        September = 9,
        October = 10,
        November = 11,
        December = 12,
    };

    // A calendar date, for today's date and the birth date.
    struct Date {
        int Year = 1970;
        int Month = 1; // 1..12
        int Day = 1;
        auto operator<=>(const Date&) const = default;
    };

    // One layout's controls (editor-set).
    struct Layout {
        Ref<SceneObject> Container;
        Ref<Text> ProductNameText;
        Ref<Text> MonthText;
        Ref<Dropdown> MonthDropdown;
        Ref<InputField> DayInputField;
        Ref<InputField> YearInputField;
        Ref<Toggle> PersonalDataToggle;
        Ref<Button> SubmitButton;
    };

    static constexpr const char* MonthCaption = "Month";
    static constexpr const char* PickedMonthColor = "1F2428";

    static inline Ref<UIPrivacyController> Instance;

    // --- editor-set values ---
    void SetLayouts(Layout portrait, Layout landscape);
    void SetPrivacyPolicyURL(std::string url) { _privacyPolicyURL = std::move(url); }
    AgeRangeType DebugAgeRangeType() const { return _debugAgeRangeType; }
    void SetDebugAgeRangeType(AgeRangeType range) { _debugAgeRangeType = range; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    AgeRangeType AgeRange() const { return _ageRangeType; }

    // Bound to the screen's controls.
    void MonthTextOnValidate();
    void DayTextOnValidate();
    void YearTextOnValidate();
    void SwitchCCPACompliance();
    void SubmitPrivacy();
    void TessikPrivacyPolicyURL();

    // For the rest of the game.
    void DisplayPrivacy();
    void HidePrivacy();
    void SetupScene();

    // The rules, for the screen and its tests.
    // Only the calendar years count: a birthday still to come this year does not matter.
    static AgeRangeType AgeRangeFor(const Date& birth, const Date& today);
    // Divisible by 4 and not 1900; no other century rule.
    static bool IsLeapYear(int year);
    static bool IsDayValid(int month, const std::string& dayText, const std::string& yearText);
    // Parses "Y-M-D" into a real calendar date, not after today; otherwise nothing.
    static std::optional<Date> ParseBirthDate(const std::string& text, const Date& today);

    // Today's date from the system clock (tests fix it).
    static Date Today();
    static void SetTodayForTests(std::optional<Date> today) { _todayForTests = today; }

    // The layout shown for the screen controller's orientation.
    const Layout& ShownLayout() const;
    bool SubmitAllowed() const;

private:
    void SetupPrivacy();
    void OpenFirstScreen();
    void CheckSubmit(int month, const std::string& dayText, const std::string& yearText);
    void SetBothDays(const std::string& text);
    void SetBothYears(const std::string& text);
    int ShownMonthIndex() const;
    std::string ShownCaption() const;
    std::string ShownDay() const;
    std::string ShownYear() const;
    void BindControls(Layout& layout);

    AgeRangeType _ageRangeType = AgeRangeType::None;
    Layout _portrait;
    Layout _landscape;
    AgeRangeType _debugAgeRangeType = AgeRangeType::EighteenAndOlder;
    std::string _privacyPolicyURL;
    bool _registered = false;

    static inline std::optional<Date> _todayForTests;
};

// Placed on any scene object that players under thirteen must not see.
class ObjectDisabledOnUnderAge : public Component {
public:
    void Start() override { DisabledOnUnderAge(); }
    void OnEnable() override;
    void OnDisable() override;
    // Active exactly when the age range is not YoungerThanThirteen.
    void DisabledOnUnderAge();
};
