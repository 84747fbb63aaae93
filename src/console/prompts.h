// The prompt furniture every screen shares: status bar, key reader, help
// page, exit confirmation, command box and the loading screen's pages.
#pragma once

#include <string>
#include <string_view>

#include "console/console_session.h"

namespace tovak {

std::string centreText(std::string_view text, int width, std::string_view fill);
void drawStatusBar(Screen& screen, int row, std::string_view caption);
// The Esc character, which readCommandKey also hands back after a declined
// exit confirmation and after the help page.
inline const std::string EscKey = "\x1b";
std::string readCommandKey(ConsoleSession& session);
void showHelp(ConsoleSession& session);
std::string confirmExit(ConsoleSession& session);
void showCommandBox(Screen& screen);
void showIntroPage(Screen& screen);
void showPrecisionNote(Screen& screen);

}  // namespace tovak
