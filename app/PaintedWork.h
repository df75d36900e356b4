#pragma once
// Blocking work with the open windows kept painted: the work runs on a thread of its own and
// hands back its result by value; it shares nothing with the caller while it runs.

#include <chrono>
#include <future>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/Windowing.h"

namespace torvek {

// The work's result, or its exception, on the calling thread once the work's thread has ended.
template <typename Work>
std::invoke_result_t<Work> runKeptPainted(Windowing& ui, Work work) {
    using Result = std::invoke_result_t<Work>;
    std::packaged_task<Result()> task(std::move(work));
    std::future<Result> result = task.get_future();
    {
        std::jthread worker(std::move(task));
        ui.keepPaintedUntil([&result] {
            return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
    }  // joined: the worker is gone before anything it made is used
    return result.get();
}

}  // namespace torvek
