// The least that a full-screen program does for each key of the benchmark
// session: it waits for the key in poll(), reads it, and writes the bytes that
// tovak sent to the terminal for that key, then waits again. It has no screen
// model, no tables and no curses. The bytes come from a replay file: for the
// first frame and then for each key, an 8-byte little-endian length and the
// bytes. The program ends after the last key's bytes.
//
//   key_floor REPLAY_FILE        (standard input and output: the terminal)
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::string> readReplay(const char* path) {
  std::ifstream file(path, std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> chunks;
  for (size_t at = 0; at + 8 <= all.size();) {
    uint64_t length = 0;
    for (int i = 7; i >= 0; --i) length = length << 8 | static_cast<unsigned char>(all[at + i]);
    at += 8;
    if (length > all.size() - at) break;
    chunks.push_back(all.substr(at, length));
    at += length;
  }
  return chunks;
}

void writeAll(const std::string& bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const ssize_t done = ::write(STDOUT_FILENO, bytes.data() + at, bytes.size() - at);
    if (done <= 0) return;
    at += static_cast<size_t>(done);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: key_floor REPLAY_FILE\n");
    return 2;
  }
  const std::vector<std::string> chunks = readReplay(argv[1]);
  if (chunks.empty()) return 2;
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return 2;
  // Raw input, and output that the terminal driver passes on unchanged (its
  // cheapest way).
  termios raw = saved;
  ::cfmakeraw(&raw);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  writeAll(chunks[0]);
  for (size_t key = 1; key < chunks.size(); ++key) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (::poll(&in, 1, -1) < 0) continue;
    char byte = 0;
    if (::read(STDIN_FILENO, &byte, 1) <= 0) break;
    writeAll(chunks[key]);
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return 0;
}
