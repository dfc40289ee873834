// Reaching the program's thread, answering its windows and reading its screen for the window
// checks on a real X server.
#include "app/display/DisplaySupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QtGui/qguiapplication_platform.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cctype>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "compare/CompareState.h"
#include "compare/FormCompareView.h"
#include "compare/FormMatchFiles.h"
#include "editor/StrucRec.h"
#include "foundation/FormMenu.h"
#include "foundation/ProgramEnding.h"
#include "foundation/TextBoundary.h"
#include "pageblock/FormComplexEdit.h"
#include "typeset/FormFileMerge.h"

fs::path g_home;
// Atomic because the check thread polls it in a loop while the program runs on another thread.
std::atomic<bool> g_programEnded{false};

// ---- Reaching the program's thread ----

void Later(std::function<void()> f) { QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection); }

// Sleeps the calling thread, so it belongs on the check thread: the program's thread would neither
// paint nor take queued calls meanwhile.
void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Must not be called on the program's thread, where the blocking queued call in OnGui would wait
// for itself. Only the sleeps count towards ms, not the time the condition takes: 15000 gives up
// to 300 tries. With ms of 0 the condition is not asked at all.
bool WaitFor(const std::function<bool()>& condition, int ms) {
  for (int waited = 0; waited < ms; waited += 50) {
    if (OnGui(condition)) return true;
    Pause(50);
  }
  return false;
}

// The arguments pass through a shell, so text with spaces or special characters has to come
// quoted.
bool Xdo(const std::string& args) { return std::system(("xdotool " + args).c_str()) == 0; }

// A command that cannot be started gives the same empty text as one that writes nothing.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// Any character that is neither a digit nor a minus sign separates numbers, so a line ending in
// "80x24+10-5" gives 80, 24, 10 and -5: the plus is skipped, the minus belongs to its number.
std::vector<int> NumbersAfter(const std::string& text, const std::string& label) {
  std::vector<int> numbers;
  const size_t at = text.find(label);
  if (at == std::string::npos) return numbers;
  // On a last line without a line break the length comes out far too large, and substr cuts it at
  // the end of the text.
  const std::string line = text.substr(at + label.size(), text.find('\n', at) - at - label.size());
  for (size_t p = 0; p < line.size();) {
    if (std::isdigit(static_cast<unsigned char>(line[p])) || line[p] == '-') {
      size_t used = 0;
      numbers.push_back(std::stoi(line.substr(p), &used));
      p += used;
    } else {
      ++p;
    }
  }
  return numbers;
}

// The point is in screen coordinates. The pause lets the program handle the pointer's arrival
// before the button goes down.
bool ClickAt(const QPoint& p) {
  if (!Xdo("mousemove " + std::to_string(p.x()) + " " + std::to_string(p.y()))) return false;
  Pause(150);
  return Xdo("click 1");
}
bool ClickAt(const QRect& r) { return ClickAt(r.center()); }

// The X server's keyboard set to the Russian layout, so each letter is typed with the key of a
// Russian keyboard; the layout the other checks type with is given back afterwards.
RussianKeyboard::RussianKeyboard() {
  std::string layout = Output("setxkbmap -query");
  const size_t at = layout.find("layout:");
  // Skips the seven characters of "layout:"; the padding goes in the next step, so "layout:
  // us" becomes "us". A missing or blank entry falls back to "us", which keeps the destructor's
  // command complete.
  layout = at == std::string::npos ? "us" : layout.substr(at + 7, layout.find('\n', at) - at - 7);
  layout.erase(0, layout.find_first_not_of(' '));
  before_ = layout.empty() ? std::string("us") : layout;
  set_ = std::system("setxkbmap ru") == 0;
  Pause(400);  // the program takes in the new keyboard map
}

RussianKeyboard::~RussianKeyboard() {
  // A destructor has no result to return, so a failed restore is recorded as a failure of the
  // running check.
  if (std::system(("setxkbmap " + before_).c_str()) != 0) ADD_FAILURE() << "the keyboard layout " << before_ << " did not come back";
  Pause(400);
}

// After the first failed key no more are sent, though the pauses still run. Each character stands
// in single quotes for the shell, so the text must hold none itself; the "--" keeps a typed minus
// from being read as an option.
bool TypeAtPace(const std::string& text) {
  bool typed = true;
  int pace = 0;
  for (const QChar c : ToQt(text)) {
    typed = typed && Xdo("type --delay 0 -- '" + QString(c).toStdString() + "'");
    // An uneven rhythm that is the same in every run: pace goes 97, 194, 50, 147, 3, which makes
    // pauses of 157, 254, 110, 207 and 63 ms.
    pace = (pace + 97) % 241;
    Pause(60 + pace);
  }
  return typed;
}

bool TypeRussian(const std::string& text) {
  // The result is worked out before this object is destroyed, so the old layout returns only after
  // the last key. If the layout could not be set, nothing is typed.
  const RussianKeyboard russian;
  return russian.Set() && TypeAtPace(text);
}

// ---- Windows and pixels ----

std::string AnswerMessage() {
  // Stays empty when no box appears within WaitFor's default time. The lambda may write to it by
  // reference because Answer blocks until the lambda has run.
  std::string text;
  Answer<QMessageBox>([&](QMessageBox* box) {
    // Read before the click, which may close the box.
    text = box->text().toStdString();
    QAbstractButton* button = box->defaultButton();
    if (!button && !box->buttons().isEmpty()) button = box->buttons().first();
    if (button) button->click();
  });
  return text;
}

bool AnswerFileDialog(const fs::path& file) {
  if (!WaitFor([] { return Modal<QFileDialog>() != nullptr && Modal<QFileDialog>()->isVisible(); })) return false;
  Pause(300);
  OnGui([&] {
    // Looked up again because the dialog may have gone between the wait and this call.
    QFileDialog* d = Modal<QFileDialog>();
    if (!d) return;
    if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(QString::fromStdString(file.string()));
    // Called by name because accept is protected in QFileDialog.
    QMetaObject::invokeMethod(d, "accept", Qt::DirectConnection);
  });
  // True says only that no file dialog is the active modal window any more, not that the file was
  // loaded; OpenInEditor waits for that separately.
  return WaitFor([] { return Modal<QFileDialog>() == nullptr; }, 5000);
}

// Reads the widget directly, so it has to run on the program's thread; the callers wrap it in
// OnGui.
QRect GlobalRect(QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Takes a function rather than a widget so that the window is looked up on the program's thread. A
// frame of 900x640 at 1500,80 gives "1500,80 900x640 on a screen of 1600x1000".
std::string PlaceOffScreen(const std::function<QWidget*()>& window) {
  const QRect area = OnGui([] { return QGuiApplication::primaryScreen()->availableGeometry(); });
  const QRect frame = OnGui([&] { return window()->frameGeometry(); });
  if (area.contains(frame)) return {};
  return std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " + std::to_string(frame.width()) + "x" +
         std::to_string(frame.height()) + " on a screen of " + std::to_string(area.width()) + "x" +
         std::to_string(area.height());
}

QImage Screen() {
  // The wait is on the check thread, which leaves the program's thread free to paint.
  Pause(400);
  return OnGui([] { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); });
}

// The predicate runs on the calling thread and sees only the picture. Screen itself waits 400 ms,
// hence the step of the counter. A picture also comes back on timeout, so the caller has to test
// it again.
QImage ScreenShowing(const std::function<bool(const QImage&)>& shown, int ms) {
  QImage image = Screen();
  for (int waited = 0; waited < ms && !shown(image); waited += 400) image = Screen();
  return image;
}

void KeepPicture(const char* name) {
  const char* folder = std::getenv("KORVIX_DISPLAY_SHOTS");
  if (!folder || !*folder) return;
  Screen().save(QString::fromLocal8Bit(folder) + QStringLiteral("/") + QLatin1String(name) + QStringLiteral(".png"));
}

int Ink(const QImage& image, const QRect& area, const QColor& background) {
  int count = 0;
  // Keeps pixelColor inside the image; an area wholly outside it counts 0.
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // The three channel differences are summed. On white, a grey of 200 differs by 165 and
      // counts, while a grey of 210 differs by 135 and does not, which leaves out faint edges of
      // smoothed letters.
      if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
              std::abs(c.blue() - background.blue()) > 160)
        ++count;
    }
  return count;
}

TFormComplexEdit* ContextPageInFront() {
  TFormComplexEdit* page = GetFormComplexEdit();
  page->setGeometry(80, 80, 900, 640);
  page->show();
  page->raise();
  page->activateWindow();
  ActivateComplexEditTab(0);
  return page;
}

// ---- Files and the editor ----

bool WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

// The last line gets its line end too: "a" and "b" give "a\r\nb\r\n", and no lines give empty
// text.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// A hidden editor counts as none, so callers can wait for it to open or close with the same test.
// Call it on the program's thread.
TFormShowFile2* Editor() { return FormShowFile2 && FormShowFile2->isVisible() ? FormShowFile2 : nullptr; }

void OpenInEditor(const fs::path& file) {
  // Queued without waiting: the command opens a modal dialog, and a blocking call would keep this
  // thread from answering it.
  Later([] { FormShowFile2->findChild<QAction*>(QStringLiteral("aOpen"))->trigger(); });
  ASSERT_TRUE(AnswerFileDialog(file)) << "no file dialog";
  const bool opened = WaitFor([&] { return ToFsPath(StrucRec.FileName) == file; });
  if (!opened) KeepPicture("open");
  ASSERT_TRUE(opened) << "the file did not open: " << OnGui([] { return StrucRec.FileName; });
}

void EditorFromTheStartMenu() {
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(FormMenu->bbRun2); })));
  // Waits for the menu to go as well, so that later clicks do not land on it.
  ASSERT_TRUE(WaitFor([] { return Editor() != nullptr && !FormMenu->isVisible(); })) << "the editor did not open";
  Pause(300);
}

// The menu is named by a member pointer, so each lambda reads the editor's member on the program's
// thread. The title's rectangle is in the bar's coordinates and is moved to screen coordinates for
// the click.
void OpenEditorMenu(QMenu* TFormShowFile2::*menu) {
  const QRect title = OnGui([menu] {
    QMenuBar* bar = FormShowFile2->menuBar();
    const QRect r = bar->actionGeometry((FormShowFile2->*menu)->menuAction());
    return QRect(bar->mapToGlobal(r.topLeft()), r.size());
  });
  ASSERT_TRUE(ClickAt(title));
  ASSERT_TRUE(WaitFor([menu] { return (FormShowFile2->*menu)->isVisible(); }, 5000))
      << "the menu " << OnGui([menu] { return (FormShowFile2->*menu)->title().toStdString(); }) << " did not open";
}

void OpenFileMenu() { OpenEditorMenu(&TFormShowFile2::hmFileMenu); }

// The menu has to be open already, since the click goes to the place where the item is shown.
void ClickMenuItem(QMenu* menu, QAction* item) {
  ASSERT_TRUE(ClickAt(OnGui([menu, item] {
    const QRect r = menu->actionGeometry(item);
    return QRect(menu->mapToGlobal(r.topLeft()), r.size());
  })));
}

void RealDisplay::SetUp() {
  ASSERT_TRUE(WaitFor([] { return Editor() != nullptr; })) << "the editor did not open";
  // Windows can lie over one another, and closing one can bring up another, so up to five are
  // closed, with a pause for each to go. This comes before the comparison is ended, so that no
  // modal window is left in front of the editor.
  for (int i = 0; i < 5 && OnGui([] { return QApplication::activeModalWidget() != nullptr; }); ++i) {
    OnGui([] {
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    Pause(200);
  }
  OnGui([] {
    if (CompareRec.Active) EndLineCompare(FormShowFile2);
  });
}

// ---- Processes, and the checks that end the program ----

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The result is the raw waitpid status, to be read with WIFEXITED and WEXITSTATUS: an exit code of
// 1 arrives as 256. The pid must be a child of this process, and once its status is returned it is
// reaped, so a second call finds nothing.
std::optional<int> EndedStatus(pid_t pid, int ms) {
  for (int waited = 0; waited < ms; waited += 100) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    Pause(100);
  }
  return std::nullopt;
}

void CloseAsTheWindowManagerDoes(unsigned long window) {
  OnGui([window] {
    xcb_connection_t* c = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window);
    message.type = XAtomNamed(c, "WM_PROTOCOLS");
    message.data.data32[0] = XAtomNamed(c, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    char bytes[32] = {};  // an X event is 32 bytes long
    std::memcpy(bytes, &message, sizeof message);
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    xcb_send_event(c, 0, message.window, XCB_EVENT_MASK_NO_EVENT, bytes);
    // A round trip: the server has taken the message when its answer comes.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  });
}

std::optional<int> RunEndingCheck(const fs::path& home, const std::string& check, int ms,
                                  const std::function<bool(pid_t)>& during,
                                  const std::vector<std::pair<std::string, std::string>>& env) {
  // This program, started again over that folder, runs that check only.
  const std::string checks = fs::read_symlink("/proc/self/exe").string();
  const std::string filter = "--gtest_filter=" + check;
  const fs::path console = home / "checks.txt";
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    // Set in the child only, so this process keeps its own environment. The caller's variables
    // follow and can override what was inherited.
    setenv("KORVIX_DISPLAY_ENDING", home.c_str(), 1);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    // Both append, so that neither writes over what the other wrote.
    if (FILE* emptied = std::fopen(console.c_str(), "w")) std::fclose(emptied);
    // _exit leaves without flushing buffers or running exit handlers copied from the parent. A
    // code of 126 means the console could not be redirected, 127 that the program could not be
    // started.
    if (!std::freopen(console.c_str(), "a", stdout) || !std::freopen(console.c_str(), "a", stderr)) _exit(126);
    execl(checks.c_str(), checks.c_str(), filter.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // An empty function turns the watching off from the start.
  bool watching = static_cast<bool>(during);
  for (int waited = 0; waited < ms; waited += 100) {
    int status = 0;
    // Asked before during, so that during is not given the number of a process already reaped.
    if (waitpid(child, &status, WNOHANG) == child) return status;
    if (watching && during(child)) watching = false;
    Pause(100);
  }
  kill(child, SIGKILL);
  // Collects the killed child so that it does not stay behind as a zombie.
  waitpid(child, nullptr, 0);
  return std::nullopt;
}

std::vector<std::string> AnswerBoxesUntilTheProgramEnds(int ms) {
  std::vector<std::string> told;
  for (int waited = 0; waited < ms && !g_programEnded; waited += 100) {
    // Empty text stands for no box, so a box without text is answered but not listed.
    const std::string text = OnGui([] {
      QMessageBox* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return std::string();
      const std::string t = box->text().toStdString();
      if (QAbstractButton* no = box->button(QMessageBox::No)) no->click();
      else if (QAbstractButton* ok = box->defaultButton() ? box->defaultButton() : box->buttons().value(0)) ok->click();
      return t;
    });
    if (!text.empty()) told.push_back(text);
    Pause(100);
  }
  return told;
}

void TheMenuIsBackAndEndsTheProgram(const char* picture) {
  const bool back = WaitFor([] { return Editor() == nullptr && FormMenu && FormMenu->isVisible(); }, 30000);
  if (!back) KeepPicture(picture);
  EXPECT_TRUE(back) << "the editor stayed, or the menu did not come back";
  // Tested before the menu is closed, while the program should still be running.
  EXPECT_FALSE(g_programEnded) << "the program ended with a window that is not its main one";
  // Queued, because closing the menu may bring up a question that holds the call open; the loop
  // below answers it.
  Later([] {
    if (FormMenu) FormMenu->close();
  });
  AnswerBoxesUntilTheProgramEnds(30000);
  EXPECT_TRUE(g_programEnded) << "the program went on after the menu closed";
}

std::string EndingCheckConsole(const fs::path& home) { return Read(home / "checks.txt"); }

bool EndingCheckPassed(const fs::path& home, const std::string& check) {
  // Looks for the line Google Test prints for a passed check, so a start that ended before
  // finishing the check counts as not passed.
  return EndingCheckConsole(home).find("[       OK ] " + check) != std::string::npos;
}

void EndsItselfInThePageBlock::SetUp() {
  ASSERT_TRUE(WaitFor([] { return FormComplexEdit && FormComplexEdit->isVisible(); })) << "the page block did not open";
}

void EndsItselfAtTheStartMenu::SetUp() {
  ASSERT_TRUE(WaitFor([] { return FormMenu && FormMenu->isVisible(); })) << "the start menu did not open";
}

// ---- An X server of its own, a merge that runs on ----

TOwnXServer::TOwnXServer() {
  for (int n = 150; n < 250 && display.empty(); ++n) {
    // A lock file or a socket marks a display number as in use.
    if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") || fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
    const std::string name = ":" + std::to_string(n);
    server = fork();
    if (server == 0) {
      if (!freopen("/dev/null", "w", stderr)) _exit(126);
      execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1600x1000x24", "-ac", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    if (server < 0) return;
    for (int waited = 0; waited < 10000; waited += 100) {
      xcb_connection_t* c = xcb_connect(name.c_str(), nullptr);
      // xcb_connect returns an object even when the connection fails, so the error state decides
      // whether the server is up.
      const bool up = c && !xcb_connection_has_error(c);
      if (c) xcb_disconnect(c);
      if (up) {
        display = name;
        break;
      }
      if (waitpid(server, nullptr, WNOHANG) == server) break;  // the number was taken meanwhile
      Pause(100);
    }
    // A server that took no connection within ten seconds is ended before the next number is
    // tried.
    if (display.empty()) End();
  }
  if (display.empty()) return;
  // Started only now because the window manager needs a server that takes connections. It gets the
  // new display through its own environment; this process keeps its DISPLAY.
  manager = fork();
  if (manager == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    if (!freopen("/dev/null", "w", stderr)) _exit(126);
    execlp("openbox", "openbox", static_cast<char*>(nullptr));
    _exit(127);
  }
  Pause(1000);
}

void TOwnXServer::End() {
  // The manager goes first, being a client of the server. Setting each number to -1 lets the
  // destructor run after an explicit End without signalling again.
  for (pid_t* p : {&manager, &server})
    if (*p > 0) {
      kill(*p, SIGTERM);
      waitpid(*p, nullptr, 0);
      *p = -1;
    }
}

bool PutGhostscriptStandIn(const fs::path& home, const fs::path& pidFile) {
  const fs::path gs = home / "GSFILES" / "gs";
  fs::create_directories(gs.parent_path());
  // The script takes the output path from the -sOutputFile= argument and writes the start of a PDF
  // there before its process number, so a filled pidFile means the output exists. exec keeps that
  // number for the sleep, which lasts 120 seconds.
  if (!WriteBytes(gs, "#!/bin/sh\n"
                      "for a; do case \"$a\" in -sOutputFile=*) out=\"${a#-sOutputFile=}\";; esac; done\n"
                      "printf '%%PDF-1.4\\n%% the first pages\\n' > \"$out\"\n"
                      "echo $$ > '" + pidFile.string() + "'\n"
                      "exec sleep 120\n"))
    return false;
  std::error_code ec;
  fs::permissions(gs, fs::perms::owner_all, ec);
  return !ec;
}

bool GhostscriptRuns(const fs::path& pidFile) {
  const std::string pid = Read(pidFile);
  // The closing line break shows that the number was written whole: "4711\n" leads to /proc/4711.
  // A process that has ended but was not yet collected by its parent still counts as running.
  return pid.ends_with('\n') && fs::exists("/proc/" + pid.substr(0, pid.size() - 1));
}

bool StartMergeFromTheEditor(const fs::path& dir, const fs::path& pidFile) {
  // Takes a function so that the form's member is read on the program's thread.
  const auto click = [](const std::function<QWidget*()>& widget) { return ClickAt(OnGui([&] { return GlobalRect(widget()); })); };
  OpenEditorMenu(&TFormShowFile2::hmSpecSetMenu);
  const QRect item = OnGui([] {
    QMenu* menu = FormShowFile2->hmSpecSetMenu;
    const QRect r = menu->actionGeometry(menu->findChild<QAction*>(QStringLiteral("hmFileMerge")));
    return QRect(menu->mapToGlobal(r.topLeft()), r.size());
  });
  if (!ClickAt(item) || !WaitFor([] { return FormFileMerge && FormFileMerge->isVisible(); })) return false;
  Pause(300);
  if (!click([] { return FormFileMerge->edInpdir; }) || !Xdo("type --delay 20 '" + dir.string() + "/'")) return false;
  for (const char* file : {"a.pdf", "b.pdf"})
    if (!click([] { return FormFileMerge->bbSelInpfile; }) || !AnswerFileDialog(dir / file)) return false;
  if (!click([] { return FormFileMerge->edOutfile; }) || !Xdo("type --delay 20 all.pdf")) return false;
  // Stops before the merge unless the table has three rows after the two files were chosen.
  if (OnGui([] { return FormFileMerge->sgTab->rowCount(); }) != 3) return false;
  // The dir needs an older all.pdf: the next step waits for the question about replacing it and
  // fails when none comes.
  if (!click([] { return FormFileMerge->bbRun; })) return false;
  // The older output is replaced.
  if (!Answer<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); })) return false;
  // A pidFile left by an earlier run would end this wait at once, so it must be absent or empty
  // beforehand.
  for (int waited = 0; waited < 60000 && !Read(pidFile).ends_with('\n'); waited += 100) Pause(100);
  return Read(pidFile).ends_with('\n');
}

void Compare(const char* item, const fs::path& a, const fs::path& b) {
  if (item) Later([item] { FormShowFile2->findChild<QAction*>(QLatin1String(item))->trigger(); });
  ASSERT_TRUE(Answer<TFormMatchFiles>([&](TFormMatchFiles* d) {
    d->edInpfil1->setText(QString::fromStdString(a.string()));
    d->edInpfil2->setText(QString::fromStdString(b.string()));
    d->bbOK->click();
  })) << "no comparison dialog";
  // Waits for the dialog to go as well as for the comparison to become active, so the caller finds
  // the editor free of it.
  ASSERT_TRUE(WaitFor([] { return CompareRec.Active && !Modal<TFormMatchFiles>(); })) << "the comparison did not start";
}
