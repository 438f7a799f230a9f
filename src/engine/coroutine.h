// The coroutine support of the standard library. Where the library still has it only as
// <experimental/coroutine> (the libc++ of the browser build's compiler), its names are brought
// into std, so the routines read the same everywhere.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
