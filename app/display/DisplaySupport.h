#pragma once
// What the window checks on a real X server share (scripts/display-checks runs them under
// xvfb-run with the xcb platform and a window manager). The program runs on the main thread as a
// user's start makes it (DisplayMain.cpp); the checks run on a second thread, reach the windows
// through queued calls, press the mouse and the keys through xdotool and look at the pixels of
// the screen as the X server holds them. The checks themselves stand by subject in the
// Display*Checks.cpp files beside this one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMenu>
#include <QMetaObject>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "editor/FormShowFile2.h"

class TFormComplexEdit;

namespace fs = std::filesystem;

extern fs::path g_home;  // the program folder of this run
extern std::atomic<bool> g_programEnded;  // the program's start has returned

// ---- Reaching the program's thread ----

// Runs f on the program's thread and waits for its result.
template <class F>
auto OnGui(F f) -> decltype(f()) {
  using R = decltype(f());
  if constexpr (std::is_void_v<R>) {
    QMetaObject::invokeMethod(qApp, f, Qt::BlockingQueuedConnection);
  } else {
    R result{};
    QMetaObject::invokeMethod(qApp, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
  }
}

// Hands f to the program's thread without waiting (a command that opens a modal window).
void Later(std::function<void()> f);

void Pause(int ms);

// Polls a condition on the program's thread until it holds; false after the time.
bool WaitFor(const std::function<bool()>& condition, int ms = 15000);

// xdotool with its arguments; true when it succeeded.
bool Xdo(const std::string& args);

// What a command (a shell line) writes on its standard output.
std::string Output(const std::string& command);

// The numbers on the line of xwininfo's or xprop's report after a label; none when it is missing.
std::vector<int> NumbersAfter(const std::string& text, const std::string& label);

// Clicks a point of the screen, or the middle of a rectangle of it.
bool ClickAt(const QPoint& p);
bool ClickAt(const QRect& r);

// The X server's keyboard set to the Russian layout while the object lives, so that each letter
// is typed with the key of a Russian keyboard (`xdotool type` of letters the keyboard map lacks
// loses some of them); the layout before is given back afterwards.
class RussianKeyboard {
 public:
  RussianKeyboard();
  ~RussianKeyboard();
  RussianKeyboard(const RussianKeyboard&) = delete;
  RussianKeyboard& operator=(const RussianKeyboard&) = delete;
  bool Set() const { return set_; }

 private:
  std::string before_;
  bool set_ = false;
};

// Text typed at a person's pace, one key at a time 60 to 300 ms apart. The text is the
// program's own (Windows-1251).
bool TypeAtPace(const std::string& text);

// Text typed from a Russian keyboard at a person's pace, the layout set for it alone.
bool TypeRussian(const std::string& text);

// ---- Windows and pixels ----

template <class T>
T* Modal() {
  return qobject_cast<T*>(QApplication::activeModalWidget());
}

// Waits for a modal window of the kind and answers it on the program's thread.
template <class T>
bool Answer(const std::function<void(T*)>& answer) {
  if (!WaitFor([] { return Modal<T>() != nullptr && Modal<T>()->isVisible(); })) return false;
  OnGui([&] {
    if (T* w = Modal<T>()) answer(w);
  });
  return true;
}

// A message box: its text, then its default button (or its first).
std::string AnswerMessage();

// A file dialog: the full path typed into its name field, then its "Open" or "Save".
bool AnswerFileDialog(const fs::path& file);

QRect GlobalRect(QWidget* w);

// Where a window stands with the window manager's frame when that is not wholly on the screen;
// empty when it is.
std::string PlaceOffScreen(const std::function<QWidget*()>& window);

// The screen as the X server shows it, after the windows had time to paint.
QImage Screen();

// The screen once it shows what is awaited: a loaded machine may paint late. The last picture
// when the time runs out.
QImage ScreenShowing(const std::function<bool(const QImage&)>& shown, int ms = 5000);

// With KORVIX_DISPLAY_SHOTS naming a folder, a picture of the screen where a check failed.
void KeepPicture(const char* name);

// Pixels in the rectangle that stand out from the background colour: the ink of the text.
int Ink(const QImage& image, const QRect& area, const QColor& background);

// The page block at a place of the screen, in front, its context page shown (on the program's
// thread).
TFormComplexEdit* ContextPageInFront();

// ---- Files and the editor ----

bool WriteBytes(const fs::path& path, const std::string& bytes);

// Windows-1251 text written the way the checks' files are: the literals are compiled to it.
std::string Lines(const std::vector<std::string>& lines);

TFormShowFile2* Editor();

// Opens a file as a user does: the editor's "Открыть" and its file dialog.
void OpenInEditor(const fs::path& file);

// The editor opened from the start menu with its button "2" (the editor alone), in front.
void EditorFromTheStartMenu();

// Runs a comparison through the editor's menu and the filled comparison dialog (item null: the
// menu's item was clicked already, and what it asked first answered).
void Compare(const char* item, const fs::path& a, const fs::path& b);

// Opens a menu of the editor's menu bar (its File menu) with a click on its title.
void OpenEditorMenu(QMenu* TFormShowFile2::*menu);
void OpenFileMenu();
// Clicks an item of an open menu.
void ClickMenuItem(QMenu* menu, QAction* item);

// ---- Processes, and the checks that end the program ----

// An X server of its own with a window manager, for a start whose X server ends under it: on the
// first display number from 150 on that no server holds, up once it takes a connection (display
// empty when none came up).
struct TOwnXServer {
  TOwnXServer();
  // The server ends: every client's connection breaks.
  void End();
  ~TOwnXServer() { End(); }
  pid_t server = -1, manager = -1;
  std::string display;
};

// The editor's "Спецнабор" -> "Объединить PDF файлы": the input folder typed, "a.pdf" and "b.pdf"
// chosen in the file dialog, "all.pdf" named as the output (an older one replaced) and the merge
// started; true once Ghostscript's stand-in (PutGhostscriptStandIn) runs.
bool StartMergeFromTheEditor(const fs::path& dir, const fs::path& pidFile);
// The program folder's own Ghostscript, which writes the first pages of its output and works on
// without end, its process number written into pidFile once it runs.
bool PutGhostscriptStandIn(const fs::path& home, const fs::path& pidFile);
// That Ghostscript's process still runs.
bool GhostscriptRuns(const fs::path& pidFile);


// A file's bytes; empty when it cannot be read.
std::string Read(const fs::path& file);

// The process's status once it has ended, within the time; none when it still runs.
std::optional<int> EndedStatus(pid_t pid, int ms);

// The window manager's close of a window (its close box, Alt+F4): the message WM_DELETE_WINDOW
// sent to the window's program, in the X server's queue for it once this returns.
void CloseAsTheWindowManagerDoes(unsigned long window);

// Runs the check <suite>.<name> of a suite that ends the program (EndsItself, EndsItselfInThePageBlock
// for the configuration ALL, or EndsItselfAtTheStartMenu for a start with no configuration) in a
// start of the checks of its own
// (DisplayMain.cpp) over the program folder home, which the caller prepared; its console goes to
// home/checks.txt. While it runs, during (when given) is asked every 100 ms with its process
// number until it answers true. The start's status once it has ended; none when it did not end
// within the time (it is killed). env: variables set for that start (its X server, a stop point).
std::optional<int> RunEndingCheck(const fs::path& home, const std::string& check, int ms,
                                  const std::function<bool(pid_t)>& during = {},
                                  const std::vector<std::pair<std::string, std::string>>& env = {});
// In such a start: every box the program shows until it ends answered "Нет" where it offers
// that, else with its default button (or its first); their texts. g_programEnded tells whether
// the program ended within the time.
std::vector<std::string> AnswerBoxesUntilTheProgramEnds(int ms);
// In a start at the start menu, once a window the menu opened has closed: the menu is back in
// front, the program going on (a picture under the name where it is not), and the menu's close
// ends the program.
void TheMenuIsBackAndEndsTheProgram(const char* picture);
// The console of that start, and whether it says the check passed.
std::string EndingCheckConsole(const fs::path& home);
bool EndingCheckPassed(const fs::path& home, const std::string& check);

// Each check starts at the editor with nothing over it: a window left by a failed check is
// closed and a comparison it left is ended.
class RealDisplay : public ::testing::Test {
 protected:
  void SetUp() override;
};

// The checks that end the program run in a start of the checks of their own (DisplayMain.cpp,
// RunEndingCheck); those of the page block in one with the configuration ALL, which starts at the
// page block as the main window.
class EndsItself : public RealDisplay {};
class EndsItselfInThePageBlock : public ::testing::Test {
 protected:
  void SetUp() override;
};
// Those of a start with no configuration start at the start menu, the main window; their check
// ends the program with the menu's close.
class EndsItselfAtTheStartMenu : public ::testing::Test {
 protected:
  void SetUp() override;
};
