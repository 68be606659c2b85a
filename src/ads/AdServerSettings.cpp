/*
 * Loads the ad server settings from a JSON file and keeps one process-wide copy that other code
 * reads by reference. ConfigureForGame ties the steps together: load, drop a placeholder address,
 * apply the overrides, store the result, then pass the CA file to the web client. It has to run
 * before anything relies on Current(), which until then holds empty strings and zero ids.
 */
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
    // Checks presence and type, not content: an empty string passes. On failure the field keeps
    // its default and the caller's flag turns false.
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
    // Required like the others: a file that wants no extra CA writes "" rather than leaving the
    // member out.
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

bool AdServerSettings::IsPlaceholderAddress(const std::string& url) {
    std::string_view host = url;
    if (auto scheme = host.find("://"); scheme != std::string_view::npos) {
        host.remove_prefix(scheme + 3);
    }
    host = host.substr(0, host.find_first_of("/:?#"));
    std::string name;
    for (char c : host) {
        name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    // A trailing dot marks a fully qualified name and does not change the host.
    while (!name.empty() && name.back() == '.') {
        name.pop_back();
    }
    auto is = [&](std::string_view suffix) {
        // The name itself, or a name under it.
        return name == suffix || (name.size() > suffix.size() && name.ends_with(suffix) &&
                                  name[name.size() - suffix.size() - 1] == '.');
    };
    return is("example") || is("invalid") || is("test") || is("example.com") || is("example.net") ||
           is("example.org");
}

AdServerSettings& AdServerSettings::Current() {
    return Stored();
}

// Overwrites the one stored object, so references taken earlier from Current() see the new values.
void AdServerSettings::SetCurrent(const AdServerSettings& settings) {
    Stored() = settings;
}

void AdServerSettings::ConfigureForGame(const std::string& serverOverride,
                                        const std::string& caFileOverride) {
    // A file that fails to load gives default settings, so the game goes on without an ad server
    // unless an override names one.
    AdServerSettings settings =
        Load(DataAssetLoader::DataFolder() + "/ad_server.json").value_or(AdServerSettings{});
    if (!settings.ServerURL.empty() && IsPlaceholderAddress(settings.ServerURL)) {
        Debug::Log("AdServerSettings - " + settings.ServerURL +
                   " is a placeholder: no ad server, the game shows its own banner");
        settings.ServerURL.clear();
    }
    // Applied after the placeholder test, so an address given as an override is kept whatever its
    // host.
    if (!serverOverride.empty()) {
        settings.ServerURL = serverOverride;
    }
    if (!caFileOverride.empty()) {
        settings.CaFile = caFileOverride;
    }
    SetCurrent(settings);
    // Starts from the client's present settings, so its other options survive the change of CA
    // file.
    WebClient::Settings web = WebClient::Shared().CurrentSettings();
    web.ExtraCaFile = settings.CaFile;
    WebClient::Shared().Configure(web);
}
