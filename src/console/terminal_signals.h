// Signals while the terminal backend runs.
//
// Every signal whose default action ends the process is caught. The ending
// signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
// SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, the real-time signals) only
// note the signal and wake the key wait through a self-pipe, so the program
// unwinds normally (channels closed, terminal restored) and then dies of the
// signal. Should it not come back to a key wait within a grace period, or a
// second ending signal arrive, the handler restores the terminal itself with
// async-signal-safe calls (write, tcsetattr) and dies at once. Crashes
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) and
// std::terminate restore the terminal the same way first, unless the
// program is not in the terminal's foreground (the terminal is then the
// shell's). SIGPIPE and SIGXFSZ are ignored, so that a write to a closed
// pipe or past the file-size limit fails with EPIPE or EFBIG and takes the
// program's ordinary error path. An ending signal that the program was
// started with ignored stays ignored.
#pragma once

#include <termios.h>

#include <string>
#include <vector>

namespace tovak {

// Installs the handlers. `restoreBytes` put the terminal's screen back
// (colours, cursor, keypad, alternate screen); `mode` is the terminal's line
// mode from before the program changed it.
void installTerminalSignals(const std::string& restoreBytes, const termios& mode);
// Puts the actions from before installTerminalSignals back.
void removeTerminalSignals();
// The handlers stop touching the terminal (it has been restored normally,
// or handed to the shell for a suspension) and the grace period is
// cancelled.
void disarmTerminalRestore();
// The handlers restore the terminal again on their way out (the program
// has taken it back after a suspension).
void armTerminalRestore();
// Restores the terminal with async-signal-safe calls, once.
void emergencyTerminalRestore();

// The ending signal caught, or 0.
int pendingEndSignal();
// The read end of the self-pipe: readable after any handled signal.
int signalWakeFd();
// Empties the self-pipe.
void clearSignalWake();

// The signals that end the program in an orderly way (as the handlers
// treat them).
std::vector<int> endingSignals();

// A process group that a handler which ends the program at once kills
// first (the print spooler's, while it runs); 0 for none.
void setGroupToKillOnDeath(int group);

// Dies of `sig` by its default action (ending with status 128 + sig as a
// shell sees it); async-signal-safe.
[[noreturn]] void dieBySignal(int sig);

}  // namespace tovak

// Job control. SIGTSTP sent from outside and SIGCONT only note themselves
// and wake the key wait, which suspends the program (the terminal restored
// first) or paints the screen again.
namespace tovak {

void installJobControlSignals();
void removeJobControlSignals();
// Whether SIGTSTP came since the last call.
bool takeStopRequest();
// Whether SIGCONT came since the last call.
bool takeContinued();
// Stops the process group as the shell stops a job (SIGTSTP with its
// default action); returns once continued. In a process group that no
// shell controls the stop is not possible, and where SIGTSTP was ignored
// when the program started it is not wanted: this then returns at once.
void stopAsJob();
// Stops the process group as the terminal stops a background job that
// wants it (SIGTTOU); true once continued, false when the stop did not
// happen (no shell controls the job).
bool stopForTerminal();
// Whether the program may use the terminal: its process group is the
// terminal's foreground group, or the terminal has no job control for it.
// Async-signal-safe.
bool ownsTerminal();
// Waits up to `milliseconds` for a signal (through the self-pipe).
void awaitSignal(int milliseconds);

}  // namespace tovak
