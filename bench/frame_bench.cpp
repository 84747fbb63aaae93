// The bytes of one terminal frame after a page of the table scrolled by 13
// lines, with xterm's sequences: the frame writer's work for one Space.
#include <benchmark/benchmark.h>

#include <string>

#include "console/frame_writer.h"
#include "console/screen.h"
#include "text/cp437.h"

namespace tovak::bench {
namespace {

TerminalCodes xtermCodes() {
  TerminalCodes codes;
  codes.moveTo = [](int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  };
  codes.ansiMoves = true;  // as the terminal backend finds them on xterm
  codes.colours = [](Colours colours) {
    return "\x1b[0;3" + std::to_string(colours.foreground & 7) + ";4" +
           std::to_string(colours.background & 7) + "m";
  };
  codes.clearScreen = "\x1b[H\x1b[2J";
  codes.resetColours = "\x1b[0m";
  for (int code = 0; code < 256; ++code) codes.glyphs[code] = cp437ToUtf8(static_cast<uint8_t>(code));
  return codes;
}

// A table line as the table shows it: number, bar, amount, name and symbol.
std::string tableLine(int line) {
  std::string text = " " + std::to_string(line) + " \xba  " + std::to_string(line * 0.30103) +
                     "  x unit number " + std::to_string(line) + " (u" + std::to_string(line) + ")";
  text.resize(66, ' ');
  return text + "\xb3";
}

// Prints 13 more lines at the bottom of the window of rows 2 to 24.
void scrollPage(Screen& screen, int& line) {
  for (int i = 0; i < 13; ++i) screen.printLine(tableLine(++line));
}

// Two screens a page apart: the frames go from one to the other and back,
// each the frame of a 13-line scroll (the other way every second time).
void BM_FrameAfterScroll(benchmark::State& state) {
  FrameWriter writer(xtermCodes());
  Screen pages[2];
  int line = 0;
  for (Screen& screen : pages) {
    screen.setUpScreen();
    screen.setPrintWindow(2, 24);
    screen.moveCursor(24, 1);
    line = 0;
    scrollPage(screen, line);
    scrollPage(screen, line);
  }
  scrollPage(pages[1], line);
  writer.frame(pages[0], true);
  size_t bytes = 0;
  int next = 1;
  for (auto _ : state) {
    bytes = writer.frame(pages[next], false).size();
    next = 1 - next;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FrameAfterScroll);

}  // namespace
}  // namespace tovak::bench
