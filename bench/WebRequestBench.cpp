// The main thread's share of a web request: handing a finished reply over (a 1 MiB text
// and a decoded 128 x 128 icon), and uploading a downloaded icon as a texture the first
// time it is drawn; and the banner page's layout, on its worker and on the main thread. The transfers run
// against the local ad server over TLS; only the hand-over and the upload are timed.
#include "AdServer.h"
#include "TestCertificate.h"
#include "platform/device/WorkerThreads.h"
#include "platform/net/HtmlView.h"
#include "platform/net/WebRequest.h"
#include "platform/render/Render.h"
#include "platform/render/SpriteData.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace {
AdServer& Server() {
    static AdServer server;
    static bool started = [] {
        std::string folder =
            (std::filesystem::temp_directory_path() / ("clawmeadow-bench-" + std::to_string(::getpid())))
                .string();
        std::filesystem::create_directories(folder);
        TestCertificate cert;
        std::string error;
        TestCertificate::Make(folder, "bench", {"IP:127.0.0.1"}, cert, error);
        AdServer::Config config;
        config.AesKey = "Gq7RkT2mXw9VbN4pLc8ZsH3dJf6YtA1e";
        config.AesIvBase64 = "nWwFSeS7ItuzIVRwnvmNIH3oRh8+aAbztpfUgieijos=";
        config.Action = "normal";
        config.Body = std::string((1u << 20) - 64, 'x'); // a page just under the cap
        server.Start(cert.CertificateFile, cert.KeyFile, config);
        WebClient::Settings web;
        web.ExtraCaFile = cert.CertificateFile;
        WebClient::Shared().Configure(web);
        return true;
    }();
    (void)started;
    return server;
}

void HandOver(benchmark::State& state, const std::string& path, WebRequest::Kind kind) {
    std::string url = Server().BaseUrl() + path;
    std::shared_ptr<WebRequest> request;
    for (auto _ : state) {
        state.PauseTiming();
        request.reset(); // freeing the last reply is not part of the hand-over
        request = WebRequest::Get(url, kind);
        WebClient::Shared().WaitUntilFinished(request, 10.0);
        state.ResumeTiming();
        WebClient::Shared().DeliverCompletions();
        benchmark::DoNotOptimize(request->Text().size() + request->Pixels().size());
        if (request->GetResult() != WebRequest::Result::Success) {
            state.SkipWithError("request failed");
            break;
        }
    }
}

void BM_WebRequestHandOverFeedPage(benchmark::State& state) {
    // A reply of almost 1 MiB, the most a feed reply may carry.
    HandOver(state, "/banner.html", WebRequest::Kind::Text);
}
BENCHMARK(BM_WebRequestHandOverFeedPage)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_WebRequestHandOverIcon(benchmark::State& state) {
    HandOver(state, "/icons/101.png", WebRequest::Kind::Image);
}
BENCHMARK(BM_WebRequestHandOverIcon)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_CrossPromotionIconUpload(benchmark::State& state) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    {
        TextureCache cache(renderer);
        std::vector<std::uint8_t> pixels(128u * 128u * 4u, 0x80);
        int generation = 0;
        for (auto _ : state) {
            state.PauseTiming();
            auto sprite = Sprite::FromPixels("icon-" + std::to_string(++generation), pixels, 128, 128);
            state.ResumeTiming();
            benchmark::DoNotOptimize(sprite->Rasterise(cache, 64, 64));
            state.PauseTiming();
            cache.Release(sprite->Key);
            state.ResumeTiming();
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_CrossPromotionIconUpload)->Unit(benchmark::kMicrosecond);
} // namespace

namespace {
// Drawing the banner page when it changes (layout and drawing of text and colours), and a
// frame in which it does not change.
const char* BenchPage =
    "<html><body style=\"margin:0;background:#2b6e4f;color:#fff4dc;font-family:sans-serif\">"
    "<p style=\"margin:6px;font-size:14px\"><b>Shellrun</b> <span style=\"color:#ffd36b\">"
    "New: race the tide!</span></p></body></html>";

void BM_CustomBannerPageDraw(benchmark::State& state) {
    WorkerThreads::SetAvailableForTests(false); // the worker's work, timed where it runs
    for (auto _ : state) {
        HtmlView view;
        std::string error;
        view.Load(BenchPage, {}, error);
        benchmark::DoNotOptimize(view.Update());
    }
    WorkerThreads::SetAvailableForTests(true);
}
BENCHMARK(BM_CustomBannerPageDraw)->Unit(benchmark::kMicrosecond);

void BM_CustomBannerPageUnchanged(benchmark::State& state) {
    HtmlView view;
    std::string error;
    view.Load(BenchPage, {}, error);
    HtmlView::WaitForLayouts(10.0);
    view.Update();
    for (auto _ : state) {
        benchmark::DoNotOptimize(view.Update());
    }
}
BENCHMARK(BM_CustomBannerPageUnchanged);
} // namespace

namespace {
// The layout of the largest pages the banner admits (64 KiB), the costliest shapes a
// server can send: as many words, as many elements, as many fonts, as deep a nesting.
std::string LargestPage(int shape) {
    const std::size_t limit = HtmlView::Options{}.MaxBytes;
    std::string page = "<html><body>";
    const std::string end = "</body></html>";
    for (int i = 0; page.size() + 80 + end.size() < limit; ++i) {
        switch (shape) {
        case 0:
            page += "ab ";
            break;
        case 1:
            page += "<span>a</span>";
            break;
        case 2:
            page += "<span style=\"font-size:" + std::to_string(4 + i % 197) + "px\">a</span>";
            break;
        default:
            for (int d = 0; d < 60; ++d) {
                page += "<div>";
            }
            page += "a";
            for (int d = 0; d < 60; ++d) {
                page += "</div>";
            }
            break;
        }
    }
    return page + end;
}

void BM_CustomBannerLargestPageLayout(benchmark::State& state) {
    const std::string page = LargestPage(static_cast<int>(state.range(0)));
    WorkerThreads::SetAvailableForTests(false); // the worker's work, timed where it runs
    for (auto _ : state) {
        HtmlView view;
        std::string error;
        benchmark::DoNotOptimize(view.Load(page, {}, error));
        benchmark::DoNotOptimize(view.Update());
    }
    WorkerThreads::SetAvailableForTests(true);
}
BENCHMARK(BM_CustomBannerLargestPageLayout)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The memory a laid-out page of each shape holds while it is shown (the allocator's bytes
// in use before and after, the view kept), in kilobytes.
long InUseKilobytes() {
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

void BM_CustomBannerLargestPageMemory(benchmark::State& state) {
    const std::string page = LargestPage(static_cast<int>(state.range(0)));
    WorkerThreads::SetAvailableForTests(false);
    long held = 0;
    for (auto _ : state) {
        const long before = InUseKilobytes();
        auto view = std::make_unique<HtmlView>();
        std::string error;
        view->Load(page, {}, error);
        view->Update();
        held = std::max(held, InUseKilobytes() - before);
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["held_kB"] = static_cast<double>(held);
    WorkerThreads::SetAvailableForTests(true);
}
BENCHMARK(BM_CustomBannerLargestPageMemory)->DenseRange(0, 3)->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace

namespace {
// What a frame pays for the largest page: handing it to the layout worker, and taking the
// drawn pixels back once it is done (the layout itself is BM_CustomBannerLargestPageLayout,
// on the worker).
void BM_CustomBannerLargestPageMainThread(benchmark::State& state) {
    const std::string page = LargestPage(3);
    for (auto _ : state) {
        HtmlView view;
        std::string error;
        HtmlView::HoldLayoutsForTests(true);
        benchmark::DoNotOptimize(view.Load(page, {}, error));
        benchmark::DoNotOptimize(view.Update()); // a frame while the worker lays it out
        state.PauseTiming();
        HtmlView::HoldLayoutsForTests(false);
        HtmlView::WaitForLayouts(10.0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(view.Update()); // the frame that takes the pixels
    }
}
BENCHMARK(BM_CustomBannerLargestPageMainThread)->Unit(benchmark::kMicrosecond);
} // namespace
