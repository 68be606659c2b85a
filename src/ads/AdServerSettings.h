#pragma once
// Where the maker's ad server is and what it shares with the game: its address, the feed's
// path template, the cipher key and IV of the banner feed's data object, an optional
// extra CA file (a development server's own certificate) and the app's product ids on the
// ad platform. Read from assets/data/ad_server.json; --ad-server and --ca-file override the
// address and the CA file.
#include <optional>
#include <string>

struct AdServerSettings {
    std::string ServerURL;          // "https://host[:port]", no trailing slash
    std::string FeedPath;           // "/adb?d={dataobject}&p=u&size=320x50&type=1"
    std::string CrossPromotionPath; // "/crosspromotion"
    std::string AesKey;             // 32 ASCII letters and digits
    std::string AesIvBase64;        // 44 characters, 32 bytes
    std::string CaFile;             // "" none
    int AndroidLumericId = 0;
    int IOSLumericId = 0;
    std::string UniqueIdAppKey; // the app's key for its own device id (see DeviceFacts)

    std::string FeedBaseURL() const { return ServerURL + FeedPath; }
    std::string CrossPromotionURL(int pid) const {
        return ServerURL + CrossPromotionPath + "?pid=" + std::to_string(pid);
    }

    // Reads the file; every problem is logged as an error and gives nothing.
    static std::optional<AdServerSettings> Load(const std::string& path);
    // The settings the game runs with: the file's, then the command line's overrides.
    static AdServerSettings& Current();
    static void SetCurrent(const AdServerSettings& settings);
    // Whether an address names a host that never resolves: one under the names reserved
    // for examples and tests ("ads.x.example", "x.invalid", "x.test", "example.com" and its
    // .net and .org forms). The settings file ships with such a placeholder until the
    // maker's server is set; asking it would only fail a name lookup on every launch.
    static bool IsPlaceholderAddress(const std::string& url);
    // The game's start-up: reads assets/data/ad_server.json, applies the overrides (each
    // "" for none; the shell has checked them: an https:// address without a trailing
    // slash, a readable file), makes the result current and hands the CA file to the web
    // client. A placeholder address in the file counts as no ad server (nothing is
    // requested from it).
    static void ConfigureForGame(const std::string& serverOverride, const std::string& caFileOverride);
};
