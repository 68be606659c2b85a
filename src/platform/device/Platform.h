#pragma once
// Device services: opening a web address in the system's browser or store, internet
// reachability and vibration.
//
// OpenURL accepts only http and https addresses (anything else is refused with a log
// line, so no address can make it start another program or open a local file). On the
// desktop it runs xdg-open with the address as its one argument, never through a shell.
// In the browser build only https addresses are opened, in a new tab without a handle on
// the game's page (window.open with "noopener"). Tests install a hook that receives the
// address instead.
//
// Reachability: on the desktop, reachable while a network interface other than loopback
// is up with an address (the shell's --ads-offline says unreachable whatever the
// interfaces); in the browser, what the browser says (navigator.onLine). Tests can force
// a value.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// The kind of on-screen keyboard a text field wants: letters, or a number pad.
enum class KeyboardKind { Text, Number };

class Platform {
public:
    using OpenURLHook = std::function<void(const std::string& url)>;

    // True when the address was handed to the opener (or to the test hook).
    static bool OpenURL(std::string_view url);
    static bool IsWebAddress(std::string_view url);
    static NetworkReachability InternetReachability();
    // Vibrates once; the desktop has no vibration and only logs.
    static void Vibrate();
    // The user's first preferred locale as "language_COUNTRY" ("de_DE", "fr"), from the
    // system (on a phone, its language settings); empty when it is not known.
    static std::string PreferredLocaleName();
    // A text field took or left the focus. A phone's browser shows its on-screen keyboard
    // only for an element of the page, so the browser build focuses a hidden input of its
    // own and types what arrives there into the game (Input::FeedText, Backspace, Return).
    // A desktop has its keyboard already: nothing to do.
    static void ShowKeyboard(KeyboardKind kind);
    static void HideKeyboard();
    // Whether a keyboard was asked for and not hidden since, and which kind.
    static bool KeyboardShown() { return _keyboardShown; }
    static KeyboardKind ShownKeyboardKind() { return _keyboardKind; }

    static void SetOpenURLHookForTests(OpenURLHook hook) { _openURLHook = std::move(hook); }
    // Vibrations asked for since launch, whether or not the device has a motor.
    static int VibrationsForTests() { return _vibrations; }
    static void SetReachabilityForTests(std::optional<NetworkReachability> value) { _reachability = value; }
    // The shell's --ads-offline: report no network.
    static void SetOffline(bool offline) { _offline = offline; }

private:
    static inline OpenURLHook _openURLHook;
    static inline std::optional<NetworkReachability> _reachability;
    static inline bool _offline = false;
    static inline int _vibrations = 0;
    static inline bool _keyboardShown = false;
    static inline KeyboardKind _keyboardKind = KeyboardKind::Text;
};
