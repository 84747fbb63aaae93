// The program's exit statuses, one table for every way it ends.
#pragma once

namespace tovak::ExitStatus {

// The exit confirmation answered Y; a command for scripts that did its work.
inline constexpr int Success = 0;
// The fatal report of the error trap, the stop after a zero value, an
// internal error, a failed write of a command for scripts, or --check that
// found problems.
inline constexpr int Failure = 1;
// --check: the catalogue file has problems, whatever makes the loading
// screen refuse it included.
inline constexpr int ProblemsFound = 1;
// --find: no unit's name or symbol holds the text.
inline constexpr int NothingFound = 1;
// The program cannot start (no terminal, an unusable TERM, not enough
// memory) or a usage error.
inline constexpr int CannotStart = 2;
// A command for scripts asked for what is not there or cannot be: a bad
// option value, no such category, unit or line (a usage error too).
inline constexpr int BadRequest = CannotStart;
// --list, --table, --unit, --find or --batch: the catalogue cannot be
// loaded; --check: the file cannot be read at all.
inline constexpr int CatalogueUnusable = 3;
// --table, --unit or --batch: a data error (a zero value, an amount given
// beyond the range, an overflow in the text format).
inline constexpr int DataError = 4;
// Ctrl+C in a typed entry ("*Break*"), as for an interrupt.
inline constexpr int Break = 130;

// The status of an end by signal `sig`, as a shell reports it.
constexpr int bySignal(int sig) { return 128 + sig; }

}  // namespace tovak::ExitStatus
