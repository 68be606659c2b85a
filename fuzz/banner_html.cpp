// The custom banner's HTML page, as the ad server sends it: any text is refused or laid out
// and drawn without a crash, and a click anywhere on it gives an address or nothing.
// Offline, so a page's pictures are refused at once instead of being fetched (a fetch would
// make runs depend on the network and the system's resolver).
#include "FuzzSupport.h"
#include "platform/device/Platform.h"
#include "platform/device/WorkerThreads.h"
#include "platform/engine/Engine.h"
#include "platform/net/HtmlView.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine engine;
    Platform::SetReachabilityForTests(NetworkReachability::NotReachable);
    // The layout runs inside Load and Update here, as without worker threads: one input
    // is one run, start to end.
    WorkerThreads::SetAvailableForTests(false);
    const std::string html(reinterpret_cast<const char*>(data), size);
    HtmlView view;
    std::string error;
    HtmlView::Options options;
    if (view.Load(html, options, error)) {
        view.Update();
        FUZZ_CHECK(view.Failed() || view.Pixels().size() == static_cast<std::size_t>(view.PixelWidth()) *
                                                                static_cast<std::size_t>(view.PixelHeight()) *
                                                                4u);
        view.Click(options.Width / 2, options.Height / 2);
        view.Click(-5, 1000);
    }
    return 0;
}
