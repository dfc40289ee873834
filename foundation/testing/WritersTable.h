#pragma once
// The table of the program's writers: every function of the program that calls an entry of the
// door which replaces or removes what a name holds (foundation/FileDoor.h), and why that is sound
// there. Two checks take their functions from the program and need a row for each:
//   - every test program hears the door as it works (SetDoorWatch): a call of such an entry from a
//     function with no row fails the test that made it, whatever the spelling, wrapper or entry;
//     and a function whose row says it asks itself (a row "asks: ") that replaces a file standing
//     there with no question of the door's about that very file answered "Да" fails it too;
//   - FileWritersTable (app/tests/FileWriters_test.cpp) reads the sources for the calls of those
//     entries, so that a function no test drives needs its row as well, and a row that meets no
//     such function fails.
#include <string>
#include <vector>

// A function and its row, one of:
//   "table: " and the name of the writer of FileWriters_test's table that drives it against every
//             kind of name;
//   "asks: "  the question of the door's that the function's own way puts before a file standing
//             there goes (ConfirmReplacement, TReplacementAnswers, ConfirmTakingFileInUse, the save
//             dialog that asks): held to it as the tests run, whoever calls the function;
//   "asked: " and the question that stands before it in its callers (the window's save dialog,
//             its question), and the test that drives it where another test does;
//   "command: " the user's own command that names the file, asked in its own window or recorded
//             by the user for its replay;
//   "own: "   why every name it writes is the program's own.
struct TCallerRow {
  const char* file;      // the source, relative to the source folder
  const char* function;  // as the source writes it ("SaveTemp::Commit", "CopyListFile")
  const char* row;
};
const std::vector<TCallerRow>& CallerRows();
// Whether the row stands for the caller "file: function" (a method also by its own name).
bool RowNames(const TCallerRow& row, const std::string& caller);

// The rows the watch takes while one lives (the watch's own test changes a row to see it fail).
class TRowsInUse {
 public:
  explicit TRowsInUse(std::vector<TCallerRow> rows);
  ~TRowsInUse();
  TRowsInUse(const TRowsInUse&) = delete;
  TRowsInUse& operator=(const TRowsInUse&) = delete;

 private:
  std::vector<TCallerRow> rows_;
  const std::vector<TCallerRow>* before_;
};

// Installs the watch of the door's writers in the test program (its test entry does) and forgets
// the user's words heard before a test (each test starts anew).
void WatchTheDoorsWriters();
void ForgetTheUsersWords();
