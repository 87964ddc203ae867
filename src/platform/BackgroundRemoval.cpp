#include "platform/BackgroundRemoval.h"

#include <chrono>
#include <cstdio>
#include <system_error>

namespace travonix {

BackgroundRemoval::~BackgroundRemoval() {
    waitForAll();
}

void BackgroundRemoval::remove(const std::string& path) {
    const auto removeNow = [path] { (void)std::remove(path.c_str()); };
    const std::lock_guard<std::mutex> guard(mutex_);
    // A window open for days removes a file on every disassembly: the
    // removals already done are forgotten as new ones come.
    std::erase_if(pending_, [](const std::future<void>& removal) {
        return removal.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    try {
        pending_.push_back(std::async(std::launch::async, removeNow));
    } catch (const std::system_error&) {
        removeNow();
    }
}

void BackgroundRemoval::waitForAll() {
    std::vector<std::future<void>> pending;
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        pending.swap(pending_);
    }
    for (std::future<void>& removal : pending)
        removal.wait();
}

} // namespace travonix
