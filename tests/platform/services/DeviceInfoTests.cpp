// The device facts the ad server's data object carries: the model, and the app-specific id
// that stands in for the machine id.
#include "platform/services/DeviceInfo.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
TEST(DeviceInfoTest, ModelAndAppSpecificId) {
    EXPECT_EQ(DeviceInfo::ModelFromFile("/no/such/file"), "Desktop");
    std::string path =
        (std::filesystem::temp_directory_path() / ("clawmeadow-product-name-" + std::to_string(::getpid())))
            .string();
    std::ofstream(path) << "Think|Pad X1\n";
    EXPECT_EQ(DeviceInfo::ModelFromFile(path), "Think Pad X1"); // no field separator inside
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::string a = DeviceInfo::AppSpecificId("machine", "app-one");
    EXPECT_EQ(a.size(), 64u);
    EXPECT_NE(a, DeviceInfo::AppSpecificId("machine", "app-two"));
    EXPECT_EQ(a, DeviceInfo::AppSpecificId("machine", "app-one"));
}
} // namespace
