#pragma once
#include <future>
#include <system_error>
#include <type_traits>
#include <utility>

namespace mz {

// Whether this build can start threads at all. The browser's build has one thread, and there
// libc++'s std::async(std::launch::async, ...) waits for ever instead of throwing, so a fallback
// that catches std::system_error would never run.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

// `job` on a thread of its own where one can be had; otherwise deferred, made by whoever first
// waits for it (Engine users: AudioLibrary::prepareSome, between frames).
template <class F>
std::future<std::invoke_result_t<std::decay_t<F>>> inBackground(F job,
                                                                bool threads = kThreadsAvailable) {
    if (threads) {
        try {
            return std::async(std::launch::async, job);
        } catch (const std::system_error&) {
            // No thread to be had just now: deferred, as without threads.
        }
    }
    return std::async(std::launch::deferred, std::move(job));
}

}  // namespace mz
