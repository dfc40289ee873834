#pragma once
// The self-test of the program: seven tests of context replacement and twelve tests of scripts.
// Each test runs the real machinery (the query file loaded and compiled, the run driver over a
// test file; or a script replayed), then compares the protocol it produced line by line with a
// reference protocol that lies in the program folder, and writes a short report: the lines of
// the test window's memo, also saved as the work protocol "_protoc.txt", which is the tests' own
// while their window is open (KeepRunProtocols). A series of tests collects the reports in
// "_prottst.txt".
//
// Test files, all in the program folder:
//   context test N: "_tstcnt" N ".txt" (the text), ".tab" (the query file), ".prt" (the
//     reference); test 3 has a second part with the query file "_tstcnt31.tab" and the same
//     reference; tests 5 and 7 empty the archive of cells first, test 7 adds its cells 2 to the
//     last to the protocol; test 6 runs case-sensitive;
//   script test N: "_tstscr" N ".txt" (the script), ".prt" (the reference of its protocol).
#include <functional>
#include <string>
#include <vector>

struct TContextTestCase {
  std::string TestFile;
  std::string Table;
  std::string SecondTable;  // empty: no second part
  std::string Number;       // "1" .. "7"; "3.1" with the second part "3.2"
  std::string SecondNumber;
  std::string Reference;
};
// The seven context tests, test k at index k - 1.
const std::vector<TContextTestCase>& ContextTestCases();

struct TScriptTestCase {
  std::string Script;
  std::string Reference;
  std::string Number;
};
// The twelve script tests, test k at index k - 1.
const std::vector<TScriptTestCase>& ScriptTestCases();

// The report of the test window: its memo lines, and the mark (the line count after the last
// report) below which the second part of a test adds its own report.
struct TSelfTestReport {
  std::vector<std::string> Lines;
  int Mark = 0;
  // What the window shows besides the memo (unset: nothing).
  std::function<void(const std::string&)> Status;
  // Shows the page block's context page before the run of a context test.
  std::function<void()> ShowContextPage;

  // The text of the memo: the lines joined with CR LF, each ending with it.
  std::string Text() const;
  // The memo saved as the work protocol "_protoc.txt"; false when it could not be written.
  bool SaveAsProtocol() const;
  // Every test title of the memo was followed by the success lines.
  bool AllPassed() const;
};

// The run-step dialog of a context test started by its own button: shown modally with the
// status "Выберите клавишу редактирования", its buttons step the run until it ends. Registered by
// the run-step dialog; unset, such a test runs to the end of the file as a series does.
extern std::function<void()> SelfTestStepDialog;

// Replays a script file of the program folder to its end as the self-test does: the script
// editor takes the file and switches to execution, and the page block's script button starts
// the replay with the sender "bbScrTest"; the replay writes the script protocol "_protscr.txt".
// Registered by the script replay; unset, or false returned, the test fails with
// "Выполнение сценария недоступно".
extern std::function<bool(const std::string& scriptFile)> SelfTestScriptReplay;

// The extended information on the left file list in test form, as the list window writes it
// into the text viewer for the self-test (one text, lines separated by CR LF). Registered by the
// list window; unset, nothing is added to the script protocol.
extern std::function<std::string()> SelfTestListReport;

// Takes the left and right file lists as they are and gives back what puts them back: the
// script tests build lists of their own, and the user's lists come back when the test window
// closes. Registered by the file lists; unset, the lists stay as the tests leave them.
extern std::function<std::function<void()>()> SelfTestKeepFileLists;

// The differences of a context-test protocol from its reference, as report lines (empty when
// there is none). Per line number n of a "~~Строка: " n marker up to the last one of the
// reference, the rows after the marker are compared down to the next marker of the reference (the
// last block: to the end of the reference, the count of found contexts, the end line and what a
// test adds after it included); the first difference of a block is
// reported with "~~Строка:  " n, "ЭТ: " + the reference row, "РТ: " + the protocol row; a line
// the protocol lacks with "РТ: Нет отредактированной строки".
std::vector<std::string> CompareContextProtocol(const std::vector<std::string>& reference,
                                                const std::vector<std::string>& protocol);
// The first difference of a script protocol from its reference, from the fifth row on (the
// first four rows, the heading with its date, are not compared): "ЭТ: ", "РТ: " and an empty
// line; empty when there is none.
std::vector<std::string> CompareScriptProtocol(const std::vector<std::string>& reference,
                                               const std::vector<std::string>& protocol);
// Why a reference of a context test cannot serve (empty when it can): no line "~~Строка: " n,
// a marker without a number, or no end line of the run.
std::string DamagedContextReference(const std::vector<std::string>& reference);

// One context test (its second part with secondPart): the report replaces the memo, a second
// part adds its own below the mark. series: started by "Tестирование контекстов:", the run goes to
// the end of the file without the run-step dialog.
void RunContextTest(TSelfTestReport& report, bool series, const std::string& testFile, const std::string& tableFile,
                    bool secondPart, const std::string& number, const std::string& referenceFile);
// Context test k (1..7) with its second part.
void RunContextTestNumber(TSelfTestReport& report, bool series, int k);
// One script test.
void RunScriptTest(TSelfTestReport& report, const std::string& scriptFile, const std::string& referenceFile,
                   const std::string& number);
void RunScriptTestNumber(TSelfTestReport& report, int k);

// The series from..to (each cut to 7 for context tests, 12 for script tests): every report's
// lines from the second on go into "_prottst.txt", each followed by an empty line, 41
// backslashes and an empty line; at the end the memo holds the file.
void RunContextTestSeries(TSelfTestReport& report, int from, int to);
void RunScriptTestSeries(TSelfTestReport& report, int from, int to);

// The protocols of the user's runs and replays are none of the tests': while the test window is
// open they are set aside (a paused run is continued later with its own protocol), and the
// function returned puts them back. What the tests wrote as the work protocol then becomes the
// self test's own protocol "_tstprot.txt"; the other protocols the tests wrote go, so each file
// is again as the user left it (absent where it was absent).
std::function<void()> KeepRunProtocols();
