/*
 * Builds two pieces of the game's UI in code: an ad canvas with its banner strip, and a birth-date
 * form in two arrangements. A JSON file is read first into a plain settings struct, which falls
 * back to defaults where the file fails, and both builders then copy from it what they need. The
 * small helpers at the top make the labels, buttons, fields and rounded pictures, and each
 * attaches its objects to the parent passed in. The ad controller is added last, once its banner
 * objects exist, while the gate controller is added first, because the form's link calls back into
 * it. Button listeners hold checked references to the controllers, since they run long after the
 * builders have returned.
 */
#include "scenes/GameAds.h"

#include "ads/AdServerSettings.h"
#include "scenes/Palette.h"

#include "ads/AdController.h"
#include "ads/UIPrivacyController.h"
#include "core/DataAssetLoader.h"
#include "diagnostics/Debug.h"
#include "platform/codec/BoundedJson.h"
#include "platform/device/Input.h"
#include "platform/render/Sprite.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"
#include "ui/UIController.h"
#include "ui/UIFit.h"
#include "util/StringExtension.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {
using Palette::Brown;
using Palette::Cream;
using Palette::Css;
using Palette::DeepMeadow;
using Palette::DeepOrange;
using Palette::Gold;
using Palette::Meadow;
using Palette::Orange;
// The gate's colours beyond the shared palette.
constexpr Color Paper{1.0f, 1.0f, 0.98f, 1.0f};
// Hints and the small print: lighter than the brown text, still 4.5:1 on the cream.
constexpr Color Muted{0.45f, 0.40f, 0.35f, 1.0f};

// A rounded shape with a soft shadow and a dark border, drawn at its shown size (the same
// look as the screens' panels and buttons).
SpritePtr Rounded(const Color& fill, float radius) {
    // The colours are turned into strings here and captured by value, so the generator needs
    // nothing from this call when it runs. The sprite's name carries the fill and the whole-number
    // part of the radius: two radii that differ only after the decimal point would get the same
    // name.
    std::string fillCss = Css(fill);
    std::string borderCss = Css(Brown);
    return Sprite::FromGenerator("gate-" + fillCss + "-" + std::to_string(static_cast<int>(radius)),
                                 [fillCss, borderCss, radius](int w, int h) {
                                     // Stroke, shadow and corner all scale with the shorter side,
                                     // which counts as at least 1 pixel. For 200 x 100 the stroke
                                     // is 3.5 and the shadow 4.
                                     float shorter = static_cast<float>(std::max(1, std::min(w, h)));
                                     float stroke = std::clamp(shorter * 0.035f, 1.5f, 9.0f);
                                     float shadow = std::clamp(shorter * 0.04f, 1.0f, 10.0f);
                                     // SVG centres a stroke on the outline, so the shape moves in
                                     // by half the stroke to keep the border from being cut off at
                                     // the edge.
                                     float x = stroke * 0.5f;
                                     float bw = static_cast<float>(w) - stroke;
                                     // The height also gives up the shadow's offset. At 200 x 100
                                     // the body is 196.5 x 92.5, and its shadow, starting at y =
                                     // 5.75, ends at 98.25, still inside the picture.
                                     float bh = static_cast<float>(h) - stroke - shadow;
                                     // The radius is a percentage of the shorter side, capped at
                                     // half the body. At 200 x 100 a radius of 25 gives 25 pixels,
                                     // while 50 is cut to 46.25, which makes fully round ends.
                                     float r = std::min(radius / 100.0f * shorter, std::min(bw, bh) * 0.5f);
                                     auto n = [](float v) { return std::to_string(v); };
                                     return "<svg xmlns='http://www.w3.org/2000/svg' width='" +
                                            std::to_string(w) + "' height='" + std::to_string(h) +
                                            "'><rect x='" + n(x) + "' y='" + n(x + shadow) + "' width='" +
                                            n(bw) + "' height='" + n(bh) + "' rx='" + n(r) +
                                            "' fill='#000000' fill-opacity='0.18'/><rect x='" + n(x) +
                                            "' y='" + n(x) + "' width='" + n(bw) + "' height='" + n(bh) +
                                            "' rx='" + n(r) + "' fill='" + fillCss + "' stroke='" +
                                            borderCss + "' stroke-width='" + n(stroke) + "'/></svg>";
                                 });
}

// One anchor point serves as both minimum and maximum, so `sizeDelta` is the label's real size. A
// caller that stretches the anchors afterwards turns it into a difference from the parent's size.
Text* Label(SceneObject* parent, const std::string& name, const std::string& text, float size,
            const Color& color, glm::vec2 position, glm::vec2 sizeDelta, glm::vec2 anchor = {0.5f, 0.5f}) {
    RectTransform* r = RectTransform::Create(name, parent, anchor, anchor, position, sizeDelta);
    auto* t = r->GetSceneObject().AddComponent<Text>();
    // Text takes no taps, so a press on a caption reaches the control it belongs to.
    t->RaycastTarget = false;
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(color);
    return t;
}

// Unlike a label with a fixed size, this text covers its whole parent and follows its size. The
// object is named "Label" until a caller renames it.
Text* Fill(SceneObject* parent, const std::string& text, float size, const Color& color) {
    RectTransform* r = RectTransform::CreateStretched("Label", parent);
    auto* t = r->GetSceneObject().AddComponent<Text>();
    t->RaycastTarget = false;
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(color);
    return t;
}

// The caption's size follows the button's height: 44 units high gives a font size of 18.48. No
// click listener is added here; that is left to whoever receives the button.
Button* MakeButton(SceneObject* parent, const std::string& name, const std::string& caption,
                   glm::vec2 position, glm::vec2 size, const Color& fill) {
    RectTransform* r = RectTransform::Create(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    r->GetSceneObject().AddComponent<Image>()->SetSprite(Rounded(fill, 50.0f));
    auto* button = r->GetSceneObject().AddComponent<Button>();
    Fill(&r->GetSceneObject(), caption, size.y * 0.42f, Cream)->SetBold(true);
    return button;
}

// The hint and the typed text are two separate texts over the same area. Both have to be handed to
// the field, which otherwise has no link to the objects made for it.
InputField* MakeField(SceneObject* parent, const std::string& name, const std::string& placeholder,
                      glm::vec2 position, glm::vec2 size) {
    RectTransform* r = RectTransform::Create(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    r->GetSceneObject().AddComponent<Image>()->SetSprite(Rounded(Paper, 25.0f));
    auto* field = r->GetSceneObject().AddComponent<InputField>();
    Text* hint = Fill(&r->GetSceneObject(), placeholder, 17.0f, Muted);
    hint->GetSceneObject().SetName("Placeholder");
    Text* text = Fill(&r->GetSceneObject(), "", 18.0f, Brown);
    text->GetSceneObject().SetName("Text");
    text->SetBold(true);
    field->SetTextComponent(text);
    field->SetPlaceholder(hint);
    return field;
}

// `caption` is an output: it is overwritten with the text that shows the chosen month, because the
// gate's layout keeps that text as well as the dropdown.
Dropdown* MakeMonthPicker(SceneObject* parent, glm::vec2 position, glm::vec2 size, Text*& caption) {
    RectTransform* r =
        RectTransform::Create("Month Dropdown", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    r->GetSceneObject().AddComponent<Image>()->SetSprite(Rounded(Paper, 25.0f));
    auto* dropdown = r->GetSceneObject().AddComponent<Dropdown>();
    // Calendar order matters: entry 0 is January, so the month's number is the index plus one.
    dropdown->Options = {"January", "February", "March",     "April",   "May",      "June",
                         "July",    "August",   "September", "October", "November", "December"};
    // A calendar-like grid of three columns, which fits under the picker in both layouts.
    dropdown->ItemHeight = 34.0f;
    dropdown->Columns = 3;
    // The list is wider than the picker: 230 units for the 200-wide one, 240 for the 210-wide one.
    // The latter still fits the portrait panel's 250, so widening the picker there means checking
    // this sum.
    dropdown->ListWidth = size.x + 30.0f;
    dropdown->ItemFontSize = 14.0f;
    // The label is made with a single anchor and stretched just below, after which {-30, 0} means
    // 30 units narrower than the picker. In a 200-wide picker the caption runs from 5 to 175,
    // leaving the right end to the arrow.
    caption = Label(&r->GetSceneObject(), "Month Text", "", 18.0f, Muted, {-10, 0}, {-30, 0});
    RectTransform* cr = RectOf(&caption->GetSceneObject());
    cr->SetAnchorMin({0, 0});
    cr->SetAnchorMax({1, 1});
    Label(&r->GetSceneObject(), "Arrow", "v", 16.0f, Brown, {-16, 0}, {20, 20}, {1.0f, 0.5f})->SetBold(true);
    dropdown->SetCaption(caption);
    return dropdown;
}

// A box with its caption beside it: the whole row takes the tap, as tall as a thumb's press.
Toggle* MakeToggle(SceneObject* parent, glm::vec2 position, const std::string& caption, float labelWidth) {
    // `position` is the centre of the box, not of the row. With a 160 label the row is 196 wide;
    // in landscape the box is centred at x = 32, so the row runs from 18 to 214.
    const float width = 28.0f + 8.0f + labelWidth;
    RectTransform* r = RectTransform::Create("Personal Data Toggle", parent, {0.5f, 0.5f}, {0.5f, 0.5f},
                                             {position.x - 14.0f + width * 0.5f, position.y}, {width, 40});
    r->GetSceneObject().AddComponent<Image>()->SetColor({1, 1, 1, 0}); // catches the taps
    auto* toggle = r->GetSceneObject().AddComponent<Toggle>();
    // Makes the box and its mark. Neither takes taps itself, so the row's invisible image receives
    // them wherever the player presses.
    auto picture = [](SceneObject* parent, const char* name, glm::vec2 anchor, glm::vec2 at, float size,
                      const Color& fill) {
        RectTransform* p = RectTransform::Create(name, parent, anchor, anchor, at, {size, size});
        auto* image = p->GetSceneObject().AddComponent<Image>();
        image->SetSprite(Rounded(fill, 20.0f));
        image->RaycastTarget = false;
        return image;
    };
    // The box must exist before the mark, which is made as its child and so stays centred on it.
    Image* box = picture(&r->GetSceneObject(), "Box", {0, 0.5f}, {14, 0}, 28.0f, Paper);
    toggle->SetTargetGraphic(box);
    toggle->SetGraphic(picture(&box->GetSceneObject(), "Mark", {0.5f, 0.5f}, {0, 1}, 16.0f, Meadow));
    // The caption starts at 36, after the 28-wide box and a gap of 8, and ends where the row ends:
    // with a 160 label its centre is at 116 and it spans 36 to 196.
    Text* label = Label(&r->GetSceneObject(), "Caption", caption, 14.0f, Brown,
                        {36.0f + labelWidth * 0.5f, 0}, {labelWidth, 40}, {0.0f, 0.5f});
    label->SetAlignment(TextAnchor::MiddleLeft);
    return toggle;
}

// One layout of the gate. `landscape`: two columns side by side.
UIPrivacyController::Layout BuildLayout(SceneObject* canvas, bool landscape,
                                        const Ref<UIPrivacyController>& gate) {
    // Both arrangements come from this one function, so a control added here appears in both and
    // needs a position for each. Positions are measured from the panel's centre, with y growing
    // upwards. Nothing here hides either arrangement; `Container` gives the gate the root object
    // of each.
    UIPrivacyController::Layout layout;
    RectTransform* screen =
        RectTransform::CreateStretched(landscape ? "UI Privacy Landscape" : "UI Privacy Portrait", canvas);
    screen->GetSceneObject().AddComponent<Image>()->SetColor(DeepMeadow); // blocks what lies behind
    layout.Container = Ref<SceneObject>(&screen->GetSceneObject());
    const glm::vec2 panelSize = landscape ? glm::vec2(480, 230) : glm::vec2(250, 420);
    // The backdrop fills the screen; the form keeps to the safe area.
    RectTransform* safe = RectTransform::CreateStretched("Safe Area", &screen->GetSceneObject());
    safe->GetSceneObject().AddComponent<SafeAreaRect>();
    RectTransform* panel = RectTransform::Create("Panel", &safe->GetSceneObject(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                                 {0, 0}, panelSize);
    panel->GetSceneObject().AddComponent<Image>()->SetSprite(Rounded(Cream, 8.0f));
    panel->GetSceneObject().AddComponent<UIPanelFit>(); // scaled down on a screen too small for it
    SceneObject* p = &panel->GetSceneObject();

    // Left column in landscape, the top in portrait: who asks and why.
    const float infoX = landscape ? -122.0f : 0.0f;
    // Made empty: the gate gets the text through `ProductNameText`.
    Text* name = Label(p, "Product Name", "", 28.0f, Brown, {infoX, landscape ? 62.0f : 172.0f}, {220, 40});
    name->SetFont("comfortaa");
    name->SetBold(true);
    layout.ProductNameText = Ref<Text>(name);
    Label(p, "Question", "When were you born?", 17.0f, Brown, {infoX, landscape ? 22.0f : 132.0f}, {220, 28});
    // The explanation appears only in landscape. In portrait the question ends at y = 118 and the
    // month picker starts at 95, which leaves 23 units for a text 40 high.
    if (landscape) {
        Label(p, "Why", "We ask once, to show\nads that suit your age.", 13.0f, Muted, {infoX, -16.0f},
              {220, 40});
    }
    RectTransform* link = RectTransform::Create("Privacy Policy", p, {0.5f, 0.5f}, {0.5f, 0.5f},
                                                {infoX, landscape ? -66.0f : -86.0f}, {150, 28});
    // A transparent image gives the link its tap area, since the text on it takes no taps.
    link->GetSceneObject().AddComponent<Image>()->SetColor({1, 1, 1, 0});
    // The reference is captured by value and tested at each tap, because the button is pressed
    // long after this function has returned. The links of both arrangements call the same gate.
    link->GetSceneObject().AddComponent<Button>()->OnClick.AddListener([gate] {
        if (gate) {
            gate->TessikPrivacyPolicyURL();
        }
    });
    Fill(&link->GetSceneObject(), "<b>Privacy policy</b>", 15.0f, DeepOrange);

    // The form: the right column in landscape, below in portrait.
    const float formX = landscape ? 118.0f : 0.0f;
    // Filled in by the picker's builder, so the month text can be stored only after that call.
    Text* caption = nullptr;
    layout.MonthDropdown = Ref<Dropdown>(
        MakeMonthPicker(p, {formX, landscape ? 76.0f : 76.0f}, {landscape ? 200.0f : 210.0f, 38}, caption));
    layout.MonthText = Ref<Text>(caption);
    // Day and year share the picker's width. In landscape the day spans 20 to 106 and the year 114
    // to 218, under a picker from 18 to 218; a wider field here eats into the gap of 8.
    layout.DayInputField = Ref<InputField>(
        MakeField(p, "Day", "Day", {formX - (landscape ? 55.0f : 62.0f), landscape ? 30.0f : 26.0f},
                  {landscape ? 86.0f : 88.0f, 38}));
    layout.YearInputField = Ref<InputField>(MakeField(
        p, "Year", "Year", {formX + (landscape ? 48.0f : 52.0f), landscape ? 30.0f : 26.0f}, {104.0f, 38}));
    layout.PersonalDataToggle = Ref<Toggle>(
        MakeToggle(p, {formX - 86.0f, landscape ? -16.0f : -34.0f}, "Use my data to choose ads", 160.0f));
    // No listener is attached here; the button only goes into the layout for the gate.
    layout.SubmitButton =
        Ref<Button>(MakeButton(p, "Submit", "Continue", {formX, landscape ? -72.0f : -150.0f},
                               {landscape ? 170.0f : 180.0f, 44}, Orange));
    return layout;
}

// A missing member is silently empty, while one of another type, JSON null included, is logged
// too. The type test has to come before the read, because nlohmann's `get` throws on a mismatch.
std::string StringMember(const nlohmann::json& doc, const char* key, const std::string& path) {
    auto it = doc.find(key);
    if (it == doc.end()) {
        return {};
    }
    if (!it->is_string()) {
        Debug::LogError(path + ": member \"" + key + "\" must be a text; it is left empty");
        return {};
    }
    return it->get<std::string>();
}
} // namespace

// Always returns a usable struct: if the file can't be read or isn't a JSON object, the caller
// gets the defaults, 120 seconds among them. Beyond that, each member fails alone and the others
// are still read.
AdsSettingsFile LoadAdsSettings(const std::string& path) {
    AdsSettingsFile s;
    std::string why;
    auto text = DataAssetLoader::ReadDataFile(path, why);
    if (!text) {
        Debug::LogError(path + ": the ads settings file " + why + "; ads run with empty unit ids");
        return s;
    }
    BoundedJson::Result parsed = BoundedJson::Parse(*text);
    // A parse can succeed and still give an array or a number, so the shape is tested as well, and
    // the log line tells the two failures apart.
    if (!parsed.Ok() || !parsed.Value.is_object()) {
        Debug::LogError(path + ": the ads settings must be a JSON object (" +
                        (parsed.Ok() ? std::string("not an object") : BoundedJson::Describe(parsed.Error)) +
                        "); ads run with empty unit ids");
        return s;
    }
    // This is a reference into `parsed`, which therefore has to live until the last member is
    // read.
    const nlohmann::json& doc = parsed.Value;
    // The ids as the authoring check leaves them: no blanks, line feeds or tabs.
    auto id = [&](const char* key) {
        // Removes blanks inside the id as well as around it, so an id broken over two lines in the
        // file comes out whole.
        return StringExtension::RemoveWhiteSpaces(StringMember(doc, key, path));
    };
    s.AndroidAdmobAppId = id("AndroidAdmobAppId");
    s.IOSAdmobAppId = id("IOSAdmobAppId");
    s.AndroidAdmobBannerId = id("AndroidAdmobBannerId");
    s.IOSAdmobBannerId = id("IOSAdmobBannerId");
    s.AndroidAdmobInterstitialId = id("AndroidAdmobInterstitialId");
    s.IOSAdmobInterstitialId = id("IOSAdmobInterstitialId");
    s.AndroidAdmobRewardBasedVideoId = id("AndroidAdmobRewardBasedVideoId");
    s.IOSAdmobRewardBasedVideoId = id("IOSAdmobRewardBasedVideoId");
    // The two addresses are taken as written; only the ids above lose their blanks.
    s.NoWifiBannerURL = StringMember(doc, "NoWifiBannerURL", path);
    s.PrivacyPolicyURL = StringMember(doc, "PrivacyPolicyURL", path);
    if (auto it = doc.find("SecondsUntilNextInterstitial"); it != doc.end()) {
        // The number test comes first because reading another type as a double would throw. Values
        // out of range are refused, not clamped: -1 or 90000 is logged and the struct's default
        // stays. The message names that default, so change the two together.
        if (it->is_number() && it->get<double>() >= 0.0 && it->get<double>() <= 86400.0) {
            s.SecondsUntilNextInterstitial = it->get<float>();
        } else {
            Debug::LogError(path +
                            ": \"SecondsUntilNextInterstitial\" must be 0 to 86400 seconds; 120 is used");
        }
    }
    return s;
}

AdController* BuildAdController(SceneObject* object, const AdsSettingsFile& file, int rewardAmount) {
    // The ad canvas stretches over its parent, so the object needs a rectangle of its own first.
    object->AddComponent<RectTransform>();
    // The ad canvas: above the screens, below the ads service's own full-screen ads.
    RectTransform* canvasRect = RectTransform::CreateStretched("Advertisement Canvas", object);
    SceneObject* canvas = &canvasRect->GetSceneObject();
    // Sorting order 400 also stays under the diagnostics overlay's canvas, which uses 500.
    canvas->AddComponent<Canvas>()->Configure(RenderMode::ScreenSpaceOverlay, 400);
    canvas->AddComponent<CanvasScaler>();

    // The banners sit at an edge of the safe area: off the home indicator and the notch.
    RectTransform* safe = RectTransform::CreateStretched("Safe Area", canvas);
    safe->GetSceneObject().AddComponent<SafeAreaRect>();
    // From here on `canvas` means the safe area, so both banners become its children and keep
    // within it.
    canvas = &safe->GetSceneObject();
    // Anchor and pivot are both at the bottom centre, so the banner stands on the lower edge of
    // the safe area and grows upwards from it.
    RectTransform* custom = RectTransform::Create("Custom Banner Advertisement", canvas, {0.5f, 0}, {0.5f, 0},
                                                  {0, 0}, {320, 50}, {0.5f, 0});
    // The custom banner starts switched off and without a picture; the placeholder below is not
    // switched off here.
    custom->GetSceneObject().SetActive(false);

    // The placeholder banner: the game's own strip, 320 x 50 like the service's.
    RectTransform* placeholder = RectTransform::Create("No Wifi Banner Advertisement", canvas, {0.5f, 0},
                                                       {0.5f, 0}, {0, 0}, {320, 50}, {0.5f, 0});
    placeholder->GetSceneObject().AddComponent<Image>()->SetSprite(Rounded(DeepMeadow, 18.0f));
    // Its tap opens a page outside the game: not for players under thirteen, who see the
    // strip without the link.
    RectTransform* link = RectTransform::CreateStretched("Link", &placeholder->GetSceneObject());
    link->GetSceneObject().AddComponent<Image>()->SetColor({1, 1, 1, 0});
    auto* button = link->GetSceneObject().AddComponent<Button>();
    // Keys and pads never land on the banner: a focus resting on an ad, one press away from
    // leaving the game, is a trap for a player steering with keys.
    button->Navigation = Selectable::NavigationMode::None;
    // Placed on the link's own object, not on the strip, so that switching it off leaves the
    // picture, coin and text in place.
    link->GetSceneObject().AddComponent<ObjectDisabledOnUnderAge>();
    RectTransform* coin = RectTransform::Create("Coin", &placeholder->GetSceneObject(), {0, 0.5f}, {0, 0.5f},
                                                {26, 2}, {28, 28});
    coin->GetSceneObject().AddComponent<Image>()->SetSprite(Rounded(Gold, 50.0f));
    // The coin is made after the link and lies over it, so as a tap target it would block part of
    // the link.
    coin->GetSceneObject().GetComponent<Image>()->RaycastTarget = false;
    // Stretched below, so its width is the strip's less 48: 272 of 320, shifted 16 to the right.
    // It runs from 40 to 312, starting exactly where the coin ends.
    Text* text = Label(&placeholder->GetSceneObject(), "Text", "<b>Clawmeadow</b> - more meadows soon!",
                       15.0f, Cream, {16, 2}, {-48, 0});
    RectTransform* tr = RectOf(&text->GetSceneObject());
    tr->SetAnchorMin({0, 0});
    tr->SetAnchorMax({1, 1});

    AdController::Settings s;
    s.CustomAdPosition = AdController::CustomAdPosition::Bottom;
    s.CustomBannerAdvertisementObject = Ref<SceneObject>(&custom->GetSceneObject());
    s.NoWifiBannerAdvertisementObject = Ref<SceneObject>(&placeholder->GetSceneObject());
    s.NoWifiBannerURL = file.NoWifiBannerURL;
    // The ad server's address, key and IV are the game's ad server settings.
    const AdServerSettings& server = AdServerSettings::Current();
    s.AesKey = server.AesKey;
    s.AesIvBase64 = server.AesIvBase64;
    // Without a server address the feed address stays empty as well, instead of being put together
    // from a missing part.
    s.FeedBaseURL = server.ServerURL.empty() ? std::string() : server.FeedBaseURL();
    s.AndroidLumericId = server.AndroidLumericId;
    s.IOSLumericId = server.IOSLumericId;
    s.AndroidAdmobAppId = file.AndroidAdmobAppId;
    s.IOSAdmobAppId = file.IOSAdmobAppId;
    s.AndroidAdmobBannerId = file.AndroidAdmobBannerId;
    s.IOSAdmobBannerId = file.IOSAdmobBannerId;
    s.AndroidAdmobInterstitialId = file.AndroidAdmobInterstitialId;
    s.IOSAdmobInterstitialId = file.IOSAdmobInterstitialId;
    s.AndroidAdmobRewardBasedVideoId = file.AndroidAdmobRewardBasedVideoId;
    s.IOSAdmobRewardBasedVideoId = file.IOSAdmobRewardBasedVideoId;
    s.SecondsUntilNextInterstitial = file.SecondsUntilNextInterstitial;
    // The one amount that comes from the caller and not from the ads file: the game scene works it
    // out from its own settings or a shop item's price.
    s.AdmobRewardBasedVideoRewardAmount = rewardAmount;
    // The settings are moved in, so `s` must not be read after this. They already refer to both
    // banner objects, which is why those are built first.
    auto* ads = object->AddComponent<AdController>(std::move(s));
    Ref<AdController> ref(ads);
    // Added only now because the button is built before the controller it calls. The reference is
    // tested at each tap.
    button->OnClick.AddListener([ref] {
        if (ref) {
            ref->NoWifiBannerAdClicked();
        }
    });
    return ads;
}

UIPrivacyController* BuildPrivacyScreen(SceneObject* object, const AdsSettingsFile& file, UIController* ui,
                                        SceneObject* canvas) {
    // The gate comes before its layouts because their policy links capture a reference to it. The
    // screen controller and canvas passed in must already exist, so the game scene runs this after
    // building its screens.
    auto* gate = object->AddComponent<UIPrivacyController>();
    gate->SetPrivacyPolicyURL(file.PrivacyPolicyURL);
    // Without a canvas the gate is still returned with its policy address set, but it gets no
    // layouts and the orientation is left alone.
    if (!canvas) {
        Debug::LogError("GameAds - no screen canvas: the age gate has no layouts");
        return gate;
    }
    // The orientation the game is laid out for follows the window's shape.
    if (ui) {
        // A square window counts as portrait, since the width has to be strictly greater. This is
        // read once, at build time.
        ui->SetDeviceOrientation(Input::ScreenWidth() > Input::ScreenHeight()
                                     ? UIController::DeviceOrientationType::Landscape
                                     : UIController::DeviceOrientationType::Portrait);
    }
    Ref<UIPrivacyController> ref(gate);
    // Both arrangements are built whatever the window's shape, so the gate holds either one ready.
    UIPrivacyController::Layout portrait = BuildLayout(canvas, false, ref);
    UIPrivacyController::Layout landscape = BuildLayout(canvas, true, ref);
    // Portrait goes first. Both arguments have the same type, so swapping them would compile
    // without a complaint.
    gate->SetLayouts(std::move(portrait), std::move(landscape));
    return gate;
}
