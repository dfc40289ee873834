#pragma once
// Whole-file reading and safe writing of Windows-1251-named files.
#include <string>
#include <vector>

// Reads the whole file; false when it does not exist or cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// Writes through a temporary file in the same folder and a rename, so the old file stays
// whole until the new one is in place. False (and the old file untouched) on any failure.
bool WriteFileAtomic(const std::string& path, const std::string& bytes);
// Appends bytes to the file, creating it; false on failure.
bool AppendToFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
bool DirExists(const std::string& path);
// Splits a text into lines: CR LF, LF or a lone CR ends a line; a last line without an end
// is kept, an empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text);
// Splits a text at every occurrence of end (CR LF, or LF for a Linux text file); a last line
// without it is kept, an empty text gives no lines.
std::vector<std::string> SplitLinesAt(const std::string& text, const std::string& end);
