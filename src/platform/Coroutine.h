#pragma once
// The one place that includes the coroutine support library, so that the later browser build
// (clang 14 with libc++ 13, which still ships it as <experimental/coroutine>) needs one change.
#if __has_include(<coroutine>)
#include <coroutine>
namespace mz::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace mz::co
#else
#include <experimental/coroutine>
namespace mz::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace mz::co
#endif
