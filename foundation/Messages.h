#pragma once
// The message reporter and the protocol files of the program folder.
#include <string>

// Reports a message: kind 1 warning, 2 error (stops a running script protocol), 3 beep only,
// 0 and others nothing shown. While the script protocol is on, every kind but 3 is copied into
// it. Callers translate the text first.
void ShowMsg(const std::string& text, int kind);

// Appends one line (plus CR LF) to the work protocol "_protoc.txt", creating it when missing.
void AppendProtocolLine(const std::string& line);
