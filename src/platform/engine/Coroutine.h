#pragma once
// C++20 coroutines' library half. The browser build's libc++ has it only as
// <experimental/coroutine>: its names are brought into std so the game's code spells them
// the standard way. coroutine_traits stays where it is, because the compiler looks it up
// in one namespace and takes coroutine_handle from that same one (it warns about the
// experimental namespace, which the browser build silences).
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
