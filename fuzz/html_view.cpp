// The custom banner's page as the web view reads it: the size and nesting checks, litehtml's
// parse and layout, and the drawing. Offline, so a page's pictures are refused at once
// instead of being fetched. Whatever arrives, the view ends with a page of its own size or
// with a refusal.
#include "FuzzSupport.h"
#include "platform/HtmlView.h"
#include "platform/Platform.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::DataFolder();
    Platform::SetReachabilityForTests(NetworkReachability::NotReachable);
    std::string html(reinterpret_cast<const char*>(data), size);
    HtmlView view;
    std::string error;
    if (view.Load(html, {}, error)) {
        view.Update();
        if (view.Pixels().size() != static_cast<std::size_t>(view.PixelWidth()) * view.PixelHeight() * 4u) {
            fuzz::Fail("page drawn at the wrong size", __FILE__, __LINE__);
        }
        view.Click(20, 20);
    } else if (error.empty()) {
        fuzz::Fail("refused without a reason", __FILE__, __LINE__);
    }
    return 0;
}
