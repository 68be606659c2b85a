/*
 * Gathers what identifies the machine: an IPv4 address from resolving its own host name, a model
 * name from a system file, and an identifier derived from the machine id and an app key. Lookups
 * that fail give an empty string instead of an error, except the model, which has a fallback. The
 * machine-id path and the host name sit in replaceable statics without a lock, so they must be set
 * before a background lookup starts.
 */
#include "platform/DeviceInfo.h"

#include "platform/Sha256.h"

#include "platform/WorkerThreads.h"

#include <arpa/inet.h>
#include <fstream>
#include <netdb.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {
std::string& MachineIdFile() {
    static std::string path = "/etc/machine-id";
    return path;
}
std::optional<std::string>& HostNameOverride() {
    static std::optional<std::string> name;
    return name;
}
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) {
        s.pop_back();
    }
    std::size_t start = s.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : s.substr(start);
}
std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) {
        return {};
    }
    // The cut comes before the trimming, so blanks left at the end of a 256-character piece go
    // too.
    return Trimmed(line.substr(0, 256));
}
} // namespace

namespace DeviceInfo {
std::string IPv4Address() {
#ifdef __EMSCRIPTEN__
    // A page has no host name of its own to resolve, and the browser build's resolver would
    // answer every name with a made-up address: the device's address is not known there.
    if (!HostNameOverride()) {
        return {};
    }
#endif
    std::string host;
    if (HostNameOverride()) {
        host = *HostNameOverride();
    } else {
        // The zeroed buffer and the length one short keep the name terminated even when
        // gethostname cuts it off.
        char name[256] = {};
        if (::gethostname(name, sizeof name - 1) != 0) {
            return {};
        }
        host = name;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Fixing one socket type keeps getaddrinfo from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0) {
        return {};
    }
    std::string last;
    for (addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            char text[INET_ADDRSTRLEN] = {};
            auto* in = reinterpret_cast<sockaddr_in*>(a->ai_addr);
            if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) {
                last = text;
            }
        }
    }
    ::freeaddrinfo(list);
    return last;
}

std::atomic<bool>& ResolveInline() {
    static std::atomic<bool> value{false};
    return value;
}

void SetResolveInlineForTests(bool inlineResolve) {
    ResolveInline() = inlineResolve;
}

std::shared_ptr<PendingAddress> ResolveIPv4Async() {
    auto pending = std::make_shared<PendingAddress>();
    // Without worker threads (the browser build) the lookup runs here: it does not wait on
    // the network there (no system resolver).
    if (ResolveInline() || !WorkerThreads::Available()) {
        pending->_value = IPv4Address();
        pending->_ready.store(true, std::memory_order_release);
        return pending;
    }
    // The thread holds its own share of the result, so the caller may drop its pointer before the
    // lookup ends. The value is written before the release store, so a reader that acquires a true
    // flag sees the whole string.
    std::thread([pending] {
        pending->_value = IPv4Address();
        pending->_ready.store(true, std::memory_order_release);
    }).detach();
    return pending;
}

std::string ModelFromFile(const std::string& productNameFile) {
    std::string model = FirstLine(productNameFile);
    // The data object separates its fields with "|": a model may not carry one.
    for (char& c : model) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // letters would turn into blanks.
        if (c == '|' || static_cast<unsigned char>(c) < 0x20) {
            c = ' ';
        }
    }
    return model.empty() ? "Desktop" : model;
}

std::string DeviceModel() {
    return ModelFromFile("/sys/class/dmi/id/product_name");
}

std::string AppSpecificId(std::string_view machineId, std::string_view appKey) {
    std::optional<Sha256::Bytes> mac = Sha256::Hmac(appKey, machineId);
    return mac ? Sha256::ToHex(*mac) : std::string();
}

std::string DeviceUniqueIdentifier(std::string_view appKey) {
    std::string machineId = FirstLine(MachineIdFile());
    // Hashing an empty id would give all such machines the same identifier for a key.
    if (machineId.empty()) {
        return {};
    }
    return AppSpecificId(machineId, appKey);
}

void SetMachineIdFileForTests(const std::string& path) {
    MachineIdFile() = path.empty() ? "/etc/machine-id" : path;
}

void SetHostNameForTests(std::optional<std::string> name) {
    // No value goes back to gethostname, while an empty string stays an override and makes the
    // address empty.
    HostNameOverride() = std::move(name);
}
} // namespace DeviceInfo
