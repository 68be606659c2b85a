#pragma once
// The local stand-in for the maker's ad server, for development and tests. It listens on
// 127.0.0.1 only (an ephemeral port by default), over TLS with the certificate it is given.
//
//   "/adb?d=…&p=u&size=320x50&type=1"  decrypts "d" with the shared key and IV, checks its
//        five fields and answers {"action": …, "body": …} by its configuration (400 when the
//        data object is wrong);
//   "/crosspromotion?pid=N"            lists the configured games with icons it serves;
//   "/icons/N.png", "/banner.png"      generated PNG pictures ("/icons/N.svg" an SVG one);
//   "/banner.html"                     the banner page alone;
//   "/store/N"                         a tiny page standing in for a store page.
//
// Each route can be told to misbehave (Fault), so the game's request code can be tested
// against hostile replies over real TLS.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class AdServer {
public:
    enum class Fault {
        None,
        NotJson,         // a 200 reply that is not JSON
        WrongTypes,      // JSON whose members have the wrong types
        HugeNoLength,    // 10 MiB, chunked, with no length
        HugeWrongLength, // claims 100 bytes in its length, then sends 10 MiB
        SlowDrip,        // one byte now and then, never ending
        RedirectHttp,    // 302 to an http address
        RedirectLoop,    // 302 to itself, forever
        NotFound,        // 404
        ServerError,     // 500
        NotImage,        // an icon that is text
        HugeImage,       // an icon whose header claims 60000x60000 pixels
        DeepHtml,        // a banner page with 10,000 nested elements
        NonOkStatus,     // a well-formed reply, but with status 203 instead of 200
    };

    struct Config {
        std::string AesKey;
        std::string AesIvBase64;
        std::string Action = "normal";
        std::optional<std::string> Body; // none: the built-in banner page
        Fault AdbFault = Fault::None;
        Fault CrossPromotionFault = Fault::None;
        Fault IconFault = Fault::None;
        bool CapitalisedMembers = false;               // "Action"/"Body" instead of "action"/"body"
        std::vector<int> Games = {7, 101, 102, 103};   // pids listed by /crosspromotion
        std::optional<std::string> CrossPromotionBody; // sent as it is instead of the list
        std::optional<std::string> IconBody;           // sent as every icon and banner picture
    };

    AdServer();
    ~AdServer();
    AdServer(const AdServer&) = delete;
    AdServer& operator=(const AdServer&) = delete;

    // Starts listening on 127.0.0.1:`port` (0: any free port). Returns the port, or 0.
    int Start(const std::string& certificateFile, const std::string& keyFile, const Config& config,
              int port = 0);
    void Stop();

    void SetConfig(const Config& config);
    Config GetConfig() const;
    std::string BaseUrl() const; // "https://127.0.0.1:PORT"

    // Called on the server's threads with one line per request (the tool prints them).
    std::function<void(const std::string&)> OnRequestLine;

    // What arrived: requests per route, and the fields of the last data object that passed.
    int AdbRequests() const { return _adbRequests; }
    int CrossPromotionRequests() const { return _crossPromotionRequests; }
    int IconRequests() const { return _iconRequests; }
    std::vector<std::string> LastFeedFields() const;
    std::string LastFeedRefusal() const;

    // The checks "/adb" makes, for tests: the decrypted fields, or a reason in `refusal`.
    static bool DecodeFeedData(const std::string& d, const std::string& key, const std::string& ivBase64,
                               std::vector<std::string>& fields, std::string& refusal);
    // A flat square PNG icon of `side` pixels in a colour picked by `seed`.
    static std::string MakeIconPng(int seed, int side);
    std::string BannerPage() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::atomic<int> _adbRequests{0};
    std::atomic<int> _crossPromotionRequests{0};
    std::atomic<int> _iconRequests{0};
};
