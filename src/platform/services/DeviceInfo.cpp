#include "platform/services/DeviceInfo.h"

#include "platform/codec/Sha256.h"
#include "platform/device/Application.h"
#include "platform/device/WorkerThreads.h"
#include "platform/storage/Storage.h"

#include <arpa/inet.h>
#include <fstream>
#include <netdb.h>
#include <sstream>
#include <thread>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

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
    return Trimmed(line.substr(0, 256));
}
#ifdef __EMSCRIPTEN__
// clang-format off
EM_JS(void, FillWithRandomBytes, (unsigned char* out, int size), {
    crypto.getRandomValues(HEAPU8.subarray(out, out + size));
});
// clang-format on

bool IsMachineId(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A page has no machine id: the browser build makes one the first time it is asked for,
// 128 random bits written as 32 hexadecimal digits into the data folder (which the page
// keeps in the browser's storage), so it lasts as long as the player's saves. Like the
// desktop's it never leaves the device as it is: only its app-specific HMAC does.
std::string BrowserMachineId() {
    static std::string id;
    if (!id.empty()) {
        return id;
    }
    const std::string path = Storage::PersistentDataPath() + "/device-id";
    std::string stored = FirstLine(path);
    if (IsMachineId(stored)) {
        id = stored;
        return id;
    }
    unsigned char bytes[16];
    FillWithRandomBytes(bytes, sizeof bytes);
    static constexpr char digits[] = "0123456789abcdef";
    for (unsigned char b : bytes) {
        id.push_back(digits[b >> 4]);
        id.push_back(digits[b & 15]);
    }
    // Kept for this session even when it cannot be stored.
    if (!Storage::WriteAllTextAtomic(path, id + "\n")) {
        Application::ConsoleLog("DeviceInfo - the device id cannot be stored in " + path);
    }
    return id;
}
#endif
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
        char name[256] = {};
        if (::gethostname(name, sizeof name - 1) != 0) {
            return {};
        }
        host = name;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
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
#ifdef __EMSCRIPTEN__
    if (MachineIdFile() == "/etc/machine-id") { // not pointed elsewhere by a test
        return AppSpecificId(BrowserMachineId(), appKey);
    }
#endif
    std::string machineId = FirstLine(MachineIdFile());
    if (machineId.empty()) {
        return {};
    }
    return AppSpecificId(machineId, appKey);
}

void SetMachineIdFileForTests(const std::string& path) {
    MachineIdFile() = path.empty() ? "/etc/machine-id" : path;
}

void SetHostNameForTests(std::optional<std::string> name) {
    HostNameOverride() = std::move(name);
}
} // namespace DeviceInfo
