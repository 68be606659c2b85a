#include "ads/AdServerSettings.h"

#include "core/DataAssetLoader.h"
#include "diagnostics/Debug.h"
#include "platform/codec/BoundedJson.h"
#include "platform/net/WebRequest.h"
#include "platform/storage/Storage.h"

namespace {
AdServerSettings& Stored() {
    static AdServerSettings settings;
    return settings;
}
} // namespace

std::optional<AdServerSettings> AdServerSettings::Load(const std::string& path) {
    auto text = Storage::ReadAllText(path);
    if (!text) {
        Debug::LogError("AdServerSettings - cannot read " + path);
        return std::nullopt;
    }
    auto parsed = BoundedJson::Parse(*text, BoundedJson::Options{.MaxDepth = 4});
    if (!parsed.Ok() || !parsed.Value.is_object()) {
        Debug::LogError("AdServerSettings - " + path + " is " + BoundedJson::Describe(parsed.Error, 4));
        return std::nullopt;
    }
    const auto& j = parsed.Value;
    AdServerSettings s;
    auto text_of = [&](const char* name, std::string& into) {
        if (j.contains(name) && j[name].is_string()) {
            into = j[name].get<std::string>();
            return true;
        }
        Debug::LogError(std::string("AdServerSettings - ") + path + ": \"" + name + "\" missing or not text");
        return false;
    };
    auto int_of = [&](const char* name, int& into) {
        if (j.contains(name) && j[name].is_number_integer()) {
            into = j[name].get<int>();
            return true;
        }
        Debug::LogError(std::string("AdServerSettings - ") + path + ": \"" + name +
                        "\" missing or not a whole number");
        return false;
    };
    // Every field is read (no short cut), so one pass reports everything that is wrong.
    bool ok = true;
    ok &= text_of("ServerURL", s.ServerURL);
    ok &= text_of("FeedPath", s.FeedPath);
    ok &= text_of("CrossPromotionPath", s.CrossPromotionPath);
    ok &= text_of("AesKey", s.AesKey);
    ok &= text_of("AesIvBase64", s.AesIvBase64);
    ok &= text_of("CaFile", s.CaFile);
    ok &= int_of("AndroidLumericId", s.AndroidLumericId);
    ok &= int_of("IOSLumericId", s.IOSLumericId);
    ok &= text_of("UniqueIdAppKey", s.UniqueIdAppKey);
    if (!ok) {
        return std::nullopt;
    }
    while (!s.ServerURL.empty() && s.ServerURL.back() == '/') {
        s.ServerURL.pop_back();
    }
    return s;
}

AdServerSettings& AdServerSettings::Current() {
    return Stored();
}

void AdServerSettings::SetCurrent(const AdServerSettings& settings) {
    Stored() = settings;
}

void AdServerSettings::ConfigureForGame(const std::string& serverOverride,
                                        const std::string& caFileOverride) {
    AdServerSettings settings =
        Load(DataAssetLoader::DataFolder() + "/ad_server.json").value_or(AdServerSettings{});
    if (!serverOverride.empty()) {
        settings.ServerURL = serverOverride;
    }
    if (!caFileOverride.empty()) {
        settings.CaFile = caFileOverride;
    }
    SetCurrent(settings);
    WebClient::Settings web = WebClient::Shared().CurrentSettings();
    web.ExtraCaFile = settings.CaFile;
    WebClient::Shared().Configure(web);
}
