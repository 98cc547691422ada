// Random bytes as redirected standard input to the whole program, standard output
// redirected too, on an in-memory platform. The run must end by one of its three ways
// without asking for a key after the end of the input, and standard output must read as
// the dialogue writes it: the title; the prompts a, b, c of the first equation and then
// of the second, each entered line (at most 255 characters, only bells before it) asked
// again exactly when parse_number rejects it, with the message of its error; then the
// result or the no-solution text and the march, or a report, or "*Break*" at the very
// end. No ESC byte ever reaches standard output.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "redirected_output.h"
#include "solver/solver.h"

namespace {

using plaxen::Key;

// Longer inputs add nothing the line limit has not shown, and keep each run short.
constexpr std::size_t max_input = 8192;

[[noreturn]] void fail(const char* what, std::string_view output) {
  std::fprintf(stderr, "redirected run invariant broken: %s\noutput (%zu bytes):\n%.*s\n", what,
               output.size(), static_cast<int>(output.size()), output.data());
  std::abort();
}

class BytesPlatform : public plaxen::Platform {
 public:
  BytesPlatform(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::string output;
  bool finished = false;

  bool input_is_terminal() override { return false; }
  bool output_is_terminal() override { return false; }
  void show(const plaxen::TextScreen&) override {}
  void bell() override { fail("the bell sounded on the terminal, not on standard output", output); }
  void delay(int) override {}
  Key read_key() override {
    if (next_ < size_) return {Key::Kind::character, data_[next_++]};
    if (next_++ > size_) fail("a key was asked for after the end of the input", output);
    return {Key::Kind::end_of_input, 0};
  }
  bool key_waiting() override { return true; }
  void discard_typeahead() override {}
  bool write_output(std::string_view bytes) override {
    if (finished) fail("output after the end of the run", output);
    output.append(bytes);
    return true;
  }
  void finish(const plaxen::TextScreen&) override {
    if (finished) fail("the run was finished twice", output);
    finished = true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

// The expected pieces of standard output.
using namespace plaxen::scenarios;

// Reads standard output from the front and fails at the first byte out of place.
class OutputReader {
 public:
  explicit OutputReader(std::string_view output) : all_(output), rest_(output) {}

  bool take(std::string_view expected) {
    if (rest_.substr(0, expected.size()) != expected) return false;
    rest_.remove_prefix(expected.size());
    return true;
  }
  void expect(std::string_view expected, const char* what) const {
    if (rest_.substr(0, expected.size()) != expected) fail(what, all_);
  }
  void require(std::string_view expected, const char* what) {
    if (!take(expected)) fail(what, all_);
  }
  // The rest up to the next line end, which is taken too; nothing at the end of output.
  std::optional<std::string_view> row() {
    const std::size_t end = rest_.find(line_end);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view text = rest_.substr(0, end);
    rest_.remove_prefix(end + line_end.size());
    return text;
  }
  std::string_view rest() const { return rest_; }
  void fail_here(const char* what) const { fail(what, all_); }

 private:
  std::string_view all_;
  std::string_view rest_;
};

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// A report line, a line end before it, and nothing after it.
bool is_final_report(std::string_view rest) {
  if (rest.substr(0, 2) != line_end || rest.size() < 2 + 9 + 2) return false;
  const std::string_view line = rest.substr(2, rest.size() - 4);
  if (rest.substr(rest.size() - 2) != line_end || line.size() < report_middle.size() + 9) {
    return false;
  }
  const std::string_view message = line.substr(0, line.size() - report_middle.size() - 9);
  const std::string_view address = line.substr(line.size() - 9);
  for (std::size_t i = 0; i < 9; ++i) {
    if (i == 4 ? address[i] != ':' : !is_hex_digit(address[i])) return false;
  }
  return line.substr(message.size(), report_middle.size()) == report_middle && !message.empty() &&
         message.find(line_end) == std::string_view::npos;
}

// One entry row after its prompt: bells, then the entered text.
std::string_view entered_text(std::string_view row, const OutputReader& reader) {
  const std::size_t text_start = row.find_first_not_of('\a');
  const std::string_view text = text_start == std::string_view::npos ? "" : row.substr(text_start);
  if (text.size() > 255) reader.fail_here("an entered line longer than 255 characters");
  for (char c : text) {
    if (c == '\0' || c == '\a' || c == '\r' || c == '\n') {
      reader.fail_here("an entered line holds code 0, 7, 10 or 13");
    }
  }
  return text;
}

// Reads the entries of the dialogue; returns false when the run stopped during them.
bool read_entries(OutputReader& reader) {
  constexpr std::string_view prompts[] = {"a ? ", "b ? ", "c ? "};
  for (int entry = 0; entry < 6; ++entry) {
    if (entry == 3) reader.require(second_instruction, "the second instruction");
    for (;;) {
      reader.require(prompts[entry % 3], "the prompt of the next entry");
      const std::optional<std::string_view> row = reader.row();
      if (!row) {
        // The break: "*Break*" right after the prompt (and any bells), the end of output.
        const std::string_view rest = reader.rest();
        const std::size_t start = rest.find_first_not_of('\a');
        if (start == std::string_view::npos || rest.substr(start) != "*Break*") {
          reader.fail_here("an entry row that is neither ended nor broken off");
        }
        return false;
      }
      // The end of the input: the report's line end right after the prompt.
      if (row->find_first_not_of('\a') == std::string_view::npos &&
          is_final_report(std::string(line_end) + std::string(reader.rest()))) {
        if (reader.rest().substr(0, 22) != "Input past end of file") {
          reader.fail_here("the end of the input is not error 62");
        }
        return false;
      }
      const plaxen::ParsedNumber parsed = plaxen::parse_number(entered_text(*row, reader));
      if (parsed.error == plaxen::NumberError::none && parsed.rest.empty()) break;
      reader.require(line_end, "the row skipped after a rejected line");
      if (parsed.error != plaxen::NumberError::none) {
        reader.require(plaxen::error_message(plaxen::entry_error(parsed.error)),
                       "the message of a rejected line");
        reader.require(line_end, "the line end after the message");
      }
      reader.require("Redo from start\r\n", "\"Redo from start\"");
    }
  }
  return true;
}

void check_output(std::string_view output) {
  if (output.find('\x1b') != std::string_view::npos) fail("an ESC byte on standard output", output);
  OutputReader reader(output);
  reader.require(title, "the title");
  if (!read_entries(reader)) return;
  // After the six entries: the result or the no-solution text with the march, or a report.
  if (is_final_report(reader.rest())) return;
  if (!reader.take(no_solution_text)) {
    reader.require("\r\nTHE SOLN. IS  X = ", "the result line");
    const std::optional<std::string_view> result = reader.row();
    if (!result || result->find(" & Y = ") == std::string_view::npos) {
      reader.fail_here("the result line's second value");
    }
  }
  if (reader.rest() != farewell) reader.fail_here("the farewell and the march at the end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > max_input) return 0;
  BytesPlatform platform(data, size);
  plaxen::StartedConsole started(platform);
  plaxen::Console& console = started.console();
  bool ended = false;
  try {
    plaxen::run_equation_dialogue(console);
    plaxen::run_farewell_march(console);
  } catch (const plaxen::ProgramEnd&) {
    ended = true;
  }
  if (!ended) fail("the run ended without its closing steps", platform.output);
  plaxen::finish_run(console);
  check_output(platform.output);
  return 0;
}
