/*
 * Collects the machine's fixed facts once and serves them from a single static object, while
 * memory figures are read anew on request. Facts() and the setters all reach that object through
 * Mutable(), so whichever runs first triggers Gather(), and the setters then overwrite their own
 * fields. Memory() bypasses it: unless a test value is set, it pairs the kernel's resident set
 * with a heap count whose source is picked at compile time.
 */
#include "platform/device/SystemInfo.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <sys/utsname.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define CLAWMEADOW_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CLAWMEADOW_ASAN 1
#endif
#endif
#ifdef CLAWMEADOW_ASAN
// From the sanitizer runtime (its header is not installed with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes(void);
#endif

namespace {
std::string ProcessorModel() {
    std::FILE* f = std::fopen("/proc/cpuinfo", "r");
    if (!f) {
        return "Unknown";
    }
    char line[512];
    std::string model = "Unknown";
    while (std::fgets(line, sizeof line, f)) {
        // Ten characters cover exactly "model name", so the separate "model" line does not match.
        // The first match ends the loop, since the kernel repeats the entry for each logical
        // processor.
        if (std::strncmp(line, "model name", 10) == 0) {
            if (const char* colon = std::strchr(line, ':')) {
                // A line "model name\t: Foo CPU\n" leaves " Foo CPU\n" here, and the two trims
                // reduce it to "Foo CPU".
                model = colon + 1;
                while (!model.empty() && (model.front() == ' ' || model.front() == '\t')) {
                    model.erase(model.begin());
                }
                while (!model.empty() && (model.back() == '\n' || model.back() == ' ')) {
                    model.pop_back();
                }
            }
            break;
        }
    }
    std::fclose(f);
    return model;
}

DeviceFacts Gather() {
    DeviceFacts facts;
    utsname name{};
    // If uname fails, the system and model strings stay empty and the rest is still filled in.
    if (uname(&name) == 0) {
        facts.OperatingSystem = std::string(name.sysname) + " " + name.release;
        facts.DeviceModel = name.machine;
    }
    facts.PlatformName = std::string(SDL_GetPlatform()) + "Player";
    facts.ProcessorType = ProcessorModel();
    facts.ProcessorCount = SDL_GetCPUCount();
    facts.SystemMemorySize = SDL_GetSystemRAM();
    return facts;
}

// The resident set from /proc/self/statm (second field, in pages), read into a fixed buffer.
std::uint64_t ResidentBytes() {
    int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    char buffer[128];
    // One byte is held back for the terminator that sscanf needs, since read does not add one.
    ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0) {
        return 0;
    }
    buffer[n] = '\0';
    unsigned long long size = 0, resident = 0;
    if (std::sscanf(buffer, "%llu %llu", &size, &resident) != 2) {
        return 0;
    }
    long page = ::sysconf(_SC_PAGESIZE);
    // With 4096-byte pages, a resident field of 1200 gives 4,915,200 bytes. The page size falls
    // back to 4096 if sysconf reports an error.
    return resident * static_cast<std::uint64_t>(page > 0 ? page : 4096);
}
} // namespace

DeviceFacts& SystemInfo::Mutable() {
    static DeviceFacts facts = Gather();
    return facts;
}

const DeviceFacts& SystemInfo::Facts() {
    return Mutable();
}

void SystemInfo::SetGraphics(std::string name, std::string version, std::string type, int shaderLevel,
                             int memoryMB) {
    DeviceFacts& facts = Mutable();
    facts.GraphicsDeviceName = std::move(name);
    facts.GraphicsDeviceVersion = std::move(version);
    facts.GraphicsDeviceType = std::move(type);
    facts.GraphicsShaderLevel = shaderLevel;
    facts.GraphicsMemorySize = memoryMB;
}

void SystemInfo::SetDisplay(int width, int height, int refreshRate) {
    DeviceFacts& facts = Mutable();
    facts.ResolutionWidth = width;
    facts.ResolutionHeight = height;
    facts.RefreshRate = refreshRate;
}

void SystemInfo::SetFactsForTests(const DeviceFacts& facts) {
    // Replaces the whole record, including anything set by SetGraphics or SetDisplay; the gathered
    // values are not kept for restoring.
    Mutable() = facts;
}

MemoryUse SystemInfo::Memory() {
    if (_memoryForTests) {
        return *_memoryForTests;
    }
    MemoryUse use;
    use.ReservedBytes = ResidentBytes();
#ifdef CLAWMEADOW_ASAN
    // The sanitizer's allocator replaces malloc's, whose counters then read zero.
    use.AllocatedBytes = __sanitizer_get_current_allocated_bytes();
#elif defined(__EMSCRIPTEN__)
    // The browser build's C library has only the older form, whose int fields are wide
    // enough for a 32-bit heap.
    struct mallinfo info = mallinfo();
    use.AllocatedBytes = static_cast<std::uint64_t>(info.uordblks) + static_cast<std::uint64_t>(info.hblkhd);
#else
    struct mallinfo2 info = mallinfo2();
    // uordblks leaves out large blocks that malloc maps on their own; hblkhd counts those, so the
    // heap in use is the sum.
    use.AllocatedBytes = static_cast<std::uint64_t>(info.uordblks) + static_cast<std::uint64_t>(info.hblkhd);
#endif
    return use;
}
