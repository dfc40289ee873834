#pragma once
// The manual of the formula language as data: its articles, each a title, a text and one or more
// example formulas, read from the program folder's "_mathman.txt" (Russian) or
// "_mathman_in.txt" (English). The files are Windows-1251; "@@ " + title begins an article,
// ">> " + formula is one of its examples, every other line is a line of its text.
#include <string>
#include <vector>

struct TArticle {
  std::string Title;
  std::vector<std::string> Examples;
  std::string Text;  // lines joined by CR LF
};

// The file of the manual in an interface language: the Russian one for "RU", else the English.
std::string ManualFileName(const std::string& language);

// The articles of a manual text, in their order. An article without an example, or text before
// the first title, makes the text invalid: false, and problem says where.
bool ParseManual(const std::string& bytes, std::vector<TArticle>& articles, std::string& problem);

// Reads and parses a manual file; false with the reason (the system's message text) when the file
// cannot be read or is not a manual.
bool ReadManual(const std::string& path, std::vector<TArticle>& articles, std::string& problem);
