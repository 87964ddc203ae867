#pragma once

#include "core/ListingReader.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace travonix {

// Goes along with a listing's reading, on the reading's thread: told of the
// text in stretches of whole lines as it arrives, and of the lines read from
// it. What a load does with every line (rewriting the jumps, finding where
// the program lies) is then done while the disassembler writes the rest,
// instead of after it.
class ListingFollower {
  public:
    virtual ~ListingFollower() = default;
    // Whole lines [from, to) of the text have arrived; `text` is all of it so
    // far (its bytes may move once this returns).
    virtual void textArrived(std::string_view text, std::size_t from, std::size_t to) = 0;
    // The listing's lines from `first` on are read; the listing reads its
    // text until this returns, and may be changed (a line's text replaced).
    virtual void linesRead(Listing& listing, std::size_t first) = 0;
};

// Reads a listing while its text is still arriving, as readListing reads a
// whole one: each line is read once its end has come (a gap's filling once
// the line that ends the gap has), so the reading keeps pace with the
// disassembler writing the text. The result is the same whatever pieces the
// text came in.
class ListingFeed {
  public:
    // `expectedBytes` is room set aside for the text (a guess is fine).
    // `follower`, when given, outlives the feed.
    explicit ListingFeed(const ReadOptions& options, std::size_t expectedBytes = 0,
                         ListingFollower* follower = nullptr);
    // A whole text, read in place (never copied).
    ListingFeed(ListingText whole, const ReadOptions& options, ListingFollower* follower = nullptr);
    ~ListingFeed();
    ListingFeed(const ListingFeed&) = delete;
    ListingFeed& operator=(const ListingFeed&) = delete;

    // The next bytes of the text; every line they complete is read.
    void append(std::string_view bytes);
    // The end of the text: the last line read, and the result. The listing
    // keeps the text it was read from. Called once.
    [[nodiscard]] ReadResult finish();

    [[nodiscard]] std::uint64_t bytesReceived() const;
    [[nodiscard]] std::size_t functionsRead() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace travonix
