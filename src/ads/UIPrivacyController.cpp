/*
 * Asks the player's birth date once, sorts the player into an age range and starts the ads, feeds
 * and music that wait for that answer. Awake reads the stored range; Start then either opens the
 * gate, when there is none, or goes straight to SetupScene and the first screen. While the gate is
 * open, the field listeners correct the input and pass it to CheckSubmit, which switches the
 * submit buttons. SubmitPrivacy reads the fields again, stores the range and runs the same scene
 * setup. The portrait and landscape layouts share one state: reads come from the shown layout,
 * while corrected values go to both.
 */
#include "ads/UIPrivacyController.h"

#include "ads/AdController.h"
#include "ads/UIMarketingController.h"
#include "audio/AudioController.h"
#include "core/GameController.h"
#include "core/SaveGameController.h"
#include "diagnostics/Debug.h"
#include "platform/device/Application.h"
#include "platform/device/Platform.h"
#include "ui/UIController.h"
#include "ui/UIScreens.h"
#include "util/ColorExtension.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <vector>

namespace {
// Every active marked object, in the order they became active.
std::vector<ObjectDisabledOnUnderAge*>& ActiveMarkedObjects() {
    // A function-local static is built on first use, so the list exists however early the first
    // marked object is enabled.
    static std::vector<ObjectDisabledOnUnderAge*> list;
    return list;
}

// The whole text as a decimal integer (no sign, no blanks), else nothing.
std::optional<int> ParseInt(const std::string& text) {
    // Nine digits at most keep the value within int: 999999999 still fits.
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so "12a" yields 12 with the end short
    // of the text; comparing the end refuses it.
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// "07" becomes "7", while "0" and "00" become empty, so callers must be ready for an empty result.
std::string WithoutLeadingZeros(const std::string& text) {
    std::size_t first = text.find_first_not_of('0');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Month counts from 1. The clamp keeps the table index within 0 to 11 for any month.
int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) {
        return UIPrivacyController::IsLeapYear(year) ? 29 : 28;
    }
    return days[std::clamp(month, 1, 12) - 1];
}

void SetFieldText(const Ref<InputField>& field, const std::string& text) {
    if (InputField* f = field.Get()) {
        f->SetText(text);
    }
}
} // namespace

// Binding adds listeners to the controls of both layouts, so calling this again with the same
// controls would make each handler run more than once per event.
void UIPrivacyController::SetLayouts(Layout portrait, Layout landscape) {
    _portrait = std::move(portrait);
    _landscape = std::move(landscape);
    BindControls(_portrait);
    BindControls(_landscape);
}

void UIPrivacyController::BindControls(Layout& layout) {
    // The listeners capture this Ref and test it before use, because a control may raise an event
    // when the controller is gone.
    Ref<UIPrivacyController> self(this);
    if (Dropdown* d = layout.MonthDropdown.Get()) {
        d->OnItemChosen.AddListener([self](int) {
            if (self) {
                self->MonthTextOnValidate();
            }
        });
    }
    if (InputField* f = layout.DayInputField.Get()) {
        // Day and month numbers are digits only; a day has at most two.
        f->Content = InputField::ContentType::Pin;
        f->CharacterLimit = 2;
        // The correction waits for the end of editing; on every keystroke it would turn a typed 1
        // into 01 before the player could add the second digit of 12.
        f->OnEndEdit.AddListener([self](const std::string&) {
            if (self) {
                self->DayTextOnValidate();
            }
        });
    }
    if (InputField* f = layout.YearInputField.Get()) {
        f->Content = InputField::ContentType::Pin;
        f->CharacterLimit = 4;
        f->OnEndEdit.AddListener([self](const std::string&) {
            if (self) {
                self->YearTextOnValidate();
            }
        });
    }
    if (Toggle* t = layout.PersonalDataToggle.Get()) {
        t->OnValueChanged.AddListener([self](bool) {
            if (self) {
                self->SwitchCCPACompliance();
            }
        });
    }
    if (Button* b = layout.SubmitButton.Get()) {
        b->OnClick.AddListener([self] {
            if (self) {
                self->SubmitPrivacy();
            }
        });
    }
}

void UIPrivacyController::Awake() {
    if (!Instance) {
        Instance = Ref<UIPrivacyController>(this);
        // Remembers that this copy set Instance, so that OnDestroy of another copy leaves the
        // registration alone.
        _registered = true;
    }
    // Both layouts start hidden with the month caption in place; CheckSubmit takes that caption to
    // mean that no month has been picked.
    for (Layout* layout : {&_portrait, &_landscape}) {
        if (SceneObject* c = layout->Container.Get()) {
            c->SetActive(false);
        }
        if (Text* month = layout->MonthText.Get()) {
            month->SetText(MonthCaption);
        }
    }
    if (AudioController* audio = AudioController::Instance()) {
        audio->StopAudio(); // silence until the scene is set up
    }
    if (SaveGameController* save = SaveGameController::Instance.Get()) {
        _ageRangeType = save->SaveGameData().AgeRangeType;
    }
    // A stored value outside the table reads as no answer: the gate asks again.
    if (static_cast<int>(_ageRangeType) < static_cast<int>(AgeRangeType::None) ||
        static_cast<int>(_ageRangeType) > static_cast<int>(AgeRangeType::EighteenAndOlder)) {
        _ageRangeType = AgeRangeType::None;
    }
    GameController* game = GameController::Instance.Get();
    // Outside a publish build the debug range replaces the stored one. This comes after the load
    // and the range check, so it has the last word; a debug range of None opens the gate on every
    // start.
    if (game && game->Build() != GameController::BuildType::PublishBuild) {
        _ageRangeType = _debugAgeRangeType;
    }
}

void UIPrivacyController::OnDestroy() {
    if (_registered && Instance.Get() == this) {
        Instance.Reset();
    }
}

void UIPrivacyController::Start() {
    if (AudioController* audio = AudioController::Instance()) {
        // Repeated from Awake to silence whatever began to play between the two calls.
        audio->StopAudio();
    }
    DisplayPrivacy();
}

// Portrait is the fallback when there is no UIController.
const UIPrivacyController::Layout& UIPrivacyController::ShownLayout() const {
    UIController* ui = UIController::Instance.Get();
    bool landscape = ui && ui->DeviceOrientation() == UIController::DeviceOrientationType::Landscape;
    return landscape ? _landscape : _portrait;
}

void UIPrivacyController::DisplayPrivacy() {
    if (_ageRangeType == AgeRangeType::None) {
        if (SceneObject* c = ShownLayout().Container.Get()) {
            c->SetActive(true);
        }
        if (UIController* ui = UIController::Instance.Get()) {
            // Pushed here and popped in HidePrivacy; the two calls must stay paired.
            ui->PushUI(UIController::UIType::Privacy);
        }
        SetupPrivacy();
        return;
    }
    SetupScene();
    OpenFirstScreen();
}

void UIPrivacyController::OpenFirstScreen() {
    UIController* ui = UIController::Instance.Get();
    if (!ui) {
        return;
    }
    if (ui->FirstUI() == UIController::FirstUIType::Game) {
        ui->DisplayUIGame();
    } else {
        ui->DisplayUIMainMenu();
    }
}

void UIPrivacyController::SetupPrivacy() {
    // Until SubmitPrivacy succeeds the range stays None, so nothing that depends on an answer
    // starts.
    _ageRangeType = AgeRangeType::None;
    const Layout& shown = ShownLayout();
    if (Text* name = shown.ProductNameText.Get()) {
        name->SetText(Application::ProductName());
    }
    if (Button* submit = shown.SubmitButton.Get()) {
        submit->SetInteractable(false);
    }
    if (Toggle* toggle = shown.PersonalDataToggle.Get()) {
        // The toggle being on corresponds to CCPAComplianceEnabled being false, the inverse that
        // SwitchCCPACompliance keeps; both are set here so that they start in agreement.
        toggle->SetIsOn(true, false);
    }
    if (SaveGameController* save = SaveGameController::Instance.Get()) {
        save->SaveGameData().CCPAComplianceEnabled = false; // stored with the submit
    }
}

// Needs _ageRangeType settled beforehand: both callers, DisplayPrivacy and SubmitPrivacy, come
// here only with a range other than None.
void UIPrivacyController::SetupScene() {
    if (_ageRangeType == AgeRangeType::YoungerThanThirteen) {
        // A copy: an object switched off leaves the list.
        std::vector<ObjectDisabledOnUnderAge*> marked = ActiveMarkedObjects();
        for (ObjectDisabledOnUnderAge* o : marked) {
            o->DisabledOnUnderAge();
        }
    }
    if (_ageRangeType != AgeRangeType::None) {
        if (AdController* ads = AdController::Instance.Get()) {
            ads->SetupAdmob();
            ads->CustomBannerPrivacyCheck();
            // The custom banner feed goes out only now that the age range is known.
            ads->RequestCustomBannerFeed();
        }
        // So does the cross-promotion list (never for children: they never see the button).
        if (UIMarketingController* marketing = UIMarketingController::Instance.Get()) {
            marketing->SetupCrossPromotionGameData();
        }
    }
    // The stored switches and volumes apply before the first sound; the playlist starts
    // at the configured first track.
    if (UIController* ui = UIController::Instance.Get()) {
        if (UIOptions* options = ui->UIOptions()) {
            options->UpdateGameUI();
        }
    }
    if (AudioController* audio = AudioController::Instance()) {
        audio->StopAllBackgroundMusic();
        audio->PlayBackgroundMusic(audio->FirstBackgroundMusicToPlay());
    }
}

void UIPrivacyController::HidePrivacy() {
    if (UIController* ui = UIController::Instance.Get()) {
        ui->PopUI();
    }
    // Both containers are switched off, so turning the device between opening and submitting
    // leaves neither on screen.
    for (Layout* layout : {&_portrait, &_landscape}) {
        if (SceneObject* c = layout->Container.Get()) {
            c->SetActive(false);
        }
    }
}

// Counts from 0, so callers add 1 where a calendar month is needed. A missing dropdown reads as 0,
// January.
int UIPrivacyController::ShownMonthIndex() const {
    const Dropdown* d = ShownLayout().MonthDropdown.Get();
    return d ? d->Value() : 0;
}

// A missing text reads as the caption, which means no month picked and keeps submitting blocked.
std::string UIPrivacyController::ShownCaption() const {
    const Text* t = ShownLayout().MonthText.Get();
    return t ? t->GetText() : std::string(MonthCaption);
}

std::string UIPrivacyController::ShownDay() const {
    const InputField* f = ShownLayout().DayInputField.Get();
    return f ? f->GetText() : std::string();
}

std::string UIPrivacyController::ShownYear() const {
    const InputField* f = ShownLayout().YearInputField.Get();
    return f ? f->GetText() : std::string();
}

void UIPrivacyController::SetBothDays(const std::string& text) {
    SetFieldText(_portrait.DayInputField, text);
    SetFieldText(_landscape.DayInputField, text);
}

void UIPrivacyController::SetBothYears(const std::string& text) {
    SetFieldText(_portrait.YearInputField, text);
    SetFieldText(_landscape.YearInputField, text);
}

// The day is not rewritten when the month changes: with 31 entered, picking April makes IsDayValid
// fail and switches the submit buttons off until the day is edited.
void UIPrivacyController::MonthTextOnValidate() {
    const Color picked = ColorExtension::HexToColor(PickedMonthColor);
    for (Layout* layout : {&_portrait, &_landscape}) {
        if (Text* t = layout->MonthText.Get()) {
            t->SetColor(picked);
        }
    }
    CheckSubmit(ShownMonthIndex() + 1, ShownDay(), ShownYear());
}

// Normalises the day, then limits it to the month. "7" becomes "07"; "0" or an empty field becomes
// "0", reads as 0 and ends as "1"; "31" with April picked ends as "30".
void UIPrivacyController::DayTextOnValidate() {
    std::string day = WithoutLeadingZeros(ShownDay());
    if (day.empty()) {
        day.push_back('0'); // (an assignment of a literal here trips a GCC 12 false warning)
    } else if (day.size() == 1 && day[0] >= '1' && day[0] <= '9') {
        day.insert(day.begin(), '0'); // 7 becomes 07
    }
    SetFieldText(ShownLayout().DayInputField, day);
    if (std::optional<int> d = ParseInt(day)) {
        const int monthIndex = ShownMonthIndex();
        int clamped = *d;
        if (*d <= 0) {
            clamped = 1;
        } else if (*d <= 28) {
            clamped = *d;
        } else if (monthIndex == 1) {
            // An empty or unreadable year counts as a common year, so 29 February becomes 28 until
            // a leap year has been entered.
            std::optional<int> year = ParseInt(ShownYear());
            // Month indexes from 0: 3, 5, 8 and 10 are April, June, September and November.
            clamped = year && IsLeapYear(*year) ? 29 : 28;
        } else if (monthIndex == 3 || monthIndex == 5 || monthIndex == 8 || monthIndex == 10) {
            clamped = std::min(*d, 30);
        } else {
            clamped = std::min(*d, 31);
        }
        if (clamped != *d) {
            day = std::to_string(clamped);
            SetBothDays(day);
        }
    }
    CheckSubmit(ShownMonthIndex() + 1, day, ShownYear());
}

// An empty year stays empty and CheckSubmit refuses it. A readable one is pulled into 1900 up to
// this year, so "85" becomes "1900".
void UIPrivacyController::YearTextOnValidate() {
    std::string year = WithoutLeadingZeros(ShownYear());
    SetFieldText(ShownLayout().YearInputField, year);
    if (std::optional<int> y = ParseInt(year)) {
        const int thisYear = Today().Year;
        // std::clamp requires the lower bound not to exceed the upper; the inner max keeps that
        // true even if the device clock reports a year before 1900.
        int clamped = std::clamp(*y, 1900, std::max(1900, thisYear));
        if (clamped != *y) {
            year = std::to_string(clamped);
            SetBothYears(year);
        }
    }
    CheckSubmit(ShownMonthIndex() + 1, ShownDay(), year);
}

// Exact for 1900 to 2099: 2000 is a leap year, and 1900 is the only year in that span that divides
// by 4 without being one.
bool UIPrivacyController::IsLeapYear(int year) {
    return year % 4 == 0 && year != 1900;
}

// A first, loose check with month counted from 1. With no year, or one below 1900, even 31
// February passes; ParseBirthDate makes the strict decision afterwards.
bool UIPrivacyController::IsDayValid(int month, const std::string& dayText, const std::string& yearText) {
    std::optional<int> d = ParseInt(dayText);
    if (!d || *d < 1 || *d > 31) {
        return false;
    }
    if ((month == 4 || month == 6 || month == 9 || month == 11) && *d > 30) {
        return false;
    }
    std::optional<int> year = ParseInt(yearText);
    if (!year || *year < 1900) {
        return true;
    }
    if (month == 2) {
        return IsLeapYear(*year) ? *d < 30 : *d <= 28;
    }
    return true;
}

// Expects year-month-day, as CheckSubmit and SubmitPrivacy build it.
std::optional<UIPrivacyController::Date> UIPrivacyController::ParseBirthDate(const std::string& text,
                                                                             const Date& today) {
    std::size_t first = text.find('-');
    std::size_t second = first == std::string::npos ? first : text.find('-', first + 1);
    if (second == std::string::npos) {
        return std::nullopt;
    }
    std::optional<int> y = ParseInt(text.substr(0, first));
    std::optional<int> m = ParseInt(text.substr(first + 1, second - first - 1));
    std::optional<int> d = ParseInt(WithoutLeadingZeros(text.substr(second + 1)));
    // The order matters: each optional is tested before it is read, and the month is known to be 1
    // to 12 before DaysInMonth is asked.
    if (!y || !m || !d || *y < 1900 || *m < 1 || *m > 12 || *d < 1 || *d > DaysInMonth(*y, *m)) {
        return std::nullopt;
    }
    Date birth{*y, *m, *d};
    // A birth date equal to today passes and gives an age of 0.
    if (today < birth) {
        return std::nullopt; // not born yet
    }
    return birth;
}

// Born 15 June 2012 and asked on 14 June 2025: 13 minus 1 gives 12, YoungerThanThirteen. One day
// later nothing is subtracted and 13 gives ThirteenToSeventeen.
UIPrivacyController::AgeRangeType UIPrivacyController::AgeRangeFor(const Date& birth, const Date& today) {
    // Whole years of age: a birthday still to come this year does not count yet, so a
    // twelve-year-old is never placed among teenagers.
    int years = today.Year - birth.Year;
    if (today.Month < birth.Month || (today.Month == birth.Month && today.Day < birth.Day)) {
        years -= 1;
    }
    if (years <= 12) {
        return AgeRangeType::YoungerThanThirteen;
    }
    if (years <= 17) {
        return AgeRangeType::ThirteenToSeventeen;
    }
    return AgeRangeType::EighteenAndOlder;
}

void UIPrivacyController::CheckSubmit(int month, const std::string& dayText, const std::string& yearText) {
    bool allowed = ShownCaption() != MonthCaption && !dayText.empty() && !yearText.empty() &&
                   IsDayValid(month, dayText, yearText);
    // Only a real date that has already happened can be sent: the day rule above lets a
    // short or unfinished year through.
    if (allowed) {
        allowed = ParseBirthDate(yearText + "-" + std::to_string(month) + "-" + dayText, Today()).has_value();
    }
    // Both buttons get the same state, so turning the device doesn't change whether the date can
    // be sent.
    for (Layout* layout : {&_portrait, &_landscape}) {
        if (Button* b = layout->SubmitButton.Get()) {
            b->SetInteractable(allowed);
        }
    }
}

bool UIPrivacyController::SubmitAllowed() const {
    const Button* b = ShownLayout().SubmitButton.Get();
    return b && b->IsInteractable();
}

// Changes the save data in memory only; it reaches storage with the SaveGame call in
// SubmitPrivacy.
void UIPrivacyController::SwitchCCPACompliance() {
    const Toggle* t = ShownLayout().PersonalDataToggle.Get();
    if (SaveGameController* save = SaveGameController::Instance.Get(); save && t) {
        save->SaveGameData().CCPAComplianceEnabled = !t->IsOn();
    }
}

void UIPrivacyController::SubmitPrivacy() {
    const int month = ShownMonthIndex() + 1;
    const std::string day = ShownDay();
    const std::string year = ShownYear();
    const Date today = Today();
    // Checked again from the fields themselves, not from the button state, since the fields or the
    // day may have changed since the last CheckSubmit.
    std::optional<Date> birth = ParseBirthDate(year + "-" + std::to_string(month) + "-" + day, today);
    if (!birth || ShownCaption() == MonthCaption) {
        Debug::LogWarning("UIPrivacyController - the birth date is not a valid date; nothing is stored");
        return;
    }
    _ageRangeType = AgeRangeFor(*birth, today);
    if (SaveGameController* save = SaveGameController::Instance.Get()) {
        save->SaveGameData().AgeRangeType = _ageRangeType;
        save->SaveGame(); // also stores the personal-data choice
    }
    // The range is set and saved before this call because SetupScene branches on it. The gate is
    // popped before the first screen opens, so that PopUI removes the gate and not the new screen.
    SetupScene();
    HidePrivacy();
    OpenFirstScreen();
}

void UIPrivacyController::TessikPrivacyPolicyURL() {
    if (_privacyPolicyURL.empty()) {
        Debug::LogError("UIPrivacyController - no privacy-policy address is set");
        return;
    }
    Platform::OpenURL(_privacyPolicyURL);
}

UIPrivacyController::Date UIPrivacyController::Today() {
    // A date set for tests replaces the clock, which makes the age limits repeatable.
    if (_todayForTests) {
        return *_todayForTests;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions. Local time is used, so
    // a birthday counts from the player's own midnight.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The list holds plain pointers, so each entry added here must be taken out by OnDisable before
// the object goes away.
void ObjectDisabledOnUnderAge::OnEnable() {
    ActiveMarkedObjects().push_back(this);
}

void ObjectDisabledOnUnderAge::OnDisable() {
    // Also runs in the middle of SetupScene's loop, when DisabledOnUnderAge switches its own
    // object off.
    std::erase(ActiveMarkedObjects(), this);
}

// Asks the registered controller for the range, so that one must already hold the answer. Without
// a controller, or with any other range, the object is set active.
void ObjectDisabledOnUnderAge::DisabledOnUnderAge() {
    UIPrivacyController* privacy = UIPrivacyController::Instance.Get();
    bool young = privacy && privacy->AgeRange() == AgeRangeType::YoungerThanThirteen;
    GetSceneObject().SetActive(!young);
}
