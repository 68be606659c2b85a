#pragma once
// The custom banner feed of the maker's ad server, held by the ad controller: the data
// object (app id, product name, IPv4 address, device model, device id), its encryption
// (Rijndael-256 CBC, zero padding, Base64, form-escaped), the feed URL, the one request of
// the launch and the reading of its reply, which the controller acts on through Handlers.
//
// Privacy: the request goes out only once the age range is known, and never for players
// under eighteen or players who opted out under CCPA; their device id and address never
// reach the server. (Sent at the ad controller's creation, as first designed, it would
// leave before the age gate of a first launch had run.)
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/net/WebRequest.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct CustomAdData {
    std::string Action;
    std::string Body;
};

class CustomBannerFeed : public Component {
public:
    struct Settings {
        std::string AesKey;      // 32 ASCII bytes
        std::string AesIvBase64; // decodes to 32 bytes
        std::string FeedBaseURL; // "https://host/adb?d={dataobject}&p=u&size=320x50&type=1"
        int AndroidLumericId = 0;
        std::string UniqueIdAppKey;
    };
    // What the reply makes the ad controller do.
    struct Handlers {
        std::function<void(bool)> SetCustomAdInitialized;
        std::function<void()> SetDisplayAdmobBannerAd;
        // Load the page into the web view (empty base address), follow the banner's
        // rectangle again, configure and hide it. False when the view refused the page.
        std::function<bool(const std::string& html)> LoadPage;
        std::function<void()> CustomBannerPrivacyCheck;
    };

    CustomBannerFeed() = default;
    CustomBannerFeed(Settings settings, Handlers handlers);

    // A key of 32 bytes and an IV decoding to 32 bytes; otherwise nothing is ever sent.
    bool HasValidKeyAndIv() const;
    std::string GetQueryStringParameter() const;
    std::string EncryptAes(std::string_view queryString) const;
    // Builds the URL, stores it back into the feed base URL and returns it.
    std::string GetFeedURL();
    const std::string& FeedBaseURL() const { return _feedBaseURL; }

    // Sends the feed request when it has not gone yet this launch, the key and IV are
    // valid and the player may get the custom banner. True when it was sent now.
    bool RequestOnce();
    bool Requested() const { return _requested; }
    const std::shared_ptr<WebRequest>& Request() const { return _request; }

    // The member-name replacement, then JSON with the nesting bound; nothing when it is not
    // an object or a member has the wrong type (logged).
    static std::optional<CustomAdData> ParseReply(std::string text);

private:
    Routine SendFeed();
    Routine RequestFeed(std::shared_ptr<WebRequest> request);
    std::optional<std::string> _ipv4; // resolved off the main thread before the request
    std::string _aesKey;
    std::string _aesIvBase64;
    std::string _feedBaseURL;
    int _androidLumericId = 0;
    std::string _uniqueIdAppKey;
    Handlers _handlers;
    bool _requested = false;
    std::shared_ptr<WebRequest> _request;
};
