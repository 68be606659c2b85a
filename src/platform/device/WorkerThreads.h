#pragma once
// Whether the platform's workers (the save writer, the ads stand-in, the background
// rasteriser, the address lookup) may run on threads of their own.
//
// Always false in the browser build: a page gets threads only under cross-origin
// isolation, with every library rebuilt for them, so there each worker does its work on
// the main thread instead, at the point where the threaded form would hand the result
// over (the same frame end, the same callbacks). On the desktop it is true; tests turn it
// off to drive the single-threaded forms natively.
namespace WorkerThreads {
#ifdef __EMSCRIPTEN__
constexpr bool Available() {
    return false;
}
inline void SetAvailableForTests(bool) {}
#else
namespace detail {
inline bool available = true;
}
inline bool Available() {
    return detail::available;
}
// Applies to workers started afterwards (a running worker thread keeps running).
inline void SetAvailableForTests(bool available) {
    detail::available = available;
}
#endif
} // namespace WorkerThreads
