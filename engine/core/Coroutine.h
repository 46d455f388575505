// The coroutine types the timed sequences use, from <coroutine> where the standard
// library has it and from <experimental/coroutine> where it has only that (the libc++
// of Debian's Emscripten). Code names them as dl::coro::..., never std:: directly.
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
namespace dl::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace dl::coro
#else
#include <experimental/coroutine>
namespace dl::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace dl::coro
#endif
