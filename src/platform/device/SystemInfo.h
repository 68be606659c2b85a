#pragma once
// Facts about the device and the process for the diagnostics overlay: the operating
// system, processor, graphics device, memory and screen.
//
// The fixed facts are gathered once (the first call) and kept; the shell adds what only it
// knows (the graphics device, the display mode) with SetGraphics and SetDisplay. Memory is
// read when asked, from the kernel's and the allocator's own counters, without allocating,
// so a panel can ask once a second in the steady frame path. Tests replace any of it.
#include <cstdint>
#include <optional>
#include <string>

struct DeviceFacts {
    std::string OperatingSystem; // "Linux 6.1.0-13-amd64"
    std::string PlatformName;    // "LinuxPlayer"
    std::string ProcessorType;
    int ProcessorCount = 0;
    std::string GraphicsDeviceName;
    std::string GraphicsDeviceVersion; // "OpenGL 4.5 (Core Profile) Mesa 22.3.6"
    std::string GraphicsDeviceType;    // "OpenGL"
    int GraphicsShaderLevel = 0;       // 45 for shader model 4.5; 0 when unknown
    int GraphicsMemorySize = 0;        // MB; 0 when unknown
    int SystemMemorySize = 0;          // MB
    int ResolutionWidth = 0;
    int ResolutionHeight = 0;
    int RefreshRate = 0;
    std::string DeviceModel;
};

struct MemoryUse {
    std::uint64_t ReservedBytes = 0;  // resident set of the process
    std::uint64_t AllocatedBytes = 0; // heap in use
};

class SystemInfo {
public:
    static const DeviceFacts& Facts();
    static void SetGraphics(std::string name, std::string version, std::string type, int shaderLevel,
                            int memoryMB);
    static void SetDisplay(int width, int height, int refreshRate);
    static MemoryUse Memory();

    static void SetFactsForTests(const DeviceFacts& facts);
    static void SetMemoryForTests(std::optional<MemoryUse> memory) { _memoryForTests = memory; }

private:
    static DeviceFacts& Mutable();
    static inline std::optional<MemoryUse> _memoryForTests;
};
