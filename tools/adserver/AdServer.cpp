/*
 * Runs a small HTTPS server on the local machine that plays an ad feed, a cross-promotion list and
 * the icons, banner and store pages they link to, and can answer with chosen faults instead. Start
 * stores the settings, registers the routes, binds the port and leaves the listening loop on its
 * own thread; Stop ends that loop and joins it. The feed and list routes and the PNG route copy
 * the settings afresh on each request, so SetConfig changes a running server from the next request
 * on. The feed route decrypts and checks what the client sent, and leaves the fields or the reason
 * for refusal behind the mutex, for the Last... getters and the log line.
 */
#include "AdServer.h"

#include "platform/codec/Encoding.h"
#include "platform/codec/Rijndael.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <thread>

// Shared between the caller's thread and the server's threads. Mutex guards Settings, LastFields
// and LastRefusal. Port has no lock: Start sets it before the thread exists, and Stop clears it
// after the join. DripMutex and DripWake serve only to wake a slow reply when Stopping is set.
struct AdServer::Impl {
    std::unique_ptr<httplib::SSLServer> Server;
    std::thread Thread;
    int Port = 0;
    mutable std::mutex Mutex;
    Config Settings;
    std::vector<std::string> LastFields;
    std::string LastRefusal;
    std::atomic<bool> Stopping{false};
    std::mutex DripMutex;
    std::condition_variable DripWake;
};

namespace {
bool IsIPv4OrEmpty(const std::string& text) {
    if (text.empty()) {
        return true;
    }
    int parts = 0;
    std::size_t at = 0;
    // The test is <= so that a trailing dot gives one more, empty part: in "1.2.3." the last start
    // equals the size, the part is empty and the text is refused. After a normal last part, at is
    // size + 1 and the loop ends.
    while (at <= text.size()) {
        std::size_t end = text.find('.', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string part = text.substr(at, end - at);
        // The length and digit tests come first, so std::stoi sees one to three digits and can
        // neither throw nor overflow.
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(part) > 255) {
            return false;
        }
        ++parts;
        at = end + 1;
    }
    return parts == 4;
}

// Serves `total` bytes of `fill` in chunks (a chunked reply carries no length).
void HugeChunked(httplib::Response& res, std::size_t total) {
    // The library calls the provider again and again with the offset sent so far, so nothing is
    // kept between calls but the shared chunk. The last write is cut to what remains; done() then
    // ends the reply. A failed write returns false and breaks it off.
    res.set_chunked_content_provider(
        "application/json", [total](std::size_t offset, httplib::DataSink& sink) {
            static const std::string chunk(64 * 1024, 'x');
            if (offset >= total) {
                sink.done();
                return true;
            }
            return sink.write(chunk.data(), std::min(chunk.size(), total - offset));
        });
}
} // namespace

AdServer::AdServer() : _impl(std::make_unique<Impl>()) {}

AdServer::~AdServer() {
    Stop();
}

// Undoes the client's packing (Base64, then CBC, then zero padding) and expects
// id|name|address|model|device id. The first check that fails sets refusal and returns false. By
// then fields may already hold the split text, so callers should use it only on true; refusal is
// not touched on success.
bool AdServer::DecodeFeedData(const std::string& d, const std::string& key, const std::string& ivBase64,
                              std::vector<std::string>& fields, std::string& refusal) {
    auto cipher = Encoding::Base64Decode(d);
    auto iv = Encoding::Base64Decode(ivBase64);
    // CBC decrypts whole blocks only, so the length is settled before the cipher sees the data, as
    // are the key and IV sizes below.
    if (!cipher || cipher->empty() || cipher->size() % Rijndael256::BlockBytes != 0) {
        refusal = "d is not Base64 of whole cipher blocks";
        return false;
    }
    if (key.size() != Rijndael256::KeyBytes || !iv || iv->size() != Rijndael256::BlockBytes) {
        refusal = "server key or IV of the wrong size";
        return false;
    }
    std::string plain = Rijndael256(key).DecryptCbc(*cipher, *iv);
    // The padding carries no count, so all zero bytes at the end are dropped. This suits text
    // fields, which do not end in zero bytes themselves.
    while (!plain.empty() && plain.back() == '\0') {
        plain.pop_back();
    }
    fields.clear();
    std::size_t at = 0;
    // Empty fields are kept: "7|name||m|i" gives five fields with an empty address, which is
    // allowed. The count is the separators plus one, so a '|' inside a value makes six fields and
    // the request is refused.
    for (;;) {
        std::size_t end = plain.find('|', at);
        fields.push_back(plain.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    if (fields.size() != 5) {
        refusal = "expected 5 fields, got " + std::to_string(fields.size());
        return false;
    }
    if (fields[0].empty() || fields[0].find_first_not_of("0123456789") != std::string::npos) {
        refusal = "product id is not a number";
        return false;
    }
    std::string lower = fields[1];
    for (char& c : lower) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which bytes above 127 can be where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (fields[1].empty() || lower != fields[1]) {
        refusal = "product name missing or not lower case";
        return false;
    }
    if (!IsIPv4OrEmpty(fields[2])) {
        refusal = "address is not IPv4";
        return false;
    }
    if (fields[3].empty() || fields[4].empty()) {
        refusal = "device model or id missing";
        return false;
    }
    return true;
}

// Draws the icon pixel by pixel and returns it as PNG bytes. The same seed and side give the same
// picture; the seed only picks the colour, so 101 takes palette entry 1.
std::string AdServer::MakeIconPng(int seed, int side) {
    // A game icon in flat shapes: a rounded square in the game's colour, lighter at the top,
    // with a dark outline, and a round cream creature with two eyes.
    static const std::uint32_t palette[] = {0xe0703a, 0x4f9d69, 0x3f7cc4, 0xd9a23b, 0x9a5bc4};
    std::uint32_t fill = palette[static_cast<std::size_t>(seed) % 5];
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<std::uint8_t*>(s->pixels);
    const float n = static_cast<float>(side);
    const float radius = n * 0.22f;
    const float outline = n * 0.045f;
    // Measures how far the point lies outside the square [lo, hi] and allows up to radius, which
    // rounds the corners. For side 128 and no inset, radius is 28.16: the corner pixel at (0.5,
    // 0.5) has dx = dy = 27.66, and 1530 > 793 leaves it out. A larger inset shrinks the shape but
    // keeps the radius.
    auto inRounded = [&](float x, float y, float inset) {
        float lo = inset + radius, hi = n - inset - radius;
        float dx = std::max({lo - x, 0.0f, x - hi}), dy = std::max({lo - y, 0.0f, y - hi});
        return dx * dx + dy * dy <= radius * radius && x >= inset && y >= inset && x <= n - inset &&
               y <= n - inset;
    };
    auto disc = [](float x, float y, float cx, float cy, float r) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Rows are stepped by pitch, not side * 4, since SDL may pad them.
            std::uint8_t* p = px + y * s->pitch + x * 4;
            float fx = x + 0.5f, fy = y + 0.5f;
            std::uint32_t rgb = 0;
            std::uint8_t alpha = 0xff;
            // The layers are tested from front to back and the first match wins, so the eyes must
            // come before the creature they lie on.
            if (!inRounded(fx, fy, 0.0f)) {
                alpha = 0;
            } else if (!inRounded(fx, fy, outline)) {
                rgb = 0x4c301c; // the dark brown outline
            } else if (disc(fx, fy, n * 0.42f, n * 0.30f, n * 0.045f) ||
                       disc(fx, fy, n * 0.58f, n * 0.30f, n * 0.045f)) {
                rgb = 0x4c301c; // eyes
            } else if (disc(fx, fy, n * 0.5f, n * 0.56f, n * 0.27f) ||
                       disc(fx, fy, n * 0.5f, n * 0.36f, n * 0.16f)) {
                rgb = 0xfff4dc; // the creature
            } else {
                float light = 1.0f + 0.25f * (1.0f - fy / n); // lighter towards the top
                // The factor runs from about 1.25 at the top to 1 at the bottom. Without the clamp
                // a strong channel would spill into its neighbour: 0xe0 is 224, and 224 * 1.25 =
                // 280 does not fit a byte.
                auto ch = [&](int shift) {
                    return static_cast<std::uint32_t>(std::min(255.0f, ((fill >> shift) & 0xff) * light));
                };
                rgb = (ch(16) << 16) | (ch(8) << 8) | ch(0);
            }
            p[0] = static_cast<std::uint8_t>(rgb >> 16);
            p[1] = static_cast<std::uint8_t>(rgb >> 8);
            p[2] = static_cast<std::uint8_t>(rgb);
            p[3] = alpha;
        }
    }
    // The memory stream cannot grow, so the buffer has room for the raw pixels and 4096 bytes of
    // PNG overhead: 69632 bytes for side 128.
    std::vector<char> buffer(static_cast<std::size_t>(side) * side * 4 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    IMG_SavePNG_RW(s, rw, 0);
    // The write position is the PNG's length; it has to be read before the stream is closed.
    auto size = static_cast<std::size_t>(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return std::string(buffer.data(), size);
}

// The links are built from BaseUrl, so they follow whichever port was bound.
std::string AdServer::BannerPage() const {
    return "<html><body style=\"margin:0;background:#2b6e4f;color:#fff4dc;font-family:sans-serif\">"
           "<a href=\"" +
           BaseUrl() + "/store/101\"><img src=\"" + BaseUrl() +
           "/banner.png\" width=\"40\" height=\"40\" style=\"float:left;margin:5px\"></a>"
           "<p style=\"margin:6px;font-size:14px\"><b>Shellrun</b> "
           "<span style=\"color:#ffd36b\">New: race the tide!</span></p></body></html>";
}

// Returns the bound port, or 0 when the certificate or key cannot be used or the port cannot be
// bound. Port 0 asks for any free one. A server already running is stopped first. The last fields
// and refusal are not cleared here.
int AdServer::Start(const std::string& certificateFile, const std::string& keyFile, const Config& config,
                    int port) {
    Stop();
    SetConfig(config);
    // Stop leaves the flag set; if it stayed so, a slow reply would end after its first byte.
    _impl->Stopping = false;
    _impl->Server = std::make_unique<httplib::SSLServer>(certificateFile.c_str(), keyFile.c_str());
    if (!_impl->Server->is_valid()) {
        _impl->Server.reset();
        return 0;
    }
    httplib::SSLServer& svr = *_impl->Server;
    Impl* impl = _impl.get();
    // The browser build asks from the game's page, another origin than this server's: its
    // answers say that any page may read them (the maker's server has to say the same).
    svr.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    // Runs on the server's threads, not the caller's, so OnRequestLine has to cope with that.
    svr.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        if (OnRequestLine) {
            OnRequestLine(req.method + " " + req.path + " " + std::to_string(res.status) +
                          (res.status == 400 ? " (" + LastFeedRefusal() + ")" : ""));
        }
    });

    // The faults every route can show; true when one answered.
    auto fault = [this, impl](Fault f, const httplib::Request& req, httplib::Response& res) {
        switch (f) {
        // These need the route's normal answer, or a changed form of it, so the route goes on and
        // looks at the setting itself.
        case Fault::None:
        case Fault::NotImage:
        case Fault::HugeImage:
        case Fault::DeepHtml:
        case Fault::NonOkStatus:
            return false;
        case Fault::NotJson:
            res.set_content("<html>this is not json</html>", "text/html");
            return true;
        case Fault::WrongTypes:
            // Valid JSON with wrong types: a number, an array and an object where the feed and the
            // list have other kinds. One body serves both routes.
            res.set_content(R"({"action":17,"body":["x"],"CrossPromotionGameDataList":{"Pid":"one"}})",
                            "application/json");
            return true;
        case Fault::HugeNoLength:
            HugeChunked(res, 10u << 20);
            return true;
        case Fault::HugeWrongLength:
            // Announces 100 bytes but writes 160 chunks of 64 KiB, 10 MiB in all, unless the
            // client hangs up first.
            res.set_content_provider(100, "application/json",
                                     [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         static const std::string chunk(64 * 1024, 'x');
                                         for (int i = 0; i < 160; ++i) {
                                             if (!sink.write(chunk.data(), chunk.size())) {
                                                 return false;
                                             }
                                         }
                                         return true;
                                     });
            return true;
        case Fault::SlowDrip:
            res.set_chunked_content_provider(
                "application/json", [impl](std::size_t, httplib::DataSink& sink) {
                    if (!sink.write("{", 1)) {
                        return false;
                    }
                    // One byte goes out about every 100 ms and done() is never called, so the
                    // reply lasts until the client leaves or Stop is called. Waiting on the
                    // condition instead of sleeping lets Stop end it at once.
                    std::unique_lock lock(impl->DripMutex);
                    impl->DripWake.wait_for(lock, std::chrono::milliseconds(100),
                                            [impl] { return impl->Stopping.load(); });
                    return !impl->Stopping.load();
                });
            return true;
        case Fault::RedirectHttp:
            // Same port, but without TLS in the address: a client that follows it has left HTTPS.
            res.set_redirect("http://127.0.0.1:" + std::to_string(impl->Port) + req.path);
            return true;
        case Fault::RedirectLoop:
            // The request's own query is dropped. After the first hop `again` is the only
            // parameter, so the address settles on ?again=1 and from then on points to itself.
            res.set_redirect(BaseUrl() + req.path + "?again=" + std::to_string(req.params.size()));
            return true;
        case Fault::NotFound:
            res.status = 404;
            res.set_content("not found", "text/plain");
            return true;
        case Fault::ServerError:
            res.status = 500;
            res.set_content("server error", "text/plain");
            return true;
        }
        return false;
    };

    svr.Get("/adb", [this, impl, fault](const httplib::Request& req, httplib::Response& res) {
        // Counted before the fault is applied, so requests answered with a fault count too.
        ++_adbRequests;
        Config cfg = GetConfig();
        if (fault(cfg.AdbFault, req, res)) {
            return;
        }
        std::vector<std::string> fields;
        std::string refusal;
        bool fixed = req.get_param_value("p") == "u" && req.get_param_value("size") == "320x50" &&
                     req.get_param_value("type") == "1";
        if (!fixed) {
            refusal = "p, size or type missing or wrong";
        }
        // Decoding is skipped when the fixed parameters are wrong, so their refusal is not
        // overwritten.
        if (!fixed ||
            !DecodeFeedData(req.get_param_value("d"), cfg.AesKey, cfg.AesIvBase64, fields, refusal)) {
            {
                std::lock_guard lock(impl->Mutex);
                // LastFields is left alone, so it still shows the last accepted request. The lock
                // ends with this block; the log callback takes the same mutex later for a 400.
                impl->LastRefusal = refusal;
            }
            res.status = 400;
            res.set_content(nlohmann::json{{"error", refusal}}.dump(), "application/json");
            return;
        }
        {
            std::lock_guard lock(impl->Mutex);
            impl->LastFields = fields;
            impl->LastRefusal.clear();
        }
        std::string body = cfg.Body ? *cfg.Body : BannerPage();
        if (cfg.AdbFault == Fault::DeepHtml) {
            // Replaces even a configured body with 10000 unclosed nested elements, about 50 KB.
            body.clear();
            for (int i = 0; i < 10000; ++i) {
                body += "<div>";
            }
            body += "deep";
        }
        const char* a = cfg.CapitalisedMembers ? "Action" : "action";
        const char* b = cfg.CapitalisedMembers ? "Body" : "body";
        res.set_content(nlohmann::json{{a, cfg.Action}, {b, body}}.dump(), "application/json");
        if (cfg.AdbFault == Fault::NonOkStatus) {
            // A success code other than 200, sent with the normal body.
            res.status = 203;
        }
    });

    svr.Get("/crosspromotion", [this, fault](const httplib::Request& req, httplib::Response& res) {
        ++_crossPromotionRequests;
        Config cfg = GetConfig();
        if (fault(cfg.CrossPromotionFault, req, res)) {
            return;
        }
        // The pid is only checked; it does not change which games are listed.
        if (!req.has_param("pid") ||
            req.get_param_value("pid").find_first_not_of("0123456789") != std::string::npos) {
            res.status = 400;
            res.set_content(R"({"error":"pid missing"})", "application/json");
            return;
        }
        if (cfg.CrossPromotionBody) {
            res.set_content(*cfg.CrossPromotionBody, "application/json");
            return;
        }
        nlohmann::json list = nlohmann::json::array();
        for (int pid : cfg.Games) {
            // The links lead back to this server. Game 101 gets /icons/101.png, where the number
            // becomes the icon's seed, and /store/101, whose query plays no part in the route
            // match.
            list.push_back(
                {{"Pid", pid},
                 {"ImageURL", BaseUrl() + "/icons/" + std::to_string(pid) + ".png"},
                 {"RedirectURL", BaseUrl() + "/store/" + std::to_string(pid) + "?utm_source=clawmeadow"}});
        }
        res.set_content(nlohmann::json{{"CrossPromotionGameDataList", list}}.dump(), "application/json");
    });

    // Shared by the numbered icons and /banner.png, so both raise the same counter and obey
    // IconFault. That fault wins over IconBody, except for HugeImage, which only alters the drawn
    // PNG.
    auto icon = [this, fault](const httplib::Request& req, httplib::Response& res, int seed) {
        ++_iconRequests;
        Config cfg = GetConfig();
        if (fault(cfg.IconFault, req, res)) {
            return;
        }
        if (cfg.IconFault == Fault::NotImage) {
            res.set_content("GIF89a? no, just text", "image/png");
            return;
        }
        if (cfg.IconBody) {
            res.set_content(*cfg.IconBody, "application/octet-stream");
            return;
        }
        std::string png = MakeIconPng(seed, 128);
        if (cfg.IconFault == Fault::HugeImage) {
            // The header claims 60000 x 60000 pixels: decoding it would take 14 GB.
            for (int at : {16, 20}) {
                // In a PNG the width starts at byte 16 and the height at byte 20, after the
                // signature, chunk length and chunk type. Both are big-endian, and 0x0000ea60 is
                // 60000.
                png[static_cast<std::size_t>(at) + 0] = 0;
                png[static_cast<std::size_t>(at) + 1] = 0;
                png[static_cast<std::size_t>(at) + 2] = static_cast<char>(0xea);
                png[static_cast<std::size_t>(at) + 3] = static_cast<char>(0x60);
            }
        }
        res.set_content(png, "image/png");
    };
    svr.Get(R"(/icons/(\d+)\.png)", [icon](const httplib::Request& req, httplib::Response& res) {
        icon(req, res, std::stoi(req.matches[1].str()));
    });
    svr.Get(R"(/icons/(\d+)\.svg)", [](const httplib::Request& req, httplib::Response& res) {
        // Answers without the fault settings or the counter, unlike the PNG route.
        res.set_content("<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64' viewBox='0 0 64 64'>"
                        "<rect x='2' y='2' width='60' height='60' rx='14' fill='#3f7cc4' stroke='#4c301c' "
                        "stroke-width='3'/><circle cx='32' cy='36' r='16' fill='#fff4dc'/><!-- game " +
                            req.matches[1].str() + " --></svg>",
                        "image/svg+xml");
    });
    svr.Get("/banner.png",
            [icon](const httplib::Request& req, httplib::Response& res) { icon(req, res, 3); });
    // The banner page on its own (the configured body, or the built-in page).
    svr.Get("/banner.html", [this](const httplib::Request&, httplib::Response& res) {
        // Only the configured body matters here; AdbFault does not apply and no request is
        // counted.
        Config cfg = GetConfig();
        res.set_content(cfg.Body ? *cfg.Body : BannerPage(), "text/html");
    });
    svr.Get(R"(/store/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("<html><body>Store page of game " + req.matches[1].str() + "</body></html>",
                        "text/html");
    });

    // Binding here rather than on the thread lets Start report the port, or a failure, to its
    // caller.
    _impl->Port =
        port == 0 ? svr.bind_to_any_port("127.0.0.1") : (svr.bind_to_port("127.0.0.1", port) ? port : -1);
    if (_impl->Port <= 0) {
        _impl->Server.reset();
        _impl->Port = 0;
        return 0;
    }
    // The thread holds a reference to the server, so the server may be destroyed only after the
    // join in Stop.
    _impl->Thread = std::thread([&svr] { svr.listen_after_bind(); });
    // The server's stop only reaches a listening loop: wait until the loop runs, so a Stop
    // right after Start (a test that never calls the server) cannot leave it listening for
    // ever and its thread unjoinable.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!svr.is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return _impl->Port;
}

// Does nothing when no server is held, so it can be called twice or after a failed Start. A route
// or OnRequestLine must not call it: the join would wait for the very request that made the call.
void AdServer::Stop() {
    if (!_impl->Server) {
        return;
    }
    {
        // Setting the flag under the mutex keeps it from falling between a slow reply's check and
        // its wait, where the wake-up would be missed.
        std::lock_guard lock(_impl->DripMutex);
        _impl->Stopping = true;
    }
    _impl->DripWake.notify_all();
    _impl->Server->stop();
    if (_impl->Thread.joinable()) {
        // Handlers use the server and Impl until the loop has ended, so the join comes before the
        // reset.
        _impl->Thread.join();
    }
    _impl->Server.reset();
    _impl->Port = 0;
}

void AdServer::SetConfig(const Config& config) {
    std::lock_guard lock(_impl->Mutex);
    _impl->Settings = config;
}

// Returns a copy, so a handler works with one consistent set of values even if SetConfig runs
// meanwhile.
AdServer::Config AdServer::GetConfig() const {
    std::lock_guard lock(_impl->Mutex);
    return _impl->Settings;
}

// Only useful while the server runs, since the port is 0 otherwise.
std::string AdServer::BaseUrl() const {
    return "https://127.0.0.1:" + std::to_string(_impl->Port);
}

std::vector<std::string> AdServer::LastFeedFields() const {
    std::lock_guard lock(_impl->Mutex);
    return _impl->LastFields;
}

// Empty once a later feed request has been accepted.
std::string AdServer::LastFeedRefusal() const {
    std::lock_guard lock(_impl->Mutex);
    return _impl->LastRefusal;
}
