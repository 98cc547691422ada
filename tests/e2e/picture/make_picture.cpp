// Draws the README's picture: plaxen's standard run in an 80x25 pseudo-terminal, and the
// screen it leaves drawn from the emulated terminal's cells as an SVG. The drawing holds
// only the cells, so the same run gives the same bytes every time.
//   make_picture OUTPUT.svg
#include <array>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "plaxen_run.h"

namespace {

using e2e::CellView;
using e2e::Emulator;

// The grid in SVG units: integers, so that every coordinate prints the same everywhere.
constexpr int cell_width = 10;
constexpr int row_height = 20;
constexpr int font_size = 16;
constexpr int baseline = 15;  // from the top of a row
constexpr int margin = 10;    // of black around the screen

// The 16 PC colours, by colour number.
constexpr std::array<std::string_view, 16> palette = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};
std::string fill(int colour) {
  return "fill=\"" + std::string(palette[static_cast<std::size_t>(colour)]) + "\"";
}

// A cell's colours, the terminal's defaults (-1) taken as light grey on black. Blinking
// is not drawn: a blinking cell shows in its colour.
struct Colours {
  int foreground;
  int background;
};
Colours colours_of(const CellView& cell) {
  return {cell.foreground < 0 ? 7 : cell.foreground, cell.background < 0 ? 0 : cell.background};
}

// A glyph is drawn unless the cell is blank or its character is in the background colour
// (the march's hidden hearts).
bool glyph_shows(const CellView& cell) {
  const Colours colours = colours_of(cell);
  return cell.text != " " && colours.foreground != colours.background;
}

void append_escaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
}

// A run of columns [first, last] of one row.
void append_rect(std::string& out, int row, int first, int last, int colour) {
  out += "<rect x=\"" + std::to_string((first - 1) * cell_width) + "\" y=\"" +
         std::to_string((row - 1) * row_height) + "\" width=\"" +
         std::to_string((last - first + 1) * cell_width) + "\" height=\"" +
         std::to_string(row_height) + "\" " + fill(colour) + "/>\n";
}

// Cells whose background is not black, one rectangle per run of the same colour.
void append_backgrounds(std::string& out, const Emulator& screen) {
  for (int row = 1; row <= screen.rows(); ++row) {
    int column = 1;
    while (column <= screen.columns()) {
      const int colour = colours_of(screen.cell(row, column)).background;
      int last = column;
      while (last < screen.columns() &&
             colours_of(screen.cell(row, last + 1)).background == colour) {
        ++last;
      }
      if (colour != 0) append_rect(out, row, column, last, colour);
      column = last + 1;
    }
  }
}

// One <tspan> per run of glyphs in one colour; blanks between glyphs of the same colour
// join the run. `textLength` holds each run to its cells whatever the font's advance.
void append_row_text(std::string& out, const Emulator& screen, int row) {
  std::string spans;
  int column = 1;
  while (column <= screen.columns()) {
    if (!glyph_shows(screen.cell(row, column))) {
      ++column;
      continue;
    }
    const int colour = colours_of(screen.cell(row, column)).foreground;
    std::string text = screen.cell(row, column).text;
    int last = column;
    for (int next = column + 1; next <= screen.columns(); ++next) {
      const CellView cell = screen.cell(row, next);
      if (!glyph_shows(cell)) continue;
      if (colours_of(cell).foreground != colour) break;
      text += std::string(static_cast<std::size_t>(next - last - 1), ' ') + cell.text;
      last = next;
    }
    spans += "<tspan x=\"" + std::to_string((column - 1) * cell_width) + "\" textLength=\"" +
             std::to_string((last - column + 1) * cell_width) + "\" " + fill(colour) + ">";
    append_escaped(spans, text);
    spans += "</tspan>";
    column = last + 1;
  }
  if (spans.empty()) return;
  out += "<text y=\"" + std::to_string((row - 1) * row_height + baseline) + "\">" + spans +
         "</text>\n";
}

std::string picture(const Emulator& screen) {
  const int width = screen.columns() * cell_width + 2 * margin;
  const int height = screen.rows() * row_height + 2 * margin;
  const std::string size =
      "width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
  const std::string origin = "-" + std::to_string(margin);
  std::string out =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + " viewBox=\"" + origin + " " + origin +
      " " + std::to_string(width) + " " + std::to_string(height) + "\">\n" +
      "<title>plaxen: the screen after a run that solves X+Y-3=0 and X-Y-1=0" + "</title>\n" +
      "<rect x=\"" + origin + "\" y=\"" + origin + "\" " + size + " " + fill(0) + "/>\n";
  append_backgrounds(out, screen);
  out += "<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"" +
         std::to_string(font_size) + "\" xml:space=\"preserve\" style=\"white-space: pre\">\n";
  for (int row = 1; row <= screen.rows(); ++row) append_row_text(out, screen, row);
  out += "</g>\n</svg>\n";
  return out;
}

// The standard run from the first prompt to the end of the march.
testing::AssertionResult run_to_end(e2e::PlaxenRun& run) {
  if (testing::AssertionResult r = run.answer_all(plaxen::scenarios::standard_run()); !r) return r;
  if (testing::AssertionResult r = run.wait_for_march_end(); !r) return r;
  if (testing::AssertionResult r = run.wait_for_exit(); !r) return r;
  if (e2e::describe(run.status()) != "exited with status 0") {
    return testing::AssertionFailure() << "plaxen " << e2e::describe(run.status());
  }
  return testing::AssertionSuccess();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::cerr << "usage: make_picture OUTPUT.svg\n";
    return 2;
  }
  e2e::PlaxenRun run;  // 80x25, TERM=xterm-256color, a UTF-8 locale
  if (const testing::AssertionResult ended = run_to_end(run); !ended) {
    std::cerr << "make_picture: the run did not end as expected:\n" << ended.message() << "\n";
    return 1;
  }
  std::ofstream file(argv[1], std::ios::binary);
  file << picture(run.screen());
  file.close();
  if (!file) {
    std::cerr << "make_picture: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
