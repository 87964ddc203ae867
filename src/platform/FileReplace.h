#pragma once

#include "core/Failure.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace travonix {

class BackgroundRemoval;

// Replaces the file at `path` whole: the bytes go to a new temporary file in
// the same folder, which is renamed over `path` only when every byte was
// written and the file closed without error. On any failure the old file
// stays as it was, the temporary file is removed, and the system's reason
// ("No space left on device") is returned; nothing on success.
// A crash leaves the old file or the new one, complete: on Linux, ext4 and
// btrfs write a file's text to the disk before a rename over another file is
// recorded, so the file is not forced to the disk first (bench/README.md has
// what that would cost a run that writes thousands of files); NTFS has no
// such guard, and on Windows each file is flushed to the disk before its
// rename.
// An existing file keeps its permissions. The path is taken as bytes.
// A run killed while writing cannot remove its temporary file; the first file
// a later process writes into that folder removes such leftovers: files of
// the temporary name (see TemporaryName.h) that no live writer holds, locked
// on POSIX, open on Windows.
[[nodiscard]] Outcome replaceFileWhole(const std::string& path, std::string_view bytes);
// The same for a file given in pieces, written one after the other.
[[nodiscard]] Outcome replaceFileWhole(const std::string& path,
                                       const std::vector<std::string>& parts);

// The two steps of moveFileOver around putting the new file in place. The
// system's own are the ones used; a test gives its own, which call these,
// to see what the files hold at each step.
class FileMoveSteps {
  public:
    virtual ~FileMoveSteps() = default;
    // Waits until the text of the file at `path` is on the disk. Nothing
    // when it is; the system's reason otherwise.
    virtual Outcome writeToDisk(const std::string& path);
    // Removes the old file, put out of the way at `path`: through `removal`
    // (without waiting for it) when one is given, else at once.
    virtual void removeOld(const std::string& path, BackgroundRemoval* removal);
};

// Puts the file at `from` in the place of `to` at once: a reader of `to`
// finds the old file or the new one, never neither, and after a crash at any
// moment `to` is the old file or the new one, complete. The new file's text
// is written to the disk first (`steps.writeToDisk`), and only then does it
// take the place of the old one; an old file that is put out of the way is
// removed after that (`steps.removeOld`, through `removal` when one is
// given). Nothing on success; the system's reason otherwise, both files as
// they were.
[[nodiscard]] Outcome moveFileOver(const std::string& from, const std::string& to,
                                   BackgroundRemoval* removal = nullptr);
[[nodiscard]] Outcome moveFileOver(const std::string& from, const std::string& to,
                                   BackgroundRemoval* removal, FileMoveSteps& steps);

// Why the file at `path` may not be replaced or opened for comparison: it is
// a device node, a FIFO, a socket or a folder (a link is looked at itself,
// not followed: renaming over a link replaces only the link). Nothing for a
// regular file, a link, or nothing there.
[[nodiscard]] Outcome notReplaceable(const std::string& path);

// A new, empty temporary file beside `target` (in its folder, named as
// newTemporaryName() names files), created exclusively: never through a link
// planted under the name, never another run's file. It is held from its
// creation until this object goes, so that no other run tidying the folder
// takes it for a killed run's leftover. Another program may open and write
// it meanwhile (the disassembler's output is redirected into it).
class HeldTemporaryFile {
  public:
    explicit HeldTemporaryFile(const std::string& target);
    ~HeldTemporaryFile();
    HeldTemporaryFile(const HeldTemporaryFile&) = delete;
    HeldTemporaryFile& operator=(const HeldTemporaryFile&) = delete;

    [[nodiscard]] bool created() const { return !failure_; }
    // Why it could not be created (the system's reason); nothing when it was.
    [[nodiscard]] const Outcome& failure() const { return failure_; }
    [[nodiscard]] const std::string& path() const { return path_; }

  private:
    std::string path_;
    Outcome failure_;
    std::intptr_t handle_ = -1; // a descriptor, or a HANDLE on Windows
};

} // namespace travonix
