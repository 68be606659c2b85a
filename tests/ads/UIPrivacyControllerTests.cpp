// The age gate in the real game scene: which layout shows, the day and year rules, the
// submit rule, what a submit stores and sets up, the personal-data switch and the objects
// hidden from the youngest players.
#include "ads/AdsSceneFixture.h"
#include "core/GameController.h"
#include "core/SaveGameController.h"
#include "platform/device/Platform.h"
#include "platform/storage/StorageWriter.h"

namespace {
using Date = UIPrivacyController::Date;

// The 13th and 18th birthdays and the days before them, on 15 June 2026.
TEST(AgeRangeTest, WholeYearsOfAgeDecideTheRange) {
    // A fixed day passed in as an argument keeps the expected ranges true whatever the machine's
    // clock says.
    const Date today{2026, 6, 15};
    struct Case {
        Date Birth;
        AgeRangeType Expected;
    } cases[] = {
        {{2013, 6, 15}, AgeRangeType::ThirteenToSeventeen}, // 13 today
        {{2013, 6, 16}, AgeRangeType::YoungerThanThirteen}, // 13 tomorrow
        {{2013, 12, 31}, AgeRangeType::YoungerThanThirteen},
        {{2008, 6, 15}, AgeRangeType::EighteenAndOlder}, // 18 today
        {{2008, 6, 16}, AgeRangeType::ThirteenToSeventeen},
        {{1900, 1, 1}, AgeRangeType::EighteenAndOlder},
        {{2026, 6, 15}, AgeRangeType::YoungerThanThirteen},
    };
    for (const Case& c : cases) {
        // The range turns on whole birthdays, not on a difference of years: 2026 - 2013 is 13 for
        // both 15 and 16 June, yet the second child is still 12 today.
        EXPECT_EQ(UIPrivacyController::AgeRangeFor(c.Birth, today), c.Expected)
            << c.Birth.Year << "-" << c.Birth.Month << "-" << c.Birth.Day;
    }
}

TEST(AgeRangeTest, OnlyRealPastDatesParse) {
    const Date today{2026, 6, 15};
    // The text is year-month-day with months counted from 1. 2000 divides by 400 and so has a 29
    // February; 1900 divides by 100 but not by 400 and has none.
    EXPECT_TRUE(UIPrivacyController::ParseBirthDate("2000-2-29", today));
    EXPECT_FALSE(UIPrivacyController::ParseBirthDate("1900-2-29", today)); // not a leap year here
    EXPECT_FALSE(UIPrivacyController::ParseBirthDate("2001-2-31", today));
    EXPECT_FALSE(UIPrivacyController::ParseBirthDate("2026-6-16", today)); // tomorrow
    EXPECT_TRUE(UIPrivacyController::ParseBirthDate("2026-6-15", today));
    EXPECT_FALSE(UIPrivacyController::ParseBirthDate("45-1-1", today));
    EXPECT_FALSE(UIPrivacyController::ParseBirthDate("2000-13-1", today));
    EXPECT_FALSE(UIPrivacyController::ParseBirthDate("2000-1-", today));
}

class PrivacyGateTest : public AdsSceneTest {
protected:
    // Asked afresh at each call, so the helpers below work on whichever layout the gate is
    // showing, portrait or landscape.
    const UIPrivacyController::Layout& Form() { return Gate().ShownLayout(); }
    // The index counts from 0, so 0 is January and 11 is December. The list is opened before its
    // option is asked for, and the option's click is raised directly, without a pointer.
    void PickMonth(int index) {
        Form().MonthDropdown->Show();
        Button* option = Form().MonthDropdown->OptionButton(index);
        // A failed ASSERT leaves this helper but not the test that called it, so later checks in
        // that test may fail as a consequence.
        ASSERT_NE(option, nullptr);
        option->OnClick.Invoke();
        Step();
    }
    void TypeDay(const std::string& text) {
        Form().DayInputField->SetText(text);
        // Setting the text does not count as leaving the field; the end of the edit is raised by
        // hand because that is when the day is padded or clamped.
        Form().DayInputField->OnEndEdit.Invoke(text);
    }
    void TypeYear(const std::string& text) {
        Form().YearInputField->SetText(text);
        Form().YearInputField->OnEndEdit.Invoke(text);
    }
    // The day goes in last because its upper limit depends on the month and the year: 30 becomes
    // 29 in February 2000 but 28 in February 2001.
    void Fill(int monthIndex, const std::string& day, const std::string& year) {
        PickMonth(monthIndex);
        TypeYear(year);
        TypeDay(day);
    }
    void Submit() {
        // Raises the click event itself, whether or not submitting is allowed, which lets a test
        // check that the handler turns down a form that is not complete.
        Form().SubmitButton->OnClick.Invoke();
        Step();
    }
};

TEST_F(PrivacyGateTest, AFreshPublishedGameAsksFirstAndStoresTheAnswer) {
    Launch(std::nullopt);
    EXPECT_EQ(Screens().ActiveUI(), UI::Privacy);
    EXPECT_TRUE(Form().Container->ActiveSelf());
    EXPECT_EQ(Form().ProductNameText->GetText(), "Clawmeadow");
    EXPECT_EQ(Form().MonthText->GetText(), "Month");
    EXPECT_FALSE(Gate().SubmitAllowed());
    // Month index 4 is May: born 17 May 1990, the player is 36 on 15 June 2026.
    Fill(4, "17", "1990");
    EXPECT_TRUE(Gate().SubmitAllowed());
    Submit();
    EXPECT_EQ(Gate().AgeRange(), Range::EighteenAndOlder);
    EXPECT_EQ(SaveGameController::Instance->SaveGameData().AgeRangeType, Range::EighteenAndOlder);
    EXPECT_FALSE(Form().Container->ActiveSelf());
    EXPECT_EQ(Screens().ActiveUI(), UI::MainMenu);
    EXPECT_EQ(Trace("request").size(), 3u); // ads set up at once

    // The next launch goes straight to the menu.
    engine.Clear();
    // The ads service is reached through its own accessor, not through the scene, so it is reset
    // and configured again to start the second launch afresh. That launch is given no range
    // either: the menu can come up first only because the submitted answer was saved.
    AdsService::Get().ResetForTests();
    AdsService::Get().Configure(options);
    Launch(std::nullopt);
    EXPECT_EQ(Screens().ActiveUI(), UI::MainMenu);
}

// The form as a player fills it in: taps, the month list, typed digits and Return.
TEST_F(PrivacyGateTest, APlayerFillsTheFormWithTapsAndKeys) {
    Launch(std::nullopt);
    auto tap = [this](SceneObject* o) {
        ASSERT_NE(o, nullptr);
        glm::vec2 c[4];
        RectOf(o)->GetScreenCorners(c);
        // Corners 0 and 2 are opposite each other, so half their sum is the middle of the
        // rectangle. Press and release get a frame each, so that both are seen as separate events.
        Input::FeedMouseMove((c[0] + c[2]) * 0.5f);
        Input::FeedMouseButton(0, true);
        Step();
        Input::FeedMouseButton(0, false);
        Step();
    };
    auto type = [this](const std::string& text) {
        Input::FeedText(text);
        Step();
        // Return ends the edit, which applies the field's rules. It is released again so that the
        // next field gets a new press.
        Input::FeedKey(KeyCode::Return, true);
        Step();
        Input::FeedKey(KeyCode::Return, false);
        Step();
    };
    tap(&Form().MonthDropdown->GetSceneObject());
    ASSERT_TRUE(Form().MonthDropdown->IsExpanded());
    Step();                                                        // the list is laid out
    tap(&Form().MonthDropdown->OptionButton(0)->GetSceneObject()); // January, shown already
    // The list already stood at index 0, so this choice changes no value. It must still count as a
    // pick, or the label would stay at "Month" and the submit would remain disabled.
    EXPECT_EQ(Form().MonthText->GetText(), "January");
    tap(&Form().DayInputField->GetSceneObject());
    type("5x");
    // The letter is dropped on the way in, then the lone 5 is padded to two digits when the edit
    // ends.
    EXPECT_EQ(Form().DayInputField->GetText(), "05");
    tap(&Form().YearInputField->GetSceneObject());
    type("2001");
    ASSERT_TRUE(Gate().SubmitAllowed());
    tap(&Form().SubmitButton->GetSceneObject());
    EXPECT_EQ(Gate().AgeRange(), Range::EighteenAndOlder);
    EXPECT_EQ(Screens().ActiveUI(), UI::MainMenu);
}

TEST_F(PrivacyGateTest, DebugAndQABuildsUseTheDebugRange) {
    for (int build : {0, 1}) {
        engine.Clear();
        // The range handed in is the opposite of the one expected, so a pass shows that it has no
        // say in these two builds.
        Launch(Range::YoungerThanThirteen, build);
        EXPECT_EQ(Gate().AgeRange(), Range::EighteenAndOlder) << build;
        EXPECT_EQ(Screens().ActiveUI(), UI::MainMenu);
    }
}

TEST_F(PrivacyGateTest, AStoredRangeOutsideTheTableAsksAgain) {
    // A save the game signed itself, with a range the table does not have.
    SaveGameData record;
    std::string text = SaveGameFile::BuildText(record);
    // BuildText also fills in the record's digest, so this has to be read after the call. The same
    // digest stands in the text, where it is looked up further down.
    const std::string oldDigest = record.HashOfContents.value_or("");
    ASSERT_FALSE(oldDigest.empty());
    std::size_t at = text.find("\"AgeRangeType\": 0");
    ASSERT_NE(at, std::string::npos);
    // The pattern is 17 characters long and so is its replacement: just the digit changes, from 0
    // to 7.
    text.replace(at, 17, "\"AgeRangeType\": 7");
    std::size_t digestAt = text.find(oldDigest);
    ASSERT_NE(digestAt, std::string::npos);
    // Signing the edited text again keeps the save from being rejected as tampered with, which
    // would hide the case under test.
    text.replace(digestAt, oldDigest.size(), SaveGameFile::ComputeDigest(text));
    ASSERT_TRUE(Storage::WriteAllTextAtomic(DataDir() + SaveGameStore::FileName, text));
    Launch(std::nullopt);
    // With the signature accepted, the fall back to no range must come from the value 7 itself.
    EXPECT_FALSE(SaveGameController::Instance->Hacked());
    EXPECT_EQ(Gate().AgeRange(), Range::None);
    EXPECT_EQ(Screens().ActiveUI(), UI::Privacy);
}

TEST_F(PrivacyGateTest, TheDayAndYearAreNormalisedAndClamped) {
    Launch(std::nullopt);
    struct Case {
        int Month;
        std::string Year, Day, ShownDay;
    } days[] = {
        {3, "2001", "31", "30"}, // April
        {1, "2000", "30", "29"}, // February of a leap year
        {1, "2001", "30", "28"}, {1, "1900", "29", "28"}, {0, "2001", "45", "31"},
        {0, "2001", "7", "07"},  {0, "2001", "", "1"}, // cleared: "0", then 1
        {0, "2001", "00", "1"},
    };
    for (const Case& c : days) {
        PickMonth(c.Month);
        TypeYear(c.Year);
        TypeDay(c.Day);
        // The comparison is on text, not numbers: a typed 7 is padded to "07", while a day raised
        // from 0 is written as plain "1".
        EXPECT_EQ(Form().DayInputField->GetText(), c.ShownDay) << c.Month << " " << c.Day;
    }
    struct YearCase {
        std::string Typed, Shown;
    } years[] = {{"0045", "1900"}, {"2099", "2026"}, {"1987", "1987"}};
    // Years are held between 1900 and the current one: 0045 is raised to 1900 and 2099 lowered to
    // 2026.
    for (const YearCase& c : years) {
        TypeYear(c.Typed);
        EXPECT_EQ(Form().YearInputField->GetText(), c.Shown) << c.Typed;
    }
    // Letters never go in.
    Form().DayInputField->SetText("1a2");
    // No end of edit is raised here, so the letter is filtered out as the text is set.
    EXPECT_EQ(Form().DayInputField->GetText(), "12");
}

TEST_F(PrivacyGateTest, OnlyACompleteRealPastDateCanBeSubmitted) {
    Launch(std::nullopt);
    // Month never picked: disabled whatever the day and year.
    TypeYear("1990");
    TypeDay("12");
    EXPECT_FALSE(Gate().SubmitAllowed());
    PickMonth(5);
    // Index 5 is June. Picking the month is the last step, so the pick alone must bring the submit
    // rule up to date.
    EXPECT_TRUE(Gate().SubmitAllowed());
    // Later this year (today is 15 June 2026): not born yet.
    TypeYear("2026");
    PickMonth(11);
    // 12 December 2026 passes the year limit and the day limit; it takes the comparison of the
    // whole date with today to refuse it.
    EXPECT_FALSE(Gate().SubmitAllowed());
    Submit();
    EXPECT_EQ(Screens().ActiveUI(), UI::Privacy); // nothing happened
    EXPECT_EQ(SaveGameController::Instance->SaveGameData().AgeRangeType, Range::None);
    // An unfinished year is not a date.
    PickMonth(0);
    // The year's end of edit is deliberately not raised, since it would turn 19 into 1900 and make
    // the date complete.
    Form().YearInputField->SetText("19");
    Form().DayInputField->SetText("12");
    Form().DayInputField->OnEndEdit.Invoke("12");
    EXPECT_FALSE(Gate().SubmitAllowed());
}

TEST_F(PrivacyGateTest, YoungPlayersGetChildDirectedAdsAndMarkedObjectsHide) {
    Launch(std::nullopt);
    SceneObject* marked = SceneObject::Create("Marked");
    marked->AddComponent<ObjectDisabledOnUnderAge>();
    SceneObject* plain = SceneObject::Create("Plain");
    Step();
    EXPECT_TRUE(marked->ActiveSelf()); // no range yet
    // Born 1 July 2016, the player is still 9 on 15 June 2026.
    Fill(6, "1", "2016");
    Submit();
    EXPECT_EQ(Gate().AgeRange(), Range::YoungerThanThirteen);
    // The object was created before the answer, so the submit has to reach objects already in the
    // scene. The plain one shows that unmarked objects are left alone.
    EXPECT_FALSE(marked->ActiveSelf());
    EXPECT_TRUE(plain->ActiveSelf());
    auto requests = Trace("request");
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].at("config").at("child_directed"), true);
    EXPECT_EQ(requests[0].at("config").at("max_rating"), "G");
    EXPECT_FALSE(Ads().CustomAdInitialized());
    // The game's own banner shows, but its link out of the game does not.
    Screens().DisplayUIGame();
    Step();
    SceneObject* placeholder = Ads().NoWifiBannerAdvertisementObject();
    ASSERT_TRUE(placeholder->ActiveSelf());
    EXPECT_FALSE(placeholder->FindInChildren("Link")->ActiveSelf());
}

TEST_F(PrivacyGateTest, MarkedObjectsStayForOlderPlayers) {
    Launch(Range::ThirteenToSeventeen);
    SceneObject* marked = SceneObject::Create("Marked");
    auto* rule = marked->AddComponent<ObjectDisabledOnUnderAge>();
    Step();
    // Called by hand so that the rule has certainly run; the object staying active is then its
    // decision.
    rule->DisabledOnUnderAge();
    EXPECT_TRUE(marked->ActiveSelf());
    Screens().DisplayUIGame();
    Step();
    EXPECT_TRUE(Ads().NoWifiBannerAdvertisementObject()->FindInChildren("Link")->ActiveSelf());
}

TEST_F(PrivacyGateTest, PersonalDataSwitchedOffIsStoredWithTheSubmit) {
    Launch(std::nullopt);
    EXPECT_TRUE(Form().PersonalDataToggle->IsOn());
    Form().PersonalDataToggle->SetIsOn(false);
    // The stored flag is the reverse of the switch: turning personal data off sets it to true. It
    // changes in memory at once, before the submit.
    EXPECT_TRUE(SaveGameController::Instance->SaveGameData().CCPAComplianceEnabled);
    Fill(2, "3", "1980");
    Submit();
    StorageWriter::Shared().Flush(); // the save is written off the main thread
    auto read = SaveGameFile::Read(*Storage::ReadAllText(DataDir() + SaveGameStore::FileName));
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->Data.CCPAComplianceEnabled);
    EXPECT_EQ(read->Data.AgeRangeType, Range::EighteenAndOlder);
    EXPECT_FALSE(Ads().CustomAdInitialized());
}

TEST_F(PrivacyGateTest, ALandscapeWindowShowsTheLandscapeLayout) {
    // Set before the launch, so the scene starts with the landscape shape. Fill and Submit then
    // need no change, as they go through the shown layout.
    Input::SetScreen(960, 540, 0.0f);
    Launch(std::nullopt);
    EXPECT_EQ(Screens().DeviceOrientation(), UIController::DeviceOrientationType::Landscape);
    EXPECT_EQ(Form().Container->Name(), "UI Privacy Landscape");
    EXPECT_TRUE(Form().Container->ActiveSelf());
    EXPECT_EQ(SceneObject::Find("UI Privacy Portrait"), nullptr); // not shown
    Fill(0, "1", "2000");
    Submit();
    EXPECT_EQ(Screens().ActiveUI(), UI::MainMenu);
}

TEST_F(PrivacyGateTest, ThePolicyLinkOpensTheConfiguredPage) {
    std::string opened;
    Platform::SetOpenURLHookForTests([&](const std::string& url) { opened = url; });
    Launch(std::nullopt);
    Gate().TessikPrivacyPolicyURL();
    // The hook holds a reference to the local string, so it is removed before the string goes out
    // of scope.
    Platform::SetOpenURLHookForTests(nullptr);
    // Searching backwards from position 0 can match just at the start, so this is a prefix test;
    // it also fails if the hook was never called and the string is empty.
    EXPECT_EQ(opened.rfind("https://", 0), 0u) << opened;
}

TEST_F(PrivacyGateTest, ASecondGateLivesOnAndTheFirstStaysTheInstance) {
    Launch(Range::EighteenAndOlder);
    UIPrivacyController* first = UIPrivacyController::Instance.Get();
    SceneObject* second = SceneObject::Create("Second Gate");
    second->AddComponent<UIPrivacyController>();
    Step();
    // The later gate neither takes over the shared instance nor is destroyed, so code going
    // through Instance keeps the first gate's state.
    EXPECT_EQ(UIPrivacyController::Instance.Get(), first);
    EXPECT_NE(SceneObject::Find("Second Gate"), nullptr);
}
} // namespace
