// What a terminal sends besides keys and the two replies asked for: control strings,
// mouse reports, sequences cancelled or too long, 8-bit bytes. Each is dropped whole, up
// to its own end, and the keys after it are keys, at once or later.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoder_reads.h"
#include "platform/vt/key_decoder.h"

namespace plaxen {
namespace {

using decoder_reads::expect_at_every_cut;
using decoder_reads::pause;

Key ch(std::uint8_t code) { return {Key::Kind::character, code}; }
Key ext(std::uint8_t scan_code) { return {Key::Kind::extended, scan_code}; }

const std::string da1 = "\033[?64;1;2;6;22c";
const std::string decrqss = "\033P1$r2 q\033\\";

struct Dropped {
  const char* name;
  std::vector<std::string> reads;
  std::vector<Key> keys;
  std::vector<std::string> replies = {};
};

void expect_all(const std::vector<Dropped>& cases) {
  for (const Dropped& c : cases) expect_at_every_cut(c.name, c.reads, {c.keys, c.replies});
}

// Each kind of string a terminal may send unasked (or asked by another program), with the
// keys after it, at once and after a pause.
TEST(ControlStrings, EveryKindIsDroppedWhole) {
  expect_all({
      {"OSC 11 ended by ST", {"\033]11;rgb:0000/0000/0000\033\\1"}, {ch('1')}},
      {"OSC 52 ended by BEL", {"\033]52;c;aGVsbG8=\a1"}, {ch('1')}},
      {"OSC 4, then a key later", {"\033]4;1;rgb:cdcd/0000/0000\033\\", pause, "1"}, {ch('1')}},
      {"OSC with UTF-8 and controls inside", {"\033]l\xc3\xa9t\xc3\xa9\r\t\033\\1"}, {ch('1')}},
      {"DCS XTVERSION", {"\033P>|xterm(379)\033\\1"}, {ch('1')}},
      {"DCS XTGETTCAP", {"\033P1+r544e=787465726d\033\\\033P0+r\033\\1"}, {ch('1')}},
      {"DCS with intermediates and a long body",
       {"\033P!|" + std::string(500, '0') + "\033\\1"},
       {ch('1')}},
      {"APC", {"\033_Gi=31;OK\033\\1"}, {ch('1')}},
      {"PM", {"\033^private message\033\\1"}, {ch('1')}},
      {"SOS", {"\033Xstart of string\033\\1"}, {ch('1')}},
      {"strings between the replies",
       {"\033]11;rgb:0/0/0\a" + decrqss + "\033_x\033\\" + da1 + "2"},
       {ch('2')},
       {"2 q", "DA1"}},
      // A string that an Esc interrupts ends there, unfinished; the Esc starts a key.
      {"OSC cut by a key's sequence", {"\033]11;rgb\033[A1"}, {ext(0x48), ch('1')}},
  });
}

TEST(ControlStrings, MouseReportsAreNoKeys) {
  expect_all({
      {"X10", {"\033[M !!1"}, {ch('1')}},
      {"X10 at a far cell, bytes past 127",
       {"\033[M#\xe0\xf0"
        "1"},
       {ch('1')}},
      {"X10 button release, then Up", {"\033[M#!!\033[A"}, {ext(0x48)}},
      {"SGR press and release", {"\033[<0;12;5M\033[<0;12;5m1"}, {ch('1')}},
      {"urxvt", {"\033[32;12;5M1"}, {ch('1')}},
      // st's Ctrl-Delete is CSI M alone: a pause or a control byte after it.
      {"CSI M then a pause: Ctrl-Delete", {"\033[M", pause, "1"}, {ext(0x93), ch('1')}},
      {"CSI M then a key's Esc", {"\033[M\033[A"}, {ext(0x93), ext(0x48)}},
      {"X10 cut off by a pause", {"\033[M !", pause, "1"}, {ch('1')}},
  });
}

// CAN and SUB end a sequence or a string wherever it stands and belong to it; outside one
// they are the keys Ctrl-X and Ctrl-Z, and so after a lone Esc or an introducer alone.
TEST(ControlStrings, CancelAndSubstituteEndAnySequence) {
  expect_all({
      {"CAN in a CSI",
       {"\033[1;5\x18"
        "A"},
       {ch('A')}},
      {"SUB in a CSI",
       {"\033[1;5\x1a"
        "A"},
       {ch('A')}},
      {"CAN in SS3", {"\033O\x18P"}, {ch('P')}},
      {"CAN in an OSC",
       {"\033]11;rgb\x18"
        "1"},
       {ch('1')}},
      {"SUB in an APC",
       {"\033_Gi=1\x1a"
        "1"},
       {ch('1')}},
      {"CAN in a DECRQSS reply", {"\033P1$r2 q\x18" + da1 + "1"}, {ch('1')}, {"DA1"}},
      {"CAN after the ST's Esc",
       {"\033]0;t\033\x18"
        "1"},
       {ch('1')}},
      {"CAN in a DA1 reply",
       {"\033[?64;1\x18"
        "c"},
       {ch('c')}},
      {"the keys themselves", {"\x18\x1a"}, {ch(0x18), ch(0x1A)}},
      {"after a lone Esc", {"\033\x18"}, {ch(27), ch(0x18)}},
      {"after an introducer alone",
       {"\033P\x1a\033]\x18"},
       {ext(0x19), ch(0x1A), ext(0x1B), ch(0x18)}},
  });
}

// Every introducer followed at once by a control or an Esc is Alt with its letter, typed
// before that key: the Alt key is never lost.
TEST(ControlStrings, AnIntroducerBeforeAControlIsItsAltKey) {
  expect_all({
      {"ESC [ then Esc", {"\033[\033[A"}, {ext(0x1A), ext(0x48)}},
      {"ESC [ then Enter", {"\033[\ra"}, {ext(0x1A), ch(13), ch('a')}},
      {"ESC O then Esc", {"\033O\033OP"}, {ext(0x18), ext(0x3B)}},
      {"ESC O then Enter", {"\033O\ra"}, {ext(0x18), ch(13), ch('a')}},
      {"ESC P then Esc", {"\033P\033[A"}, {ext(0x19), ext(0x48)}},
      {"ESC ] then Enter", {"\033]\ra"}, {ext(0x1B), ch(13), ch('a')}},
      {"SS3 with parameters cut by Enter", {"\033O5\ra"}, {ch(13), ch('a')}},
  });
}

// Too long to be a key or a reply: dropped up to its own end, never past it. The bytes
// after its end are keys, whether they come at once or after a pause that ends it.
TEST(ControlStrings, OverlongSequencesEndWhereTheyEnd) {
  const std::string forty = std::string(40, '1');
  const std::string parameters = "\033[?" + std::string(10000, '1') + ";2";
  expect_all({
      {"CSI to its final byte, keys at once", {"\033[" + forty + "~12"}, {ch('1'), ch('2')}},
      {"CSI ended by a pause, keys later",
       {"\033[" + forty, pause, "12\r"},
       {ch('1'), ch('2'), ch(13)}},
      {"10 KB of CSI ? parameters, then the final byte", {parameters + "c12"}, {ch('1'), ch('2')}},
      {"10 KB of CSI ? parameters, a pause, then keys",
       {parameters, pause, "12"},
       {ch('1'), ch('2')}},
      {"SS3 with too many parameters", {"\033O" + forty + "P12"}, {ch('1'), ch('2')}},
      {"a DECRQSS reply too long, ended by BEL",
       {"\033P1$r" + std::string(3000, '7') + "\a12" + da1},
       {ch('1'), ch('2')},
       {"DA1"}},
      {"a DCS header too long", {"\033P" + forty + "$r2 q\033\\12"}, {ch('1'), ch('2')}},
      {"an OSC of 10 KB, a pause, then keys",
       {"\033]0;" + std::string(10000, 'x'), pause, "12"},
       {ch('1'), ch('2')}},
      {"an APC of 10 KB to its ST",
       {"\033_" + std::string(10000, 'x') + "\033\\12"},
       {ch('1'), ch('2')}},
  });
}

// Bytes 0x80-0x9F are never C1 introducers: in a code page terminal they are typed
// characters, in a UTF-8 one the middle of a character.
TEST(ControlStrings, EightBitBytesAreNoIntroducers) {
  expect_all({
      {"CSI's 8-bit form",
       {"\x9b"
        "A"},
       {ch(0x9B), ch('A')}},
      {"DCS and ST's 8-bit forms",
       {"\x90"
        "1$r\x9c"},
       {ch(0x90), ch('1'), ch('$'), ch('r'), ch(0x9C)}},
      {"OSC's 8-bit form, then an Esc", {"\x9d\033", pause}, {ch(0x9D), ch(27)}},
      {"in UTF-8: U+009B, no glyph",
       {"\xc2\x9b"
        "A"},
       {ch('A')}},
      {"in UTF-8: a character with 0x9B in it", {"\xc4\x9b"}, {}},
  });
}

// How long the decoder waits for the rest of what it holds: never for ever, since a
// sequence that never ends would hold every later key; a reply's wait for its next byte
// whenever it comes, a key's start's only while an Esc may start a reply.
TEST(ControlStrings, EverythingPendingHasATimeOut) {
  constexpr int esc = KeyDecoder::escape_timeout_ms;
  constexpr int reply = KeyDecoder::reply_timeout_ms;
  struct Pending {
    std::string bytes;
    int unexpected;  // the wait when no replies are expected
    int expected;    // and while they are
  };
  const std::vector<Pending> cases = {
      {"", -1, -1},
      {"\033", esc, reply},
      {"\033[", esc, reply},
      {"\033P", esc, reply},
      {"\033]", esc, reply},
      {"\033[1;", esc, esc},
      {"\033[" + std::string(40, '1'), esc, esc},
      {"\033O", esc, esc},
      {"\033[M!", esc, esc},
      {"\xe2\x99", esc, esc},
      {"\033[?64;1", reply, reply},
      {"\033[?" + std::string(400, '1'), reply, reply},
      {"\033P1$r2 q", reply, reply},
      {"\033P1$r2 q\033", reply, reply},
      {"\033P>|", reply, reply},
      {"\033]11;rgb", reply, reply},
      {"\033_Gi=1", reply, reply},
  };
  for (const Pending& c : cases) {
    for (const bool expected : {false, true}) {
      KeyDecoder decoder;
      decoder.expect_replies(expected);
      decoder.feed(c.bytes);
      EXPECT_EQ(decoder.timeout_ms(), expected ? c.expected : c.unexpected)
          << testing::PrintToString(c.bytes) << (expected ? " while replies are expected" : "");
    }
  }
}

// The expectation counts when the Esc comes: a reply begun inside the window waits the
// reply timeout to its end, though the window closes meanwhile.
TEST(ControlStrings, TheWindowCountsWhenTheEscComes) {
  KeyDecoder decoder;
  decoder.expect_replies(true);
  decoder.feed("\033");
  decoder.expect_replies(false);
  decoder.feed("[");
  EXPECT_EQ(decoder.timeout_ms(), KeyDecoder::reply_timeout_ms);
  decoder.clear();  // keys typed ahead go, the start of a reply stays
  decoder.feed("?64;1c");
  EXPECT_EQ(decoder.next_key(), std::nullopt);
  EXPECT_EQ(decoder.next_reply(), (TerminalReply{TerminalReply::Kind::device_attributes, {}}));

  // A DECRQSS reply renews the expectation until DA1 has come, and not after.
  KeyDecoder late;
  late.feed(decrqss);
  EXPECT_TRUE(late.replies_expected());
  late.feed(da1);
  EXPECT_FALSE(late.replies_expected());
  late.feed(decrqss);
  EXPECT_FALSE(late.replies_expected());
}

}  // namespace
}  // namespace plaxen
