#include "platform/redirected_reader.h"

namespace plaxen {
namespace {

constexpr std::uint8_t carriage_return = 13;
constexpr std::uint8_t line_feed = 10;

}  // namespace

RedirectedReader::RedirectedReader(RedirectedSource& source, std::int64_t start)
    : source_(source), block_start_(start) {}

std::optional<Key> RedirectedReader::next_key() {
  if (used_ == length_ && !ended_ && (source_.reads_ahead() || source_.read_waits() || readable_)) {
    read();
  }
  if (used_ == length_) {
    if (ended_) return Key{Key::Kind::end_of_input, 0};
    return std::nullopt;
  }
  const std::uint8_t byte = block_[used_++];
  if (byte == carriage_return) take_paired_line_feed();
  // A completed line: the position moves past it, its line end included.
  if (source_.reads_ahead() && (byte == carriage_return || byte == line_feed)) {
    source_.set_position(used_position());
  }
  return Key{Key::Kind::character, byte};
}

void RedirectedReader::read() {
  if (used_ < length_ || ended_) return;
  const std::int64_t next_start = block_start_ + static_cast<std::int64_t>(length_);
  const std::optional<std::size_t> count =
      source_.reads_ahead() ? source_.read_at(next_start, block_) : source_.read_byte(block_[0]);
  readable_ = false;
  block_start_ = next_start;
  used_ = 0;
  length_ = count.value_or(0);
  if (count == std::size_t{0}) ended_ = true;
  if (line_feed_may_follow_ && length_ > 0) {
    line_feed_may_follow_ = false;
    if (block_[0] == line_feed) used_ = 1;  // taken with the CR before it
  }
}

bool RedirectedReader::key_waiting() {
  if (used_ < length_ || ended_ || source_.reads_ahead()) return true;
  // An LF that belongs to the CR before it is no key: it is taken here, and what is
  // waiting is what comes after it (a second round at most: the pairing is then done).
  for (;;) {
    if (!readable_) {
      const RedirectedSource::Waiting waiting = source_.waiting();
      // An input that cannot tell is read as if a byte were there, its read waiting.
      if (waiting == RedirectedSource::Waiting::unknown) return true;
      readable_ = waiting == RedirectedSource::Waiting::yes;
    }
    if (!readable_ || !line_feed_may_follow_) return readable_;
    read();
    if (used_ < length_ || ended_) return true;
  }
}

void RedirectedReader::give_back() {
  if (source_.reads_ahead()) {
    source_.set_position(used_position());
  } else if (line_feed_may_follow_) {
    take_paired_line_feed();
  }
}

void RedirectedReader::take_paired_line_feed() {
  if (source_.reads_ahead()) {
    // A file never waits: the next byte is in the block, or in the next one read now.
    if (used_ == length_) read();
    if (used_ < length_ && block_[used_] == line_feed) ++used_;
    return;
  }
  line_feed_may_follow_ = true;
  const RedirectedSource::Peek next = source_.peek();
  // Not seen: an LF read next is skipped by `read`.
  if (next.seen == RedirectedSource::Peek::Seen::nothing_yet) return;
  line_feed_may_follow_ = false;
  if (next.seen == RedirectedSource::Peek::Seen::end || next.byte != line_feed) return;
  std::uint8_t taken = 0;
  source_.read_byte(taken);
}

}  // namespace plaxen
