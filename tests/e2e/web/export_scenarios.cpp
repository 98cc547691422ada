// Writes the shared scenario and editing tables (tests/shared) as JSON for the browser
// tests, so that they read the very expectations of the terminal tests:
//   export_scenarios FILE
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "editing.h"
#include "scenarios.h"

namespace {

namespace scenarios = plaxen::scenarios;

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, the bytes of a UTF-8 character are negative; without the cast they
    // would pass the test for < 0x20 and be escaped one by one.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      constexpr const char* digits = "0123456789abcdef";
      out += "\\u00";
      out += digits[byte >> 4];
      out += digits[byte & 15];
    } else {
      out += c;  // UTF-8 stays as it is
    }
  }
  return out + "\"";
}

// Joins what write returns for each item into a JSON array. The separator goes before every item
// but the first, so an empty vector gives []. write must return a std::string that is already
// valid JSON, since nothing is quoted here.
template <typename T, typename Write>
std::string list(const std::vector<T>& items, Write write) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + write(items[i]);
  return out + "]";
}

std::string scenario(const scenarios::Scenario& s) {
  const std::string rows = list(s.rows, [](const scenarios::Row& row) {
    return "{\"row\": " + std::to_string(row.row) + ", \"text\": " + quoted(row.text) +
           ", \"colour\": " + std::to_string(row.colour) + "}";
  });
  return "{\"name\": " + quoted(s.name) +
         ", \"lines\": " + list(s.lines, [](const std::string& l) { return quoted(l); }) +
         ",\n     \"rows\": " + rows + ",\n     \"endRow\": " + std::to_string(s.end_row) + "}";
}

// The member name tells the reader how to take the text: {"key": ...} for a named key, {"typed":
// ...} for characters to type.
std::string keys(const scenarios::Keys& k) {
  return std::string("{\"") + (k.named ? "key" : "typed") + "\": " + quoted(k.text) + "}";
}

std::string entry(const scenarios::Entry& e) {
  return "{\"firstRow\": " + quoted(e.first_row) + ", \"secondRow\": " + quoted(e.second_row) +
         ", \"cursorRow\": " + std::to_string(e.cursor_row) +
         ", \"cursorColumn\": " + std::to_string(e.cursor_column) +
         ", \"insert\": " + (e.insert ? "true" : "false") + "}";
}

std::string editing() {
  const std::string steps = list(scenarios::insert_and_overwrite_steps(), [](const auto& step) {
    return "\n    {\"keys\": " + keys(step.keys) + ", \"shown\": " + entry(step.shown) + "}";
  });
  // The names are C strings, so the inner lambda lets quoted() convert each one to a std::string.
  const std::string effects = list(scenarios::editing_keys(), [](const auto& effect) {
    return "\n    {\"names\": " +
           list(effect.names, [](const char* name) { return quoted(name); }) +
           ", \"text\": " + quoted(effect.text) + ", \"column\": " + std::to_string(effect.column) +
           ", \"insert\": " + (effect.insert ? "true" : "false") +
           ", \"bells\": " + std::to_string(effect.bells) + "}";
  });
  return "{\"entryRow\": " + std::to_string(scenarios::entry_row) +
         ", \"prompt\": " + quoted(scenarios::entry_prompt) +
         ",\n  \"insertAndOverwrite\": " + steps +
         ",\n  \"keyEffectStart\": " + list(scenarios::key_effect_start(), keys) +
         ",\n  \"editingKeys\": " + effects + "}";
}

std::string stops() {
  std::ostringstream out;
  out << "{\"closingLine\": " << quoted(scenarios::closing_line)
      << ", \"reportColour\": " << scenarios::report_colour
      << ", \"overflowReport\": " << quoted(scenarios::overflow_report)
      << ", \"overflowReportRow\": " << scenarios::overflow_report_row
      << ", \"overflowClosingRow\": " << scenarios::overflow_closing_row << "}";
  return out.str();
}

// The three dialogues share one array, while the overflow and break scenarios stand under names of
// their own. The member names are the contract with whatever reads the JSON, so a rename here
// needs one there too.
std::string document() {
  std::ostringstream out;
  out << "{\"dialogues\": [\n    " << scenario(scenarios::standard_run()) << ",\n    "
      << scenario(scenarios::no_solution()) << ",\n    " << scenario(scenarios::retries())
      << "],\n \"overflow\": " << scenario(scenarios::overflow())
      << ",\n \"breakWhileTyping\": " << scenario(scenarios::break_while_typing())
      << ",\n \"stops\": " << stops() << ",\n \"farewell\": {\"row\": " << scenarios::farewell_row
      << ", \"hiddenHearts\": " << scenarios::hidden_hearts
      << ", \"words\": " << quoted(scenarios::farewell_words)
      << ", \"colour\": " << scenarios::farewell_colour << "},\n \"editing\": " << editing()
      << "}\n";
  return out.str();
}

}  // namespace

// Exit status 2 means wrong usage, 1 a file that could not be written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: export_scenarios FILE\n";
    return 2;
  }
  std::ofstream file(argv[1], std::ios::binary);
  file << document();
  // A failed open or write leaves the stream in a failed state, and the flush brings out errors
  // still hidden in the buffer, so this one test covers them all. Left to the destructor, a late
  // failure would go unnoticed.
  if (!file.flush()) {
    std::cerr << "export_scenarios: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
