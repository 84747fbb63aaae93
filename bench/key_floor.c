/* The least that a full-screen program does for each key of the benchmark
 * session: it waits for the key in poll(), reads it, and writes the bytes that
 * tovak sent to the terminal for that key, then waits again. It has no screen
 * model, no tables and no terminal library, and it is written in C, so that
 * its own start (no C++ runtime to load, one read of the replay file) costs
 * as little as a program's can. The bytes come from a replay file: for the
 * first frame and then for each key, an 8-byte little-endian length and the
 * bytes. The program ends after the last key's bytes.
 *
 *   key_floor REPLAY_FILE        (standard input and output: the terminal)
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

/* Writes all of the bytes, retrying short writes. */
static void write_all(const unsigned char *bytes, size_t length) {
  while (length > 0) {
    ssize_t done = write(STDOUT_FILENO, bytes, length);
    if (done <= 0) return;
    bytes += done;
    length -= (size_t)done;
  }
}

/* The length stored at `at`, little-endian. */
static uint64_t length_at(const unsigned char *at) {
  uint64_t length = 0;
  for (int i = 7; i >= 0; --i) length = length << 8 | at[i];
  return length;
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: key_floor REPLAY_FILE\n");
    return 2;
  }
  int file = open(argv[1], O_RDONLY);
  struct stat info;
  if (file < 0 || fstat(file, &info) != 0 || info.st_size < 8) return 2;
  const size_t size = (size_t)info.st_size;
  const unsigned char *replay = mmap(NULL, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file, 0);
  close(file);
  if (replay == MAP_FAILED) return 2;
  struct termios saved;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return 2;
  /* Raw input, and output that the terminal driver passes on unchanged (its
   * cheapest way). */
  struct termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  size_t at = 0;
  for (int first = 1; at + 8 <= size; first = 0) {
    const uint64_t length = length_at(replay + at);
    at += 8;
    if (length > size - at) break;
    if (!first) {
      struct pollfd in = {STDIN_FILENO, POLLIN, 0};
      if (poll(&in, 1, -1) < 0) continue;
      char byte = 0;
      if (read(STDIN_FILENO, &byte, 1) <= 0) break;
    }
    write_all(replay + at, length);
    at += length;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return 0;
}
