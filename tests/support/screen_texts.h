// Rows that several screens show, as a UTF-8 terminal would: the status bars
// and the messages of the error trap.
#pragma once

#include <string>

namespace tovak::test::texts {

// The file prompt bar is 80 cells wide: 6 of frame, 68 of text with its blanks, 6 of frame. Each
// frame glyph takes three bytes in UTF-8, so size() is larger than the number of columns.
inline const std::string TitleBar =
    "╞════════════════   T o v a k !    T o v a k !    T o v a k !   ═══════════════╡";
inline const std::string FilePromptBar =
    "╞═════  Press ENTER to load the file of units' names and values. Or Esc.  ═════╡";
inline const std::string ChooserBar =
    "╞════════════════ <SPACE> to Scroll, or Enter a Category Number ═══════════════╡";
inline const std::string PressAKeyBar =
    "╞════════════════════════════════ Press a key ═════════════════════════════════╡";
inline const std::string EmptyBar =
    "╞══════════════════════════════════════  ══════════════════════════════════════╡";

// 28 blanks put the text at column 29; the two error rows below have 14 and start at column 15.
inline const std::string DataFileRow = std::string(28, ' ') + "Data file:";
inline const std::string WrongFileRow =
    std::string(14, ' ') + "ERROR!  Wrong filename, disk, drive, or file format.";
inline const std::string OverflowRow =
    std::string(14, ' ') + "OVERFLOW error.  Computer cannot process number.";
// Starts at column 1, without the indent of the error rows above.
inline const std::string CannotWriteRow = "ERROR. Cannot write to the file.  Press a key.";

}  // namespace tovak::test::texts
