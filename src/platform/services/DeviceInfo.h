#pragma once
// Facts about the device for the ad server's data object.
//
// On desktop the model is the DMI product name (or "Desktop" when the system reports none)
// and the unique id is an app-specific id derived from the machine id, as systemd asks of
// programs that need one: an HMAC-SHA-256 of /etc/machine-id keyed with the app's own key,
// so the raw machine id never leaves the machine and two apps get unrelated ids. In the
// browser build, which has no machine id, a random one is made once and kept in the data
// folder; the browser has no host name to resolve, so the IPv4 address is "" there.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace DeviceInfo {
// The device's own host name resolved, the last IPv4 address of the answer in dotted
// decimal; "" when there is none. May wait for the system's resolver.
std::string IPv4Address();
// The same on a thread of its own, so the main thread never waits for the resolver: poll
// Ready() once per frame, then read Value().
class PendingAddress {
public:
    bool Ready() const { return _ready.load(std::memory_order_acquire); }
    const std::string& Value() const { return _value; } // only once Ready()

private:
    friend std::shared_ptr<PendingAddress> ResolveIPv4Async();
    // Tests: resolve inline, so the address is ready when ResolveIPv4Async returns.
    void SetResolveInlineForTests(bool inlineResolve);
    std::atomic<bool> _ready{false};
    std::string _value;
};
std::shared_ptr<PendingAddress> ResolveIPv4Async();
// Tests: resolve inline, so the address is ready when ResolveIPv4Async returns.
void SetResolveInlineForTests(bool inlineResolve);
std::string DeviceModel();
// 64 lowercase hexadecimal digits; "" when the machine id cannot be read.
std::string DeviceUniqueIdentifier(std::string_view appKey);

// The pieces, for tests: the HMAC of a given machine id, and the model from a given
// product-name file.
std::string AppSpecificId(std::string_view machineId, std::string_view appKey);
std::string ModelFromFile(const std::string& productNameFile);
// Where the machine id is read (tests point it elsewhere; "" restores the system's).
void SetMachineIdFileForTests(const std::string& path);
void SetHostNameForTests(std::optional<std::string> name);
} // namespace DeviceInfo
