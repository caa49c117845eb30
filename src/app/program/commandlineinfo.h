#pragma once

#include <optional>

// `pictoloom --help` and `pictoloom --version` print and end the program
// before any window or display is needed. Returns the exit status when the
// first argument asked for one of them; std::nullopt when the window is to start.
// A folder that happens to be called "--help" is still opened as a folder.
std::optional<int> AnswerInformationRequest(int argc, char *argv[]);
