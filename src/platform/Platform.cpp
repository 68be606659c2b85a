#include "platform/Platform.h"

#include "platform/Application.h"

#include <SDL.h>
#include <SDL_locale.h>

#include <cctype>
#include <cstdlib>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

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
    if (_openURLHook) {
        _openURLHook(address);
        return true;
    }
    if (!RunOpener(address)) {
        Application::RaiseLogMessage("OpenURL - the system's opener could not be started", "",
                                     LogKind::Warning);
        return false;
    }
    return true;
}

NetworkReachability Platform::InternetReachability() {
    if (_reachability) {
        return *_reachability;
    }
    if (_offline) {
        return NetworkReachability::NotReachable;
    }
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
}

void Platform::Vibrate() {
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
