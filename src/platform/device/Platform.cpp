#include "platform/device/Platform.h"

#include "platform/codec/Utf8.h"
#include "platform/device/Application.h"
#include "platform/device/Input.h"

#include <SDL.h>
#include <SDL_locale.h>

#include <cctype>
#include <cstdlib>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

#ifdef __EMSCRIPTEN__
// The page opens the address in a new tab that gets no handle on the game's page.
// clang-format off
EM_JS(void, OpenInNewTab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});
EM_JS(int, BrowserIsOnline, (), {
    return (typeof navigator === "undefined" || navigator.onLine !== false) ? 1 : 0;
});
EM_JS(int, BrowserVibrate, (int milliseconds), {
    if (typeof navigator === "undefined" || typeof navigator.vibrate !== "function") {
        return 0;
    }
    return navigator.vibrate(milliseconds) ? 1 : 0;
});
// The page's side of the on-screen keyboard is in web/pre.js.
EM_JS(void, BrowserKeyboard, (int show, int number), {
    if (Module.clawmeadowKeyboard) {
        Module.clawmeadowKeyboard(show, number);
    }
});
// clang-format on
#else
// Runs xdg-open with the address as a separate argument. The intermediate child exits at
// once so the opener is re-parented and never left as a zombie of the game.
bool RunOpener(const std::string& url) {
    pid_t child = ::fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            char program[] = "xdg-open";
            char* argv[] = {program, const_cast<char*>(url.c_str()), nullptr};
            ::execvp(program, argv);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif
} // namespace

bool Platform::IsWebAddress(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else if (StartsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/') {
        return false; // no host
    }
    for (char c : url) {
        // Control characters and blanks have no place in an address handed to an opener.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

bool Platform::OpenURL(std::string_view url) {
    if (!IsWebAddress(url)) {
        Application::RaiseLogMessage("OpenURL - refused, not an http or https address: '" + std::string(url) +
                                         "'",
                                     "", LogKind::Warning);
        return false;
    }
    std::string address(url);
#ifdef __EMSCRIPTEN__
    // A page may hand the browser only what it would open itself without a warning.
    if (!StartsWithNoCase(address, "https://")) {
        Application::RaiseLogMessage("OpenURL - refused, not an https address: '" + address + "'", "",
                                     LogKind::Warning);
        return false;
    }
#endif
    if (_openURLHook) {
        _openURLHook(address);
        return true;
    }
#ifdef __EMSCRIPTEN__
    OpenInNewTab(address.c_str());
    return true;
#else
    if (!RunOpener(address)) {
        Application::RaiseLogMessage("OpenURL - the system's opener could not be started", "",
                                     LogKind::Warning);
        return false;
    }
    return true;
#endif
}

NetworkReachability Platform::InternetReachability() {
    if (_reachability) {
        return *_reachability;
    }
    if (_offline) {
        return NetworkReachability::NotReachable;
    }
#ifdef __EMSCRIPTEN__
    // The browser's own idea of it (a page sees no network interfaces).
    return BrowserIsOnline() ? NetworkReachability::ReachableViaLocalAreaNetwork
                             : NetworkReachability::NotReachable;
#else
    // Reachable when a network interface other than loopback is up, running and has an
    // address: the closest the desktop comes to a phone's "a network is there".
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return NetworkReachability::ReachableViaLocalAreaNetwork; // cannot tell: let requests find out
    }
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP) ||
            !(i->ifa_flags & IFF_RUNNING)) {
            continue;
        }
        up = i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
#endif
}

void Platform::ShowKeyboard(KeyboardKind kind) {
    _keyboardShown = true;
    _keyboardKind = kind;
#ifdef __EMSCRIPTEN__
    BrowserKeyboard(1, kind == KeyboardKind::Number ? 1 : 0);
#endif
}

void Platform::HideKeyboard() {
    if (!_keyboardShown) {
        return;
    }
    _keyboardShown = false;
#ifdef __EMSCRIPTEN__
    BrowserKeyboard(0, 0);
#endif
}

#ifdef __EMSCRIPTEN__
// What the page's hidden input received, one code point at a time between frames: a
// character (typed as text), -1 Backspace, -2 Return.
extern "C" EMSCRIPTEN_KEEPALIVE void clawmeadow_keyboard_typed(int codePoint) {
    if (codePoint == -1 || codePoint == -2) {
        const KeyCode key = codePoint == -1 ? KeyCode::Backspace : KeyCode::Return;
        Input::FeedKey(key, true); // down and up: the next frame still sees it pressed
        Input::FeedKey(key, false);
        return;
    }
    if (codePoint < 0x20 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return;
    }
    std::string utf8;
    AppendUtf8(utf8, static_cast<char32_t>(codePoint));
    Input::FeedText(utf8);
}
#endif

void Platform::Vibrate() {
    ++_vibrations;
#ifdef __EMSCRIPTEN__
    // A phone's browser vibrates through the page; a desktop browser has no motor and says
    // so once.
    static bool told = false;
    if (!BrowserVibrate(120) && !told) {
        told = true;
        Application::RaiseLogMessage("Vibrate: this browser cannot vibrate, vibrations are skipped", "",
                                     LogKind::Log);
    }
#else
    // A desktop has no motor of its own: a force-feedback device (a gamepad) rumbles when
    // SDL finds one, and otherwise the request is told once and then ignored.
    static SDL_Haptic* haptic = nullptr;
    static bool probed = false;
    if (!probed) {
        probed = true;
        if (SDL_WasInit(SDL_INIT_HAPTIC) != 0 || SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0) {
            for (int i = 0; i < SDL_NumHaptics() && !haptic; ++i) {
                haptic = SDL_HapticOpen(i);
                if (haptic && SDL_HapticRumbleInit(haptic) != 0) {
                    SDL_HapticClose(haptic);
                    haptic = nullptr;
                }
            }
        }
        if (!haptic) {
            Application::RaiseLogMessage("Vibrate: no vibration device here, vibrations are skipped", "",
                                         LogKind::Log);
        }
    }
    if (haptic) {
        SDL_HapticRumblePlay(haptic, 0.6f, 120);
    }
#endif
}

std::string Platform::PreferredLocaleName() {
    std::string name;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            name = locales[0].language;
            if (locales[0].country) {
                name += std::string("_") + locales[0].country;
            }
        }
        SDL_free(locales);
    }
    return name;
}
