// Terminal bytes through a KeyDecoder as reads bring them, for the decoder's tests: the
// keys and replies decoded after each read and each pause, and the same reads cut at every
// byte, which must decode alike.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/vt/key_decoder.h"

namespace plaxen::decoder_reads {

// A read of the terminal, or the timeout that makes the decoder take what it holds.
inline const std::string pause = "<pause>";

struct Decoded {
  std::vector<Key> keys;
  std::vector<std::string> replies;  // "DA1", or the setting a DECRQSS reply reported
  friend bool operator==(const Decoded&, const Decoded&) = default;
};

// The keys and replies the decoder gives after each read (and after each pause), replies
// named by what they say.
inline Decoded decode_with_replies(const std::vector<std::string>& reads,
                                   std::uint8_t erase = 127) {
  KeyDecoder decoder(erase);
  Decoded decoded;
  for (const std::string& read : reads) {
    std::optional<Key> key;
    if (read == pause) {
      key = decoder.expire();
    } else {
      decoder.feed(read);
      key = decoder.next_key();
    }
    for (; key; key = decoder.next_key()) decoded.keys.push_back(*key);
    while (const std::optional<TerminalReply> reply = decoder.next_reply()) {
      const bool attributes = reply->kind == TerminalReply::Kind::device_attributes;
      decoded.replies.push_back(attributes ? "DA1" : reply->setting);
    }
  }
  return decoded;
}

// The reads with the one at `index` cut into two at `at`, or into single bytes (`at` 0).
inline std::vector<std::string> cut(std::vector<std::string> reads, std::size_t index,
                                    std::size_t at) {
  const std::string read = reads[index];
  reads.erase(reads.begin() + static_cast<std::ptrdiff_t>(index));
  std::vector<std::string> pieces;
  if (at == 0) {
    for (const char byte : read) pieces.emplace_back(1, byte);
  } else {
    pieces = {read.substr(0, at), read.substr(at)};
  }
  reads.insert(reads.begin() + static_cast<std::ptrdiff_t>(index), pieces.begin(), pieces.end());
  return reads;
}

// The reads decode to `expected`, as they stand and cut anywhere (reads of up to 64 bytes
// at every byte, longer ones into single bytes only).
inline void expect_at_every_cut(const char* name, const std::vector<std::string>& reads,
                                const Decoded& expected) {
  EXPECT_EQ(decode_with_replies(reads), expected) << name;
  for (std::size_t index = 0; index < reads.size(); ++index) {
    if (reads[index] == pause) continue;
    const std::size_t cuts = reads[index].size() <= 64 ? reads[index].size() : 1;
    for (std::size_t at = 0; at < cuts; ++at) {
      EXPECT_EQ(decode_with_replies(cut(reads, index, at)), expected)
          << name << ", read " << index << (at == 0 ? " in single bytes" : " cut at ")
          << (at == 0 ? "" : std::to_string(at));
    }
  }
}

}  // namespace plaxen::decoder_reads
