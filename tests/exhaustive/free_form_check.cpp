// Checks the number forms of single-precision values against a reference
// computed another way: the exact decimal expansion of mantissa * 2^power in
// base-10^9 arithmetic, then a string-based cut, rounding and layout of its
// own. Checked are the free form (formatFreeNumber) and the two real formats
// of the tables, " ######.###### " and "##.######^^^^^ ".
//
// Without arguments a fixed sample of about 2.2e8 bit patterns is checked
// (it runs in well under five minutes on two cores):
//   - every 41st bit pattern over all 2^32 (about 1.05e8, all exponents),
//   - every subnormal and the first 2^16 normals of each sign,
//   - 2^16 patterns on each side of the single nearest each power of ten
//     from 1E-45 to 1E+38, of each sign,
//   - the last 2^20 finite patterns below infinity (FLT_MAX), of each sign,
//   - for every decade, the singles nearest the halves between seven-digit
//     numbers (every 97th such half, with both neighbours), of each sign,
//   - every infinity and NaN.
// With "--all" every one of the 2^32 patterns is checked instead.
//
// Infinities and NaNs (never printed by the program, which refuses them when
// converting to single precision) must read " Inf ", "-Inf ", " NaN " in the
// free form and "Inf", "-Inf", "NaN" right-aligned in a format's field.
//
// Exits 0 when all agree, 1 printing the first mismatches otherwise.
#include <atomic>
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "text/number_format.h"

namespace {

// ---- Exact decimal expansion -------------------------------------------

constexpr uint32_t LimbBase = 1'000'000'000;
constexpr int MaxLimbs = 14;  // 2^24 * 5^149 has 112 digits

// A nonnegative integer in base 10^9, least significant limb first.
struct DecimalInteger {
  uint32_t limb[MaxLimbs] = {};
  int size = 1;
};

// n * factor, for factor below 2^32.
DecimalInteger times(const DecimalInteger& n, uint32_t factor) {
  DecimalInteger out;
  uint64_t carry = 0;
  out.size = n.size;
  for (int i = 0; i < n.size; ++i) {
    const uint64_t part = uint64_t{n.limb[i]} * factor + carry;
    out.limb[i] = static_cast<uint32_t>(part % LimbBase);
    carry = part / LimbBase;
  }
  while (carry != 0) {
    out.limb[out.size++] = static_cast<uint32_t>(carry % LimbBase);
    carry /= LimbBase;
  }
  return out;
}

// 2^q as an integer times a power of ten: 2^q itself for q >= 0, and
// 5^-q * 10^q below.
struct PowerOfTwo {
  DecimalInteger digits;
  int exponent = 0;
};

constexpr int LowestPower = -149;
constexpr int HighestPower = 104;

// The table of 2^q for every power a single's mantissa is scaled by.
std::vector<PowerOfTwo> powersOfTwo() {
  std::vector<PowerOfTwo> table(HighestPower - LowestPower + 1);
  table[-LowestPower].digits.limb[0] = 1;
  for (int q = 1; q <= HighestPower; ++q)
    table[q - LowestPower].digits = times(table[q - 1 - LowestPower].digits, 2);
  for (int q = -1; q >= LowestPower; --q) {
    table[q - LowestPower].digits = times(table[q + 1 - LowestPower].digits, 5);
    table[q - LowestPower].exponent = q;
  }
  return table;
}

const std::vector<PowerOfTwo> PowersOfTwo = powersOfTwo();

// All the digits of n, most significant first, no leading zeros.
std::string decimalText(const DecimalInteger& n) {
  std::string text = std::to_string(n.limb[n.size - 1]);
  for (int i = n.size - 2; i >= 0; --i) {
    const std::string part = std::to_string(n.limb[i]);
    text.append(9 - part.size(), '0');
    text += part;
  }
  return text;
}

// A finite value as sign, digits and exponent: digits * 10^exponent.
struct Exact {
  bool negative = false;
  std::string digits;  // "0" for zero
  int exponent = 0;
};

// The exact decimal value of a finite single given by its bits.
Exact exactValue(uint32_t bits) {
  const uint32_t field = (bits >> 23) & 0xff;
  uint32_t mantissa = bits & 0x7fffff;
  int power = -149;
  if (field != 0) {
    mantissa += 0x800000;
    power = static_cast<int>(field) - 150;
  }
  Exact value;
  value.negative = (bits >> 31) != 0;
  if (mantissa == 0) {
    value.negative = false;
    value.digits = "0";
    return value;
  }
  const PowerOfTwo& scale = PowersOfTwo[power - LowestPower];
  value.digits = decimalText(times(scale.digits, mantissa));
  value.exponent = scale.exponent;
  return value;
}

// ---- Cut, rounding and layout, as strings ---------------------------------

// Drops trailing zeros into the exponent.
void dropTrailingZeros(Exact& v) {
  while (v.digits.size() > 1 && v.digits.back() == '0') {
    v.digits.pop_back();
    ++v.exponent;
  }
}

// Keeps the first 16 digits.
Exact cutTo16(Exact v) {
  if (v.digits.size() > 16) {
    v.exponent += static_cast<int>(v.digits.size()) - 16;
    v.digits.resize(16);
  }
  dropTrailingZeros(v);
  return v;
}

// Adds one to a decimal digit string (which may grow by a digit).
std::string plusOne(std::string text) {
  for (size_t i = text.size(); i-- > 0;) {
    if (text[i] != '9') {
      ++text[i];
      return text;
    }
    text[i] = '0';
  }
  return "1" + text;
}

// Rounds to seven significant digits, half away from zero.
Exact roundTo7(Exact v) {
  if (v.digits.size() > 7) {
    const bool up = v.digits[7] >= '5';
    v.exponent += static_cast<int>(v.digits.size()) - 7;
    v.digits.resize(7);
    if (up) v.digits = plusOne(v.digits);
    if (v.digits.size() > 7) {  // 9999999 + 1
      v.digits.resize(7);
      ++v.exponent;
    }
  }
  dropTrailingZeros(v);
  return v;
}

// An exponent as sign and at least `width` digits.
std::string exponentText(int x, int width) {
  std::string digits = std::to_string(x < 0 ? -x : x);
  if (digits.size() < static_cast<size_t>(width)) digits.insert(0, width - digits.size(), '0');
  return (x < 0 ? "-" : "+") + digits;
}

// The free form: seven digits, plain unless e < -7 or n + e > 7.
std::string referenceFree(const Exact& exact) {
  const Exact v = roundTo7(cutTo16(exact));
  const int n = static_cast<int>(v.digits.size());
  std::string text = v.negative ? "-" : " ";
  if (v.exponent < -7 || n + v.exponent > 7) {
    text += v.digits.substr(0, 1);
    if (n > 1) text += "." + v.digits.substr(1);
    text += "E" + exponentText(v.exponent + n - 1, 2);
  } else if (v.exponent >= 0) {
    text += v.digits + std::string(v.exponent, '0');
  } else {
    // Written out with -e decimals, then the integer part's zeros dropped.
    const int decimals = -v.exponent;
    std::string all = std::string(decimals + 1 > n ? decimals + 1 - n : 0, '0') + v.digits;
    std::string whole = all.substr(0, all.size() - decimals);
    while (!whole.empty() && whole[0] == '0') whole.erase(0, 1);
    text += whole + "." + all.substr(all.size() - decimals);
  }
  return text + " ";
}

// The field " ######.###### ": rounded half up at the sixth decimal of the
// cut digits, a 0 before the point when there is room, "%" when too wide.
std::string referencePlain(const Exact& exact) {
  const Exact v = cutTo16(exact);
  // floor(|value| * 10^7) as a digit string.
  std::string scaled;
  const int shift = v.exponent + 7;
  if (shift >= 0)
    scaled = v.digits + std::string(shift, '0');
  else if (static_cast<int>(v.digits.size()) + shift > 0)
    scaled = v.digits.substr(0, v.digits.size() + shift);
  else
    scaled = "0";
  const bool up = scaled.back() >= '5';
  std::string millionths = scaled.size() > 1 ? scaled.substr(0, scaled.size() - 1) : "0";
  if (up) millionths = plusOne(millionths);
  if (millionths.size() < 7) millionths.insert(0, 7 - millionths.size(), '0');
  std::string whole = millionths.substr(0, millionths.size() - 6);
  const std::string decimals = millionths.substr(millionths.size() - 6);
  while (!whole.empty() && whole[0] == '0') whole.erase(0, 1);
  const bool negative = v.negative && (!whole.empty() || decimals != "000000");
  const std::string sign = negative ? "-" : "";
  const size_t needed = whole.size() + sign.size();
  std::string field;
  if (needed > 6)
    field = "%" + sign + whole;
  else if (whole.empty())
    field = std::string(5 - sign.size(), ' ') + sign + "0";
  else
    field = std::string(6 - needed, ' ') + sign + whole;
  return " " + field + "." + decimals + " ";
}

// The field "##.######^^^^^ ": sign position, seven digits, exponent.
std::string referenceExponent(const Exact& exact) {
  const Exact v = roundTo7(cutTo16(exact));
  const int n = static_cast<int>(v.digits.size());
  const bool zero = v.digits == "0";
  const std::string seven = v.digits + std::string(7 - n, '0');
  const int x = zero ? 0 : n + v.exponent - 1;
  return std::string(v.negative ? "-" : " ") + seven[0] + "." + seven.substr(1) + "E" +
         exponentText(x, 3) + " ";
}

// The texts of a single that is an infinity or a NaN.
struct NonFiniteTexts {
  std::string free, plain, exponent;
};

// What each form gives for an infinity or a NaN.
NonFiniteTexts referenceNonFinite(uint32_t bits) {
  const bool nan = (bits & 0x7fffff) != 0;
  const std::string name = nan ? "NaN" : ((bits >> 31) != 0 ? "-Inf" : "Inf");
  const std::string free = (name[0] == '-' ? "" : " ") + name + " ";
  return {free, " " + std::string(13 - name.size(), ' ') + name + " ",
          std::string(14 - name.size(), ' ') + name + " "};
}

// ---- The run ---------------------------------------------------------------

constexpr std::string_view PlainFormat = " ######.###### ";
constexpr std::string_view ExponentFormat = "##.######^^^^^ ";
constexpr int ReportedMismatches = 10;

// Counts and the first mismatches, shared by the threads.
struct Tally {
  std::atomic<uint64_t> checked{0};
  std::atomic<uint64_t> mismatches{0};
  std::mutex lock;
  std::vector<std::string> reports;

  // Notes one mismatch, keeping its text while there are few.
  void mismatch(uint32_t bits, std::string_view form, const std::string& got,
                const std::string& expected) {
    if (mismatches.fetch_add(1) >= ReportedMismatches) return;
    char head[64];
    std::snprintf(head, sizeof head, "bits 0x%08" PRIx32 " (%.9g) %.*s: ", bits,
                  static_cast<double>(std::bit_cast<float>(bits)), static_cast<int>(form.size()),
                  form.data());
    const std::lock_guard<std::mutex> guard(lock);
    reports.push_back(std::string(head) + "got \"" + got + "\", expected \"" + expected + "\"");
  }
};

// Compares one text with its reference.
void compare(Tally& tally, uint32_t bits, std::string_view form, const std::string& got,
             const std::string& expected) {
  if (got != expected) tally.mismatch(bits, form, got, expected);
}

// Checks the three forms of the single with these bits.
void checkPattern(Tally& tally, uint32_t bits) {
  const float value = std::bit_cast<float>(bits);
  if (((bits >> 23) & 0xff) == 0xff) {
    const NonFiniteTexts expected = referenceNonFinite(bits);
    compare(tally, bits, "free form", tovak::formatFreeNumber(value), expected.free);
    compare(tally, bits, "plain field", tovak::formatUsingNumber(PlainFormat, value),
            expected.plain);
    compare(tally, bits, "exponent field", tovak::formatUsingNumber(ExponentFormat, value),
            expected.exponent);
    return;
  }
  const Exact exact = exactValue(bits);
  compare(tally, bits, "free form", tovak::formatFreeNumber(value), referenceFree(exact));
  compare(tally, bits, "plain field", tovak::formatUsingNumber(PlainFormat, value),
          referencePlain(exact));
  compare(tally, bits, "exponent field", tovak::formatUsingNumber(ExponentFormat, value),
          referenceExponent(exact));
}

// A piece of work: `count` patterns first, first + step, ... (modulo 2^32),
// or, when `decade` is set, the halves between seven-digit numbers there.
struct Task {
  uint32_t first = 0;
  uint64_t count = 0;
  uint32_t step = 1;
  bool halves = false;
  int decade = 0;
};

// Checks a run of patterns.
void checkRun(Tally& tally, const Task& task) {
  uint32_t bits = task.first;
  for (uint64_t i = 0; i < task.count; ++i, bits += task.step) checkPattern(tally, bits);
  tally.checked += task.count;
}

// Checks the singles nearest (N + 1/2) * 10^(decade - 6) for seven-digit N
// (every 97th), their neighbours, and the same of negative sign.
void checkHalves(Tally& tally, int decade) {
  uint64_t count = 0;
  for (uint32_t n = 1'000'000; n < 10'000'000; n += 97) {
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu32 "5e%d", n, decade - 7);
    const float nearest = std::strtof(text, nullptr);
    const uint32_t bits = std::bit_cast<uint32_t>(nearest);
    if (bits == 0 || ((bits >> 23) & 0xff) == 0xff) continue;
    for (uint32_t neighbour : {bits - 1, bits, bits + 1}) {
      checkPattern(tally, neighbour);
      checkPattern(tally, neighbour | 0x80000000u);
      count += 2;
    }
  }
  tally.checked += count;
}

// Splits `count` patterns from `first` by `step` into tasks of at most 2^22.
void addRun(std::vector<Task>& tasks, uint32_t first, uint64_t count, uint32_t step = 1) {
  constexpr uint64_t Piece = uint64_t{1} << 22;
  for (uint64_t done = 0; done < count; done += Piece) {
    Task task;
    task.first = first + static_cast<uint32_t>(done * step);
    task.count = std::min(Piece, count - done);
    task.step = step;
    tasks.push_back(task);
  }
}

// The patterns around a single, of both signs.
void addAround(std::vector<Task>& tasks, float centre, uint32_t reach) {
  const uint32_t bits = std::bit_cast<uint32_t>(centre);
  const uint32_t low = bits > reach ? bits - reach : 0;
  const uint32_t high = std::min<uint32_t>(bits + reach, 0x7f7fffff);
  addRun(tasks, low, high - low + 1);
  addRun(tasks, low | 0x80000000u, high - low + 1);
}

// The fixed sample described at the top of this file.
std::vector<Task> sampleTasks() {
  std::vector<Task> tasks;
  addRun(tasks, 0, ((uint64_t{1} << 32) + 40) / 41, 41);
  addRun(tasks, 0, 0x800000 + 0x10000);  // subnormals, first normals
  addRun(tasks, 0x80000000u, 0x800000 + 0x10000);
  for (int power = -45; power <= 38; ++power) {
    char text[16];
    std::snprintf(text, sizeof text, "1e%d", power);
    addAround(tasks, std::strtof(text, nullptr), 0x10000);
  }
  addRun(tasks, 0x7f800000u - 0x100000, 0x100000);  // up to FLT_MAX
  addRun(tasks, 0xff800000u - 0x100000, 0x100000);
  addRun(tasks, 0x7f800000u, 0x800000);  // infinities and NaNs
  addRun(tasks, 0xff800000u, 0x800000);
  for (int decade = -45; decade <= 38; ++decade) {
    Task task;
    task.halves = true;
    task.decade = decade;
    tasks.push_back(task);
  }
  return tasks;
}

// Every bit pattern.
std::vector<Task> allTasks() {
  std::vector<Task> tasks;
  addRun(tasks, 0, uint64_t{1} << 32);
  return tasks;
}

// Runs the tasks over all cores.
void runTasks(Tally& tally, const std::vector<Task>& tasks) {
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i = next++; i < tasks.size(); i = next++) {
      if (tasks[i].halves)
        checkHalves(tally, tasks[i].decade);
      else
        checkRun(tally, tasks[i]);
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < cores; ++i) threads.emplace_back(worker);
  for (auto& thread : threads) thread.join();
}

}  // namespace

int main(int argc, char** argv) {
  const bool all = argc > 1 && std::string_view(argv[1]) == "--all";
  Tally tally;
  runTasks(tally, all ? allTasks() : sampleTasks());
  std::printf("%s: %" PRIu64 " bit patterns checked, 3 forms each, %" PRIu64 " mismatches\n",
              all ? "all patterns" : "sample", tally.checked.load(), tally.mismatches.load());
  for (const auto& report : tally.reports) std::printf("  %s\n", report.c_str());
  return tally.mismatches == 0 ? 0 : 1;
}
