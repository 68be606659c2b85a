/*
 * Sends one encrypted request for the custom banner and turns the reply into calls on the ad
 * controller's handlers. RequestOnce checks the configuration and the player's privacy, then
 * starts SendFeed, which waits for the device address, builds the URL and hands the request to
 * RequestFeed. ParseReply reads the answer, whose action decides between loading a page, switching
 * to AdMob and reporting no custom banner. The address must be stored before the URL is built,
 * because the encrypted text contains it.
 */
#include "ads/CustomBannerFeed.h"

#include "ads/AdsPrivacy.h"
#include "core/SaveGameController.h"
#include "diagnostics/Debug.h"
#include "platform/codec/BoundedJson.h"
#include "platform/codec/Encoding.h"
#include "platform/codec/Rijndael.h"
#include "platform/device/Application.h"
#include "platform/services/DeviceInfo.h"

namespace {
// Continues after the inserted text, so a replacement is not searched again. `from` must not be
// empty: an empty pattern matches at every position and the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}
} // namespace

CustomBannerFeed::CustomBannerFeed(Settings settings, Handlers handlers)
    : _aesKey(std::move(settings.AesKey)), _aesIvBase64(std::move(settings.AesIvBase64)),
      _feedBaseURL(std::move(settings.FeedBaseURL)), _androidLumericId(settings.AndroidLumericId),
      _uniqueIdAppKey(std::move(settings.UniqueIdAppKey)), _handlers(std::move(handlers)) {}

// Rijndael-256 here works on 32-byte blocks, so the IV is 32 bytes long, not the 16 of standard
// AES.
bool CustomBannerFeed::HasValidKeyAndIv() const {
    auto iv = Encoding::Base64Decode(_aesIvBase64);
    return _aesKey.size() == Rijndael256::KeyBytes && iv && iv->size() == Rijndael256::BlockBytes;
}

std::string CustomBannerFeed::GetQueryStringParameter() const {
    std::string product = Application::ProductName();
    for (char& c : product) {
        // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes, hence the cast.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::string address = _ipv4 ? *_ipv4 : DeviceInfo::IPv4Address();
    return std::to_string(_androidLumericId) + "|" + product + "|" + address + "|" +
           DeviceInfo::DeviceModel() + "|" + DeviceInfo::DeviceUniqueIdentifier(_uniqueIdAppKey);
}

std::string CustomBannerFeed::EncryptAes(std::string_view queryString) const {
    // Also protects the dereference of the decoded IV below; a wrong key or IV gives an empty
    // string.
    if (!HasValidKeyAndIv()) {
        return {};
    }
    Rijndael256 cipher(_aesKey);
    return Encoding::Base64Encode(cipher.EncryptCbc(queryString, *Encoding::Base64Decode(_aesIvBase64)));
}

// The placeholder is replaced in the member itself, so a second call finds none and returns the
// first URL, even if the address has changed since. Base64 can contain '+', '/' and '=', which is
// why the text is escaped before it enters the query.
std::string CustomBannerFeed::GetFeedURL() {
    std::string escaped = Encoding::UrlEscapeFormData(EncryptAes(GetQueryStringParameter()));
    ReplaceAll(_feedBaseURL, "{dataobject}", escaped);
    return _feedBaseURL;
}

// The checks above the flag leave it unset, so a call refused because the age is unknown can be
// repeated once the age gate has run.
bool CustomBannerFeed::RequestOnce() {
    if (_requested) {
        return false;
    }
    if (!HasValidKeyAndIv()) {
        Debug::LogError("CustomBannerFeed - the cipher key or IV has the wrong size; no custom banner");
        return false;
    }
    if (_feedBaseURL.empty()) {
        return false; // no ad server configured
    }
    if (AdsPrivacy::CurrentAgeRange() == AgeRangeType::None || !AdsPrivacy::CustomBannerAllowed()) {
        return false; // nothing about this player is sent
    }
    // Set before the routine starts, so the launch's one attempt is spent even if the request
    // later fails.
    _requested = true;
    StartRoutine(SendFeed());
    return true;
}

Routine CustomBannerFeed::SendFeed() {
    // The address comes from the system's resolver, which may take long: never on a frame.
    auto address = DeviceInfo::ResolveIPv4Async();
    while (!address->Ready()) {
        co_await NextFrame{};
    }
    _ipv4 = address->Value();
    _request = WebRequest::Get(GetFeedURL());
    co_await RequestFeed(_request);
}

std::optional<CustomAdData> CustomBannerFeed::ParseReply(std::string text) {
    ReplaceAll(text, "\"action\"", "\"Action\"");
    ReplaceAll(text, "\"body\"", "\"Body\"");
    auto parsed = BoundedJson::Parse(text, BoundedJson::Options{.MaxDepth = 8});
    if (!parsed.Ok() || !parsed.Value.is_object()) {
        Debug::LogWarning(
            "CustomBannerFeed - reply refused: " +
            (parsed.Ok() ? std::string("not an object") : BoundedJson::Describe(parsed.Error, 8)));
        return std::nullopt;
    }
    CustomAdData data;
    // A missing or null member stays empty, but one of another type refuses the whole reply.
    // {"action":"normal","body":null} gives "normal" with an empty body, which RequestFeed reports
    // as no custom banner.
    for (auto [name, into] : {std::pair{"Action", &data.Action}, std::pair{"Body", &data.Body}}) {
        auto it = parsed.Value.find(name);
        if (it == parsed.Value.end() || it->is_null()) {
            continue;
        }
        if (!it->is_string()) {
            Debug::LogWarning(std::string("CustomBannerFeed - reply refused: ") + name + " is not text");
            return std::nullopt;
        }
        *into = it->get<std::string>();
    }
    return data;
}

Routine CustomBannerFeed::RequestFeed(std::shared_ptr<WebRequest> request) {
    // The player's privacy state may change while the request is under way, so it is tested again
    // after this wait, before the reply is used.
    co_await WebRequest::Wait(request);
    auto setInitialized = [this](bool on) {
        if (_handlers.SetCustomAdInitialized) {
            _handlers.SetCustomAdInitialized(on);
        }
    };
    // A reply cut off at the size cap counts as no reply.
    if (!AdsPrivacy::CustomBannerAllowed() || request->GetResult() != WebRequest::Result::Success ||
        request->ResponseCode() != 200) {
        setInitialized(false);
        co_return;
    }
    std::optional<CustomAdData> data = ParseReply(request->Text());
    if (!data) {
        co_return; // the custom banner stays off
    }
    // Saved for any reply that parsed, including one with an unknown or empty action, before the
    // action is carried out.
    if (SaveGameController* save = SaveGameController::Instance.Get()) {
        save->SaveGameData().AdAction = data->Action;
        save->SaveGame();
    }
    if (data->Action == "normal" || data->Action == "backfill" || data->Action == "error") {
        if (data->Body.empty()) {
            setInitialized(false);
            co_return;
        }
        // A page the view refuses (too large, nested too deep) is no custom banner: the
        // banner falls back as if none had come.
        if (!_handlers.LoadPage || !_handlers.LoadPage(data->Body)) {
            setInitialized(false);
            co_return;
        }
        // Reported only after the view has taken the page, and before the privacy check, which may
        // then act on a banner that is already initialized.
        setInitialized(true);
        if (_handlers.CustomBannerPrivacyCheck) {
            _handlers.CustomBannerPrivacyCheck();
        }
    } else if (data->Action == "admob") {
        if (_handlers.SetDisplayAdmobBannerAd) {
            _handlers.SetDisplayAdmobBannerAd();
        }
    } else {
        // Any other action ends here, including the empty one left by a reply without that member.
        setInitialized(false);
    }
}
