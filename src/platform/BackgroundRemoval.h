#pragma once

#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace travonix {

// Files that are no longer wanted, removed on another thread. Removing a
// large file written a moment ago (the listing a run replaced) waits until
// the system has freed its blocks, and nothing the run does next needs it
// gone (bench/README.md has how long that is). Every removal is done by the
// time this object goes, so a run does not end with one half made.
class BackgroundRemoval {
  public:
    BackgroundRemoval() = default;
    ~BackgroundRemoval();
    BackgroundRemoval(const BackgroundRemoval&) = delete;
    BackgroundRemoval& operator=(const BackgroundRemoval&) = delete;

    // Removed now, on this thread, when no other thread can be had.
    void remove(const std::string& path);
    void waitForAll();

  private:
    std::mutex mutex_;
    std::vector<std::future<void>> pending_;
};

} // namespace travonix
