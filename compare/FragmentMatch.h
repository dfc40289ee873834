#pragma once
// The comparison by fragments (view mode 4): the lines of F1 and F2 aligned despite inserted,
// deleted and moved lines, in four stages, into the fragment grid: rows pairing a line of F1
// with a line of F2, or holding one line alone, with a mark for equal lines found elsewhere.
//
//   F1: a b c      F2: a X b c      grid: (1,1,"") (-,2,"") (2,3,"") (3,4,"")
//   F1: x a        F2: a x          grid: (-,1,"*") (1,2,"") (2,-,"*")
//
// Stage 1 pairs each F1 line with the first equal free F2 line within the window of lines,
// giving the F2 lines it passes rows of their own; stage 2 joins a lone F1 line with the lone
// F2 line of the same number; stage 3 puts the F2 lines back in their order, marking moved
// equal lines with "*"; stage 4 marks lines equal to a line placed earlier ("*", "*1", "*2").
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/PieceChain.h"

// One row of the fragment grid; line numbers from 1, 0 for a side without line.
struct TFragRow {
  std::int64_t Line1 = 0;
  std::int64_t Line2 = 0;
  std::string Mark;  // "", "*", or a text holding "*1" and/or "*2"
  bool operator==(const TFragRow&) const = default;
};
using TFragGrid = std::vector<TFragRow>;

// The options of a comparison by fragments.
struct TFragOptions {
  std::int64_t Window = 5;        // FragWindow: the window of lines
  bool OneBlank = false;          // FragOneBlank: inner runs of blanks count as one blank
  bool IgnoreLeading = false;     // FragIgnoreLeading
  bool IgnoreTrailing = false;    // FragIgnoreTrailing
  bool IgnoreEmpty = false;       // FragIgnoreEmpty
  bool SameLevels = false;        // FragSameLevels: moved lines drawn as equal ones (views)
  bool IgnoreCase = false;        // FragIgnoreCase: the fragment search's
};

// The comparison key of a line's text (without its line end), by the options.
std::string FragmentKey(const std::string& text, const TFragOptions& opt);
// The key of line n of a chain (-1 or 0: the empty text), decoded from the code page.
std::string GetFragmentLineText(const TPieceChain& pieces, std::int64_t line, const TFragOptions& opt,
                                const std::string& codePage);

// The lines of one file as the matcher sees them: per line the hash of its key (0 for the empty
// key, never for another) and a way to read the key again when two hashes agree.
struct TFragSide {
  std::vector<std::uint64_t> Hash;                  // Hash[n - 1] for line n
  std::function<std::string(std::int64_t)> Key;   // the key of line n
  std::int64_t Count() const { return static_cast<std::int64_t>(Hash.size()); }
};
std::uint64_t FragmentKeyHash(const std::string& key);
// A side over texts already in memory (keys made by the options).
TFragSide FragSideOfTexts(std::vector<std::string> lines, const TFragOptions& opt);
// A side over a chain's lines: only the hashes and the line starts are kept.
TFragSide FragSideOfChain(const TPieceChain& pieces, const TFragOptions& opt, const std::string& codePage);

// Called before each unit of work of a stage (1 to 4): done of total; false stops the matcher.
using TFragProgress = std::function<bool(int stage, std::int64_t done, std::int64_t total)>;

// Fills the grid; true when all four stages ran, false when progress stopped them. The stages
// work with indexes of lines by key and of rows by F2 line, so that big files finish.
[[nodiscard]] bool MatchFileFragments(const TFragSide& f1, const TFragSide& f2, const TFragOptions& opt,
                                      TFragGrid& grid, const TFragProgress& progress = {});
// The same stages as plain scans of the whole grid: the reference the indexed matcher is held to.
void MatchFileFragmentsPlain(const TFragSide& f1, const TFragSide& f2, const TFragOptions& opt, TFragGrid& grid);

// The window of lines of the dialog's field: its number (at least 1), or all of F2 when the
// field is empty or not a number.
std::int64_t FragmentWindowOf(const std::string& field, std::int64_t lineCount2);
