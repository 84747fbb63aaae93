// The catalogue check's view of the bytes: lines as an editor counts them,
// line ends other than CR LF, UTF-8 text and a Ctrl-Z before the end.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "check/catalogue_check_parts.h"
#include "text/cp437.h"
#include "text/printable.h"
#include "text/utf8.h"

namespace tovak::check {
namespace {

constexpr char CtrlZ = 26;
// Quoted catalogue text is cut where echoed input is.
constexpr size_t ShownLength = EchoedLength;

// The length of the UTF-8 sequence of two to four bytes at `pos` (well
// formed, as readUtf8 reads it), or 0.
size_t utf8SequenceAt(std::string_view bytes, size_t pos) {
  // An ASCII byte is answered before any decoding. For the rest only a complete, well formed
  // sequence counts, so a lone code page 437 byte such as 0x82 yields 0 and is not reported.
  if (static_cast<uint8_t>(bytes[pos]) < 0x80) return 0;
  const Utf8Read read = readUtf8(bytes.substr(pos));
  return read.status == Utf8Read::Status::Ok ? read.length : 0;
}

// The bytes in hexadecimal, "C2 B5".
std::string hexBytes(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    char hex[4];
    // The step through uint8_t matters where char is signed: 0xC2 would otherwise widen to
    // FFFFFFC2. Two digits and the closing null fit in the buffer.
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(static_cast<uint8_t>(c)));
    if (!out.empty()) out += ' ';
    out += hex;
  }
  return out;
}

// Reports the first UTF-8 sequence of each line that holds one.
void checkUtf8(std::string_view kept, const LineMap& lines, std::string_view fileName,
               Problems& problems) {
  // Lines count from 1, so 0 also means that nothing has been reported yet, which limits the
  // conversion advice to the first message.
  int lastLine = 0;
  for (size_t pos = 0; pos < kept.size(); ++pos) {
    const size_t length = utf8SequenceAt(kept, pos);
    if (length == 0) continue;
    const int line = lines.lineOf(pos);
    const std::string_view sequence = kept.substr(pos, length);
    // Steps to the last byte of the sequence, the loop adding one more. This comes before the test
    // for a repeated line, so that skipped sequences are still passed over whole.
    pos += length - 1;
    if (line == lastLine) continue;
    const std::string what = sequence == "\xEF\xBB\xBF"
                                 ? std::string("a UTF-8 byte order mark")
                                 : "\"" + std::string(sequence) + "\" looks like UTF-8";
    std::string message = what + " (bytes " + hexBytes(sequence) +
                          "), but the file is read as code page 437, where it is " +
                          shown(sequence);
    if (lastLine == 0)
      message +=
          "; convert the file with: iconv -f UTF-8 -t CP437 " + shellWord(fileName) + " > NEWFILE";
    problems.push_back({line, message});
    lastLine = line;
  }
}

// Reports lines that end in LF alone and in CR alone.
LineEnds checkLineEnds(std::string_view kept, const LineMap& lines, std::string_view fileName,
                       Problems& problems) {
  size_t crLf = 0, lfAlone = 0, crAlone = 0, firstLf = 0, firstCr = 0;
  for (size_t pos = 0; pos < kept.size(); ++pos) {
    if (kept[pos] == '\r') {
      if (pos + 1 < kept.size() && kept[pos + 1] == '\n') {
        // Passes over the LF of the pair, which would otherwise be counted again as an LF alone.
        ++pos;
        ++crLf;
      } else if (crAlone++ == 0) {
        firstCr = pos;
      }
    } else if (kept[pos] == '\n' && lfAlone++ == 0) {
      firstLf = pos;
    }
  }
  // A strict majority of all line ends: 3 in LF alone beside 3 in CR LF give 6 > 6, which is
  // false. A text without line ends gives 0 > 0, also false.
  const bool mostlyLf = lfAlone * 2 > crLf + lfAlone + crAlone;
  if (lfAlone > 0)
    problems.push_back(
        {lines.lineOf(firstLf),
         counted(lfAlone, "line ends", "lines end") +
             " in LF alone, not CR LF: the loading screen runs such a line into the "
             "next" +
             (mostlyLf ? " (the entries are checked once the file is converted)" : "") + "; " +
             lfAloneConversion(fileName)});
  if (crAlone > 0)
    problems.push_back({lines.lineOf(firstCr),
                        counted(crAlone, "line ends", "lines end") +
                            " in CR alone, not CR LF: many editors show such lines as one; convert "
                            "the file with: perl -pi -e 's/\\r?\\n|\\r/\\r\\n/g' " +
                            shellWord(fileName)});
  // CR alone does not affect the result by itself: a text with no other line ends is reported
  // above and still returns Fine.
  if (mostlyLf) return LineEnds::MostlyLfAlone;
  return lfAlone > 0 ? LineEnds::SomeLfAlone : LineEnds::Fine;
}

// Reports a Ctrl-Z that hides more than line ends and blanks after it.
void checkCtrlZ(std::string_view raw, std::string_view kept, const LineMap& lines,
                Problems& problems) {
  const size_t ctrlZ = raw.find(CtrlZ);
  if (ctrlZ == std::string_view::npos) return;
  const std::string_view after = raw.substr(ctrlZ + 1);
  // The explicit length 5 keeps the null byte and the Ctrl-Z in the set, as a plain C string would
  // end at the null. Padding made of these bytes, or nothing at all, is therefore not reported.
  if (after.find_first_not_of(std::string_view("\r\n \0\x1a", 5)) == std::string_view::npos) return;
  problems.push_back({lines.lineOf(kept.size()),
                      "a Ctrl-Z byte ends the file here: the loading screen never reads the " +
                          counted(after.size(), "byte", "bytes") + " after it"});
}

}  // namespace

// Collects the offset at which each line starts, in ascending order, as the binary search in
// lineOf needs. A line end at the very end still adds a start, equal to the size, so that offset
// lies on a new, empty line.
LineMap::LineMap(std::string_view bytes) {
  starts_.push_back(0);
  for (size_t pos = 0; pos < bytes.size(); ++pos) {
    // Moves on to the LF so that CR LF adds one start, not two: "a\r\nb" gives the starts 0 and 3.
    if (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ++pos;
    if (bytes[pos] == '\r' || bytes[pos] == '\n') starts_.push_back(pos + 1);
  }
}

int LineMap::lineOf(size_t offset) const {
  return static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), offset) -
                          starts_.begin());
}

std::string shown(std::string_view text) {
  std::string out = "\"";
  // The limit counts bytes before conversion, so the cut cannot split a UTF-8 character of the
  // result.
  for (size_t i = 0; i < text.size() && i < ShownLength; ++i) {
    const auto code = static_cast<uint8_t>(text[i]);
    if (code < 32) {
      out += '^';
      // Caret notation: a line feed (10) becomes ^J and a null ^@, which keeps the message on one
      // line.
      out += static_cast<char>(code + 64);
    } else {
      out += cp437ToUtf8(code);
    }
  }
  if (text.size() > ShownLength) out += "...";
  return out + "\"";
}

std::string counted(size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string shellWord(std::string_view name) {
  // An empty name must not pass as plain, or the argument would vanish from the command; it falls
  // through to the quoting below and becomes ''.
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-_./+=").find(c) != std::string_view::npos;
  });
  if (plain) return std::string(name);
  // Bytes from 128 up fail here whether char is signed (negative, below 32) or unsigned (above
  // 126).
  const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return c >= 32 && c < 127; });
  if (ascii) {
    std::string word = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the word, adds an escaped
    // quote and reopens it: it's becomes 'it'\''s'.
    for (char c : name) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
  }
  // Bytes that a terminal could obey, or that the locale may not show, are
  // written as \xNN in the shell's $'...' quotes: the command stays plain
  // text and still names the file.
  std::string word = "$'";
  for (char c : name) {
    const auto code = static_cast<uint8_t>(c);
    if (code < 32 || code >= 127) {
      char hex[5];
      // Always two digits, so that a following letter or digit of the name is not taken into the
      // escape: a tab before "a" gives \x09a.
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(code));
      word += hex;
    } else {
      if (c == '\'' || c == '\\') word += '\\';
      word += c;
    }
  }
  return word + "'";
}

LineEnds checkBytes(std::string_view raw, std::string_view kept, const LineMap& lines,
                    std::string_view fileName, Problems& problems) {
  // Problems are appended check by check, so after this call the list is not necessarily in line
  // order.
  const LineEnds ends = checkLineEnds(kept, lines, fileName, problems);
  checkUtf8(kept, lines, fileName, problems);
  checkCtrlZ(raw, kept, lines, problems);
  return ends;
}

size_t itemsOf(RecordKind kind) {
  switch (kind) {
    case RecordKind::Heading: return 2;
    case RecordKind::Unit: return 3;
    case RecordKind::EndMark: return 1;
  }
  return 1;
}

// Finds where text resumes after blanks that follow an item ending at `end`. In "mile,mi,1 609"
// the value 1 ends at offset 9 and the result is 10; a comma or line end after the blanks gives
// npos, since nothing was split.
size_t textAfterBlank(std::string_view kept, size_t end) {
  if (end >= kept.size() || kept[end] != ' ') return std::string_view::npos;
  const size_t next = kept.find_first_not_of(' ', end);
  if (next == std::string_view::npos) return std::string_view::npos;
  if (kept[next] == ',' || kept[next] == '\r' || kept[next] == '\n') return std::string_view::npos;
  return next;
}

}  // namespace tovak::check

namespace tovak {

bool hasLfAloneLineEnd(std::string_view bytes) {
  for (size_t at = bytes.find('\n'); at != std::string_view::npos; at = bytes.find('\n', at + 1)) {
    // The test for offset 0 comes first, as there is no byte before it to read.
    if (at == 0 || bytes[at - 1] != '\r') return true;
  }
  return false;
}

std::string lfAloneConversion(std::string_view fileName) {
  if (fileName.empty()) return "convert it with: sed 's/\\r*$/\\r/'";
  // The pattern replaces any run of CRs before the LF by a single one, so lines already in CR LF
  // stay as they are and a mixed file can be converted.
  return "convert the file with: sed -i 's/\\r*$/\\r/' " + check::shellWord(fileName);
}

}  // namespace tovak
