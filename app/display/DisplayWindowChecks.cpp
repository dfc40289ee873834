// Checks of the program's other windows on a real X server: the page block of a start wholly on
// the screen, and where it was put when it grows while the window manager frames it, its context
// table typed into after the self-test and from a Russian keyboard, its gauge and buttons during a run, its run-step dialog
// where it stood after a pause, the directory manager's name box, a window opened from a
// modal window (the directory manager's F3, the list window's help) on top of it with the
// keyboard.
#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMoveEvent>
#include <QProgressBar>
#include <QWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <xcb/xcb.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/display/DisplaySupport.h"
#include "context/ContextTableFile.h"
#include "editor/EditKeys.h"
#include "editor/FormShowFile2.h"
#include "editor/OpenFiles.h"
#include "editor/StrucRec.h"
#include "foundation/FileIO.h"
#include "foundation/tests/ToolOutput.h"
#include "foundation/HelpViewer.h"
#include "foundation/ProgramFolder.h"
#include "foundation/WindowPlacement.h"
#include "foundation/WindowSlots.h"
#include "foundation/TextBoundary.h"
#include "lists/DirFileOps.h"
#include "lists/DirManager.h"
#include "lists/FormDirFileOper.h"
#include "lists/FormUpdateFile.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditContinue.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormTest.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/RunOptions.h"
#include "pageblock/tests/support/PageBlockRow.h"

namespace {

// The frame of the program's main window as the X server holds it (the inside's place and the
// window manager's frame extents), once the window manager has framed it; empty when no framed
// window of the process showed.
std::optional<QRect> StartedWindowFrame(pid_t pid) {
  std::optional<QRect> frame;
  const auto framed = [&] {
    const std::string ids = Output("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null");
    if (ids.empty()) return false;
    const std::string id = ids.substr(0, ids.find('\n'));
    const std::vector<int> extents = NumbersAfter(Output("xprop -id " + id + " _NET_FRAME_EXTENTS"), "=");
    if (extents.size() != 4) return false;  // not framed yet
    Pause(700);  // the window manager's own moves come with the framing
    const std::string info = Output("xwininfo -id " + id);
    const std::vector<int> x = NumbersAfter(info, "Absolute upper-left X:");
    const std::vector<int> y = NumbersAfter(info, "Absolute upper-left Y:");
    const std::vector<int> w = NumbersAfter(info, "Width:");
    const std::vector<int> h = NumbersAfter(info, "Height:");
    if (x.empty() || y.empty() || w.empty() || h.empty()) return false;
    frame = QRect(x[0] - extents[0], y[0] - extents[2], w[0] + extents[0] + extents[1], h[0] + extents[2] + extents[3]);
    return true;
  };
  for (int waited = 0; waited < 30000 && !framed(); waited += 100) Pause(100);
  return frame;
}

// The page block of "korvix ALL" started as a user starts it, the first window of its program:
// nothing of the program has a frame yet to measure the window manager's decorations on, and the
// window's layout (the enlarged windows, the English texts) still changes its size while it is
// being mapped. In either language it stands wholly on the screen, its title bar on it.
TEST_F(RealDisplay, ThePageBlockOfAStartStandsWhollyOnTheScreenInEitherLanguage) {
  const QRect area = OnGui([] { return QGuiApplication::primaryScreen()->availableGeometry(); });
  int start = 0;
  for (const char* lang : {"EN", "RU"}) {
    // A start can go either way: several starts of each language.
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(std::string(lang) + " start " + std::to_string(k + 1));
      const fs::path home = g_home / ("start" + std::to_string(++start));
      fs::create_directories(home);
      ASSERT_TRUE(WriteBytes(home / "Korvix.ini", std::string("[Options]\r\nLangIntrf=") + lang + "\r\nScale=1\r\n"));
      const std::string homeEnv = "KORVIX_HOME=" + home.string();
      std::vector<std::string> env = {homeEnv};
      for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "KORVIX_HOME=", 12) != 0) env.emplace_back(*e);
      std::vector<char*> envp;
      for (std::string& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      char program[] = KORVIX_PROGRAM;
      char config[] = "ALL";
      char* argv[] = {program, config, nullptr};
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        execve(program, argv, envp.data());
        _exit(127);
      }
      const std::optional<QRect> frame = StartedWindowFrame(pid);
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
      ASSERT_TRUE(frame.has_value()) << "the page block did not show";
      if (!area.contains(*frame)) KeepPicture("pageblockplace");
      EXPECT_TRUE(area.contains(*frame)) << "the page block stands at " << frame->x() << "," << frame->y() << " "
                                         << frame->width() << "x" << frame->height() << " on a screen of "
                                         << area.width() << "x" << area.height();
    }
  }
}

// Where a window's inside stands on the screen as the X server holds it, and its size, once the
// window manager has framed it and is done moving it; none when it is not framed.
std::optional<QRect> FramedRect(unsigned long id) {
  const std::string window = std::to_string(id);
  for (int waited = 0; waited < 10000; waited += 100) {
    if (NumbersAfter(Output("xprop -id " + window + " _NET_FRAME_EXTENTS"), "=").size() == 4) {
      Pause(700);  // the window manager's own moves come with the framing
      const std::string info = Output("xwininfo -id " + window);
      const std::vector<int> x = NumbersAfter(info, "Absolute upper-left X:");
      const std::vector<int> y = NumbersAfter(info, "Absolute upper-left Y:");
      const std::vector<int> w = NumbersAfter(info, "Width:");
      const std::vector<int> h = NumbersAfter(info, "Height:");
      if (!x.empty() && !y.empty() && !w.empty() && !h.empty()) return QRect(x[0], y[0], w[0], h[0]);
    }
    Pause(100);
  }
  return std::nullopt;
}

std::optional<QPoint> FramedPlace(unsigned long id) {
  const std::optional<QRect> rect = FramedRect(id);
  return rect ? std::optional<QPoint>(rect->topLeft()) : std::nullopt;
}

// The user drags a framed window by its title bar to another place: pressed in the title, moved
// by the distance in steps as a hand moves, released. False when the window has no frame.
bool DragByTitle(unsigned long id, const QPoint& by) {
  const std::vector<int> extents =
      NumbersAfter(Output("xprop -id " + std::to_string(id) + " _NET_FRAME_EXTENTS"), "=");
  const std::optional<QRect> inside = FramedRect(id);
  if (extents.size() != 4 || !inside) return false;
  const QPoint from(inside->x() + 60, inside->y() - extents[2] / 2);
  const auto at = [](const QPoint& p) { return std::to_string(p.x()) + " " + std::to_string(p.y()); };
  if (!Xdo("mousemove " + at(from)) || !Xdo("mousedown 1")) return false;
  Pause(200);
  for (int step = 1; step <= 4; ++step) {
    Xdo("mousemove " + at(from + by * step / 4));
    Pause(120);
  }
  const bool released = Xdo("mouseup 1");
  Pause(500);
  return released;
}

// The window manager of this display: scripts/display-checks starts it before it turns into this
// program, whose child it is then. 0 when there is none.
pid_t WindowManagerProcess() {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (name) state parent ..."
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 > line.size()) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (line.substr(open + 1, close - open - 1) == "openbox" && parent == getpid()) return std::stoi(line);
  }
  return 0;
}

// Whether a process is stopped (its state "T" in /proc).
bool Stopped(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
}

// Notes, on the program's thread, the arrival of a move report that another client sent to a
// window of the program (the window system relays such reports as they are, and Qt takes their
// place for the window's own).
class SentMoveReport : public QAbstractNativeEventFilter {
 public:
  explicit SentMoveReport(xcb_window_t window) : window_(window) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (type == "xcb_generic_event_t" && event->response_type == (XCB_CONFIGURE_NOTIFY | 0x80) &&
        reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == window_)
      arrived = true;
    return false;
  }
  std::atomic<bool> arrived{false};

 private:
  xcb_window_t window_;
};

// Tells a window of the program through the X server that it stands at a place, as a report of
// its move read in the middle of the window manager's framing does.
void SendMoveReport(QWidget* window, const QRect& place) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_configure_notify_event_t report{};
  report.response_type = XCB_CONFIGURE_NOTIFY;
  report.event = report.window = static_cast<xcb_window_t>(window->winId());
  report.above_sibling = XCB_NONE;
  report.x = static_cast<int16_t>(place.x());
  report.y = static_cast<int16_t>(place.y());
  report.width = static_cast<uint16_t>(place.width());
  report.height = static_cast<uint16_t>(place.height());
  char bytes[32] = {};  // an X event is 32 bytes long
  std::memcpy(bytes, &report, sizeof report);
  xcb_send_event(x11->connection(), 0, report.window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, bytes);
  xcb_flush(x11->connection());
}

// A window's inside as the X server holds it (where it stands on the screen, its size), and
// whether the window manager has framed it; none when the server does not know the window.
struct TServerPlace {
  QRect inside;
  bool framed = false;
};
std::optional<TServerPlace> ServerPlace(unsigned long id) {
  const std::string window = std::to_string(id);
  const std::string info = Output("xwininfo -id " + window + " 2>/dev/null");
  const std::vector<int> x = NumbersAfter(info, "Absolute upper-left X:");
  const std::vector<int> y = NumbersAfter(info, "Absolute upper-left Y:");
  const std::vector<int> w = NumbersAfter(info, "Width:");
  const std::vector<int> h = NumbersAfter(info, "Height:");
  if (x.empty() || y.empty() || w.empty() || h.empty()) return std::nullopt;
  const bool framed = NumbersAfter(Output("xprop -id " + window + " _NET_FRAME_EXTENTS"), "=").size() == 4 &&
                      info.find("IsViewable") != std::string::npos;
  return TServerPlace{QRect(x[0], y[0], w[0], h[0]), framed};
}

// The page block shown for the first time while the window manager is busy elsewhere, Qt then
// taking for its place one reported in the middle of the framing (where the window was made, the
// screen's corner; the window is not told, Qt knowing it there already), and its layout asking
// for more room once it is framed (as the page block's does after it is shown, on a loaded
// machine late): it stands where the program put it, not with its inside in the screen's corner
// and its title above the screen. The window manager is stopped from the show until the report
// has come, and the program's thread waits while it frames the window, so the report, the
// framing and the growth come in the order a start can meet them.
TEST_F(RealDisplay, ThePageBlockGrownWhileTheWindowManagerFramesItStandsWhereItWasPut) {
  const pid_t manager = WindowManagerProcess();
  ASSERT_GT(manager, 0) << "the window manager was not found among this program's children";
  // A page block never shown before, its X window made where Qt makes a window without a place.
  const QRect made = OnGui([] {
    delete FormComplexEdit;
    QWidget* page = GetFormComplexEdit();
    page->winId();
    return page->windowHandle()->geometry();
  });
  const unsigned long id = OnGui([] { return static_cast<unsigned long>(FormComplexEdit->winId()); });
  auto report = std::make_unique<SentMoveReport>(static_cast<xcb_window_t>(id));
  struct TLeft {
    SentMoveReport* report;
    pid_t manager;
    ~TLeft() {
      kill(manager, SIGCONT);
      OnGui([this] {
        qApp->removeNativeEventFilter(report);
        // The checks after this one find a page block never shown, its layout as it was made.
        delete FormComplexEdit;
        if (FormShowFile2) ShowInFront(FormShowFile2);
      });
    }
  } left{report.get(), manager};
  OnGui([&] { qApp->installNativeEventFilter(report.get()); });
  ASSERT_EQ(kill(manager, SIGSTOP), 0);
  for (int i = 0; i < 250 && !Stopped(manager); ++i) Pause(20);
  ASSERT_TRUE(Stopped(manager)) << "the window manager did not stop";

  const QRect given = OnGui([] {
    ShowPageBlockWindow({});
    return FormComplexEdit->geometry();
  });
  ASSERT_NE(given.topLeft(), made.topLeft()) << "the page block was not placed";
  OnGui([&] { SendMoveReport(FormComplexEdit, made); });
  ASSERT_TRUE(WaitFor([&] { return report->arrived.load(); })) << "the move report did not arrive";

  const int grown = given.height() + 30;
  const bool framed = OnGui([&] {
    kill(manager, SIGCONT);
    bool done = false;
    for (int waited = 0; waited < 10000 && !done; waited += 50) {
      const std::optional<TServerPlace> place = ServerPlace(id);
      done = place && place->framed;
      if (!done) Pause(50);
    }
    QTabWidget* pages = FormComplexEdit->pcComplexEdit;
    pages->setMinimumHeight(pages->height() + grown - FormComplexEdit->height());
    QCoreApplication::sendPostedEvents(FormComplexEdit, QEvent::LayoutRequest);
    return done;
  });
  ASSERT_TRUE(framed) << "the page block was not framed";
  std::optional<TServerPlace> place;
  for (int waited = 0; waited < 10000 && !(place && place->inside.height() == grown); waited += 100) {
    place = ServerPlace(id);
    Pause(100);
  }
  ASSERT_TRUE(place && place->inside.height() == grown) << "the page block did not grow";
  if (place->inside.topLeft() != given.topLeft()) KeepPicture("pageblockgrown");
  EXPECT_EQ(place->inside.topLeft(), given.topLeft())
      << "the page block stands at " << place->inside.x() << "," << place->inside.y() << ", it was put at "
      << given.x() << "," << given.y();
}

// The centre of a cell of the page block's context table on the screen.
QPoint TaskCell(int row, int col) {
  return OnGui([=] {
    QTableWidget* grid = FormComplexEdit->sgTask_0;
    return grid->viewport()->mapToGlobal(grid->visualRect(grid->model()->index(row, col)).center());
  });
}

// The search and replacement contexts of the page's table, one row a text.
std::vector<std::string> TaskCells(const ContextTable& table) {
  std::vector<std::string> cells;
  for (const ContextRow& r : table.Rows)
    if (!r.Search.empty() || !r.Replace.empty()) cells.push_back(r.Search + "|" + r.Replace);
  return cells;
}

// After "Тст", "Тестирование контекстов" and "Выйти", a click on a "КОНТЕКСТ ЗАМЕНЫ" cell of the
// page's table (the cell being edited when "Тст" was pressed) and a typed letter change that
// cell, not the first row's search; "Сохранить запрос" writes the table on screen into the
// user's query file.
TEST_F(RealDisplay, AfterTheSelfTestTheContextTableTakesTheTypingInTheCellClicked) {
  // The self-test's files, as the build puts them beside the program.
  for (const auto& entry : fs::directory_iterator(fs::path(KORVIX_PROGRAM).parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("_tstcnt", 0) == 0 || name.rfind("_tstscr", 0) == 0)
      fs::copy(entry.path(), g_home / name, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  const fs::path query = g_home / "q1.tab";
  ContextTable table;
  OnGui([&] {
    TFormComplexEdit* page = ContextPageInFront();
    page->cmbQuery_0->setEditText(QString::fromStdString(query.string()));
    table = page->TaskTable();
    table.Rows.clear();
    for (int row = 1; row <= 3; ++row)
      table.Rows.push_back({std::to_string(row), "поиск" + std::to_string(row), "замена" + std::to_string(row), ""});
    page->SetTaskTable(table);
  });
  Pause(700);
  // A replacement cell being edited, then the self-test's context series and "Выйти".
  ASSERT_TRUE(ClickAt(TaskCell(2, 2)));
  ASSERT_TRUE(WaitFor([] { return FormComplexEdit->edTask_0->isVisible(); }, 5000)) << "no cell editor";
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(FormComplexEdit->bbTest); })));
  ASSERT_TRUE(WaitFor([] { return Modal<TFormTest>() != nullptr && Modal<TFormTest>()->isVisible(); })) << "no test window";
  Pause(500);
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(Modal<TFormTest>()->bbCntTest); })));
  ASSERT_TRUE(WaitFor([] { return Modal<TFormTest>() && Modal<TFormTest>()->StatusText() == "Тестирование контекстной замены закончено"; },
                      60000))
      << "the series did not end";
  Pause(300);
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(Modal<TFormTest>()->bbCancelTest); })));
  ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; })) << "the test window stays";
  Pause(700);
  // The click on that cell again and a letter typed.
  ASSERT_TRUE(ClickAt(TaskCell(2, 2)));
  Pause(400);
  ASSERT_TRUE(Xdo("type --delay 80 Z"));
  ContextTable want = table;
  want.Rows[1].Replace = "Z";
  const bool typed = WaitFor([&] { return TaskCells(FormComplexEdit->TaskTable()) == TaskCells(want); }, 5000);
  if (!typed) KeepPicture("selftesttable");
  EXPECT_TRUE(typed) << "the table holds " << ::testing::PrintToString(OnGui([] { return TaskCells(FormComplexEdit->TaskTable()); }));
  // "Сохранить запрос", and Yes to the question.
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(FormComplexEdit->bbSavecntx_0); })));
  EXPECT_NE(AnswerMessage().find(query.filename().string()), std::string::npos);
  ASSERT_TRUE(WaitFor([&] { return fs::exists(query); }, 5000)) << "the query was not saved";
  ContextTable saved;
  ASSERT_TRUE(LoadContextTable(saved, query.string(), false).Ok());
  EXPECT_EQ(TaskCells(saved), TaskCells(want));
  OnGui([] { FormComplexEdit->hide(); });
}

// Search, replacement and comment of each row of the page's table that holds any.
std::vector<std::string> TaskRowTexts(const ContextTable& table) {
  std::vector<std::string> rows;
  for (const ContextRow& r : table.Rows)
    if (!r.Search.empty() || !r.Replace.empty() || !r.Name.empty()) rows.push_back(r.Search + "|" + r.Replace + "|" + r.Name);
  return rows;
}

// The context table typed into from a Russian keyboard at a person's pace: the last row deleted
// with Alt+Del and typed again, the row Enter opens typed into, a comment clicked and one double
// clicked typed into. Each text lands in the cell shown as current, in the row shown: no letter
// takes the table to a row beginning with it, none is lost, no row shifts to the left.
TEST_F(RealDisplay, TheContextTableTakesRussianTypingInTheCellShownAsCurrent) {
  OnGui([] {
    TFormComplexEdit* page = ContextPageInFront();
    ContextTable table = page->TaskTable();
    table.Rows = {{"1", "крыса", "кролик", ""}, {"2", "корова", "коза", ""}};
    page->SetTaskTable(table);
  });
  Pause(700);
  ASSERT_TRUE(ClickAt(TaskCell(2, 1)));
  ASSERT_TRUE(WaitFor([] { return FormComplexEdit->edTask_0->isVisible(); }, 5000)) << "no cell editor";
  Pause(300);
  // A search, Tab, a replacement: a row as a user types it.
  const auto typeRow = [](const char* search, const char* replace) {
    return TypeRussian(search) && Xdo("key Tab") && (Pause(200), TypeRussian(replace));
  };
  // The table holds the rows wanted after a step; a picture of the screen is kept when not.
  const auto holds = [](const std::vector<std::string>& want, const char* step) {
    const bool typed = WaitFor([&] { return TaskRowTexts(FormComplexEdit->TaskTable()) == want; }, 5000);
    if (!typed) KeepPicture((std::string("contexttable_") + step).c_str());
    EXPECT_TRUE(typed) << step << ": the table holds "
                       << ::testing::PrintToString(OnGui([] { return TaskRowTexts(FormComplexEdit->TaskTable()); }));
  };
  // Alt+Del on the last row, and the row typed again: it goes into the emptied row, the row
  // above keeps its contexts and its first letter.
  ASSERT_TRUE(Xdo("key alt+Delete"));
  Pause(300);
  ASSERT_TRUE(typeRow("кот и", "КОТ И"));
  holds({"крыса|кролик|", "кот и|КОТ И|"}, "altdel");
  // Enter numbers a new row: what is typed next is its search, Tab takes the replacement.
  ASSERT_TRUE(Xdo("key Return"));
  Pause(200);
  ASSERT_TRUE(typeRow("кит", "кот"));
  holds({"крыса|кролик|", "кот и|КОТ И|", "кит|кот|"}, "enter");
  // A comment clicked and typed, then one double clicked, as a hand gives it: the text is the
  // comment, the search stays.
  ASSERT_TRUE(ClickAt(TaskCell(1, 3)));
  Pause(300);
  ASSERT_TRUE(TypeRussian("грызун"));
  const QPoint comment = TaskCell(2, 3);
  ASSERT_TRUE(Xdo("mousemove " + std::to_string(comment.x()) + " " + std::to_string(comment.y())));
  Pause(150);
  ASSERT_TRUE(Xdo("click --repeat 2 --delay 90 1"));
  Pause(500);
  const bool opened = OnGui([] { return QApplication::activeModalWidget() != nullptr; });
  EXPECT_FALSE(opened) << "the double click on a comment opened a window";
  ASSERT_TRUE(TypeRussian("хищник"));
  ASSERT_TRUE(Xdo("key Return"));
  Pause(300);
  // A window the double click opened over the page gives its table back when it is closed.
  OnGui([] {
    if (QWidget* over = QApplication::activeModalWidget()) over->close();
  });
  holds({"крыса|кролик|грызун", "кот и|КОТ И|хищник", "кит|кот|"}, "comment");
  OnGui([] { FormComplexEdit->hide(); });
}

// A run of the context page paused with "Приостановить" in the run-step dialog and taken up
// again with "Продолжить", twice over, then ended and started again with "Начать", the dialog
// dragged by the user to a place of their own at the start; then a run of the code page, whose
// dialog hides the pattern lines, paused and taken up again: every dialog, of a continued run or
// of a new one, opens where the one before stood and at its size, so a press made by habit (on
// "Для всех файлов") lands on the same button, not on "Показать протокол работы" a line above it.
TEST_F(RealDisplay, TheStepDialogOpensWhereTheOneBeforeStoodAndAtItsSize) {
  const fs::path in = g_home / "stepplace" / "in", out = g_home / "stepplace" / "out";
  fs::create_directories(in);
  ASSERT_TRUE(WriteBytes(in / "a.txt", Lines({"кот", "кот и кот"})));
  OnGui([&] {
    TFormComplexEdit* page = ContextPageInFront();
    for (int p = 0; p < 2; ++p) {
      ActivateOutdirPage(p);
      OutdirOptions = TOutdirOptions{};
      OutdirOptions.RegWorkInd = RegWorkToWorkDir;
      OutdirOptions.Outdir = OutdirOptions.Rabdir = out.string() + "/";
      SaveOutdirOptions(false);
    }
    for (QLineEdit* e : {page->edInpdir_0, page->edInpdir_1}) e->setText(QString::fromStdString(in.string() + "/"));
    for (QComboBox* c : {page->cmbInpfile_0, page->cmbInpfile_1}) c->setEditText(QStringLiteral("*.txt"));
    for (QLineEdit* e : {page->edOutdir_0, page->edOutdir_1}) e->setText(QString::fromStdString(out.string() + "/"));
    ContextTable table = page->TaskTable();
    table.Rows = {{"1", "кот", "пёс", ""}};
    page->SetTaskTable(table);
    page->cmbInpcode_1->setCurrentIndex(InCodeWin);
    page->cmbOutcode_1->setCurrentIndex(OutCodeKoi);
  });
  struct TPageBack {
    ~TPageBack() {
      OnGui([] {
        if (auto* d = Modal<TFormEditControl2>()) d->bbCancelClick();
        if (FormComplexEdit) FormComplexEdit->hide();
      });
    }
  } pageBack;
  Pause(700);
  const auto stepDialog = [] {
    if (!WaitFor([] { return Modal<TFormEditControl2>() != nullptr && Modal<TFormEditControl2>()->isVisible(); }))
      return std::optional<QRect>();
    Pause(300);
    return FramedRect(OnGui([] { return static_cast<unsigned long>(Modal<TFormEditControl2>()->winId()); }));
  };
  // A button of the dialog pressed with the mouse.
  const auto press = [](QWidget* (*button)(TFormEditControl2*)) {
    return ClickAt(OnGui([button] { return GlobalRect(button(Modal<TFormEditControl2>())); }));
  };
  // "Начать" over the output folder that holds the run before's results: its question to empty it
  // answered "Да" (the files go to the desktop's trash).
  const auto emptyTheOutput = [&out] {
    if (!fs::exists(out) || fs::is_empty(out)) return true;
    return Answer<QMessageBox>([](QMessageBox* box) {
      if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
    });
  };
  const auto pause = [](TFormEditControl2* d) -> QWidget* { return d->bbAbort; };
  const auto allFiles = [](TFormEditControl2* d) -> QWidget* { return d->sbRun4; };
  const auto shows = [](const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
  };
  std::optional<QRect> first;
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p == 0 ? "context page" : "code page");
    OnGui([p] { ActivateComplexEditTab(p); });
    Pause(300);
    QPushButton* TFormComplexEdit::*begin = p == 0 ? &TFormComplexEdit::bbBegin_0 : &TFormComplexEdit::bbBegin_1;
    QPushButton* TFormComplexEdit::*resume = p == 0 ? &TFormComplexEdit::bbContinue_0 : &TFormComplexEdit::bbContinue_1;
    const bool filled = fs::exists(out) && !fs::is_empty(out);
    ASSERT_TRUE(ClickAt(OnGui([begin] { return GlobalRect(FormComplexEdit->*begin); })));
    if (filled) {
      ASSERT_TRUE(emptyTheOutput()) << "no question before the output folder was emptied";
    }
    std::optional<QRect> shown = stepDialog();
    ASSERT_TRUE(shown.has_value()) << "no framed run-step dialog after \"Начать\"";
    if (!first) {
      // The user puts the dialog where it suits them.
      const QRect opened = *shown;
      ASSERT_TRUE(DragByTitle(OnGui([] { return static_cast<unsigned long>(Modal<TFormEditControl2>()->winId()); }),
                              QPoint(230, 140)));
      shown = stepDialog();
      ASSERT_TRUE(shown.has_value());
      ASSERT_EQ(shown->topLeft(), opened.topLeft() + QPoint(230, 140)) << "the dialog was not dragged";
      first = shown;
    }
    const auto expectWhereItStood = [&](const char* after) {
      if (*shown != *first) KeepPicture("stepdialogplace");
      EXPECT_EQ(*shown, *first) << "after " << after << " the dialog stands at " << shows(*shown) << ", it stood at "
                                << shows(*first);
    };
    expectWhereItStood("\"Начать\"");
    for (int paused = 1; paused <= (p == 0 ? 2 : 1); ++paused) {
      SCOPED_TRACE("pause " + std::to_string(paused));
      ASSERT_TRUE(press(pause));
      // The run's end is told in a box.
      EXPECT_NE(AnswerMessage(), "");
      ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; })) << "the dialog stays";
      Pause(500);
      ASSERT_TRUE(ClickAt(OnGui([resume] { return GlobalRect(FormComplexEdit->*resume); })));
      EXPECT_NE(AnswerMessage().find(ToQt("Продолжить процесс редактирования?").toStdString()), std::string::npos);
      ASSERT_TRUE(
          WaitFor([] { return Modal<TFormEditContinue>() != nullptr && Modal<TFormEditContinue>()->isVisible(); }))
          << "no continuation dialog";
      Pause(300);
      ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(Modal<TFormEditContinue>()->bbOk); })));
      shown = stepDialog();
      ASSERT_TRUE(shown.has_value()) << "no framed run-step dialog after \"Продолжить\"";
      expectWhereItStood("\"Продолжить\"");
    }
    // "Для всех файлов" where it was: the run ends with every find taken; the next "Начать" shows
    // the dialog where it stood once more.
    for (int run = 0; run < 2; ++run) {
      ASSERT_TRUE(press(allFiles));
      EXPECT_NE(AnswerMessage(), "");
      ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 10000)) << "the run goes on";
      std::string written;
      ASSERT_TRUE(ReadWholeFile((out / "a.txt").string(), written));
      EXPECT_EQ(written, p == 0 ? Lines({"пёс", "пёс и пёс"}) : Iconv(Lines({"кот", "кот и кот"}), "CP1251", "KOI8-R"));
      if (run == 1 || p == 1) break;
      Pause(500);
      ASSERT_TRUE(ClickAt(OnGui([begin] { return GlobalRect(FormComplexEdit->*begin); })));
      ASSERT_TRUE(emptyTheOutput()) << "no question before the output folder was emptied";
      shown = stepDialog();
      ASSERT_TRUE(shown.has_value()) << "no framed run-step dialog after \"Начать\"";
      expectWhereItStood("the continued run's end and \"Начать\"");
    }
  }
}

// "Начать" pressed with the mouse, up to the run-step dialog.
void BeginUpToTheStepDialog() {
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(FormComplexEdit->bbBegin_0); })));
  ASSERT_TRUE(WaitFor([] { return Modal<TFormEditControl2>() != nullptr && Modal<TFormEditControl2>()->isVisible(); }))
      << "no run-step dialog";
  Pause(300);
}

// "Приостановить" of the run-step dialog pressed with the mouse, the pause told, and the page
// block closed with the window manager's close: the program ends.
void PauseAndCloseThePageBlock() {
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(Modal<TFormEditControl2>()->bbAbort); })));
  EXPECT_NE(AnswerMessage(), "") << "the pause was not told";
  ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
  Pause(300);
  CloseAsTheWindowManagerDoes(OnGui([] { return static_cast<unsigned long>(FormComplexEdit->winId()); }));
  AnswerBoxesUntilTheProgramEnds(30000);
  EXPECT_TRUE(g_programEnded) << "the program went on after its main window closed";
}

// "Продолжить" pressed with the mouse, its question answered "Да", and "Продолжить редактирование"
// of the continuation dialog.
void ContinueWithTheMouse() {
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(FormComplexEdit->bbContinue_0); })));
  EXPECT_NE(AnswerMessage().find(ToQt("Продолжить процесс редактирования?").toStdString()), std::string::npos);
  ASSERT_TRUE(WaitFor([] { return Modal<TFormEditContinue>() != nullptr && Modal<TFormEditContinue>()->isVisible(); }))
      << "no continuation dialog";
  Pause(300);
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(Modal<TFormEditContinue>()->bbOk); })));
}

// The checks that end the program, each in a start of its own over the program folder home, one
// after the other: each ends by itself and passes.
void RunEndingChecksInTurn(const fs::path& home, std::initializer_list<const char*> checks) {
  for (const char* check : checks) {
    SCOPED_TRACE(check);
    const std::optional<int> end = RunEndingCheck(home, check, 120000);
    ASSERT_TRUE(end.has_value()) << "the program did not end: " << EndingCheckConsole(home);
    EXPECT_TRUE(WIFEXITED(*end) && WEXITSTATUS(*end) == 0) << EndingCheckConsole(home);
    ASSERT_TRUE(EndingCheckPassed(home, check)) << EndingCheckConsole(home);
  }
}

// The tree and the output folder of the check below, in the program folder it prepares.
constexpr int kClosedRunFiles = 200;
fs::path ClosedRunTree(const fs::path& home) { return home / "tree"; }
fs::path ClosedRunOut(const fs::path& home) { return home / "out"; }

// Run by the check below in a start of its own with the configuration ALL, the page block its
// main window: "Начать" of the context page over a large tree, "Для всех файлов" pressed with the
// mouse in the run-step dialog, and the page block closed with the window manager's close while
// the run goes on, the modal dialog standing over it. The run stops as Esc stops it, told as the
// window's close; every box and question that follows is answered "Нет" (or as it offers), and
// the program ends.
TEST_F(EndsItselfInThePageBlock, ClosingThePageBlockDuringARunForAllFilesStopsTheRun) {
  const fs::path in = ClosedRunTree(g_home), out = ClosedRunOut(g_home);
  OnGui([&] {
    TFormComplexEdit* page = ContextPageInFront();
    ActivateOutdirPage(0);
    OutdirOptions = TOutdirOptions{};
    OutdirOptions.RegWorkInd = RegWorkToWorkDir;
    OutdirOptions.Outdir = OutdirOptions.Rabdir = out.string() + "/";
    SaveOutdirOptions(false);
    page->edInpdir_0->setText(QString::fromStdString(in.string() + "/"));
    page->cmbInpfile_0->setEditText(QStringLiteral("*.txt"));
    page->edOutdir_0->setText(QString::fromStdString(out.string() + "/"));
    ContextTable table = page->TaskTable();
    table.Rows = {{"1", "кот", "пёс", ""}};
    page->SetTaskTable(table);
  });
  Pause(500);
  ASSERT_NO_FATAL_FAILURE(BeginUpToTheStepDialog());
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(Modal<TFormEditControl2>()->sbRun4); })));
  ASSERT_TRUE(WaitFor([] { return Modal<TFormEditControl2>() && Modal<TFormEditControl2>()->Busy(); }, 5000))
      << "the run did not go on";
  Pause(300);
  CloseAsTheWindowManagerDoes(OnGui([] { return static_cast<unsigned long>(FormComplexEdit->winId()); }));
  const std::vector<std::string> told = AnswerBoxesUntilTheProgramEnds(60000);
  EXPECT_TRUE(g_programEnded) << "the program went on after its main window closed";
  for (const std::string& t : told) EXPECT_EQ(t.find("Esc"), std::string::npos) << t;
}

// The check above, in a start of its own over a program folder with a large tree: the window
// manager's close of the page block, which the modal run-step dialog blocks, stops the run for
// all files (part of the tree written, no work file left in the tree or beside the output, the
// protocol telling the window's close) and ends the program.
TEST_F(RealDisplay, ClosingThePageBlockDuringARunForAllFilesStopsTheRunAndEndsTheProgram) {
  const fs::path home = g_home / "closedrun";
  std::string text;
  for (int n = 1; n <= 3000; ++n) text += Lines({"строка " + std::to_string(n) + " кот и кот"});
  fs::create_directories(ClosedRunTree(home));
  for (int k = 0; k < kClosedRunFiles; ++k) ASSERT_TRUE(WriteBytes(ClosedRunTree(home) / ("f" + std::to_string(k) + ".txt"), text));
  const std::string check = "EndsItselfInThePageBlock.ClosingThePageBlockDuringARunForAllFilesStopsTheRun";
  const std::optional<int> end = RunEndingCheck(home, check, 200000);
  ASSERT_TRUE(end.has_value()) << "the program did not end: " << EndingCheckConsole(home);
  EXPECT_TRUE(WIFEXITED(*end) && WEXITSTATUS(*end) == 0) << EndingCheckConsole(home);
  EXPECT_TRUE(EndingCheckPassed(home, check)) << EndingCheckConsole(home);
  int written = 0, work = 0;
  for (const fs::path& dir : {ClosedRunTree(home), ClosedRunOut(home)}) {
    std::error_code err;
    for (const auto& entry : fs::recursive_directory_iterator(dir, err)) {
      const std::string name = entry.path().filename().string();
      if (name.find("ququ") != std::string::npos || name.rfind(".korvix-", 0) == 0) ++work;
      else if (dir == ClosedRunOut(home) && entry.is_regular_file()) ++written;
    }
  }
  EXPECT_LT(written, kClosedRunFiles) << "the close did not stop the run";
  EXPECT_EQ(work, 0) << "work files were left";
  const std::string protocol = Read(home / "_protoc.txt");
  EXPECT_NE(protocol.find("Процесс прерван закрытием окна"), std::string::npos) << Cp1251ToUtf8(protocol);
  EXPECT_FALSE(fs::exists(home / "Korvix.lock"));
}

// The tree of the checks below: two texts edited in place and a user's own "readme.bak" beside
// them, in the program folder they prepare.
fs::path ContinuedTree(const fs::path& home) { return home / "tree"; }

// The context page of a start of its own set to edit the tree in place, without copies, "кот" ->
// "кот2" (a file edited twice reads "кот22").
void ContextPageInPlace(const fs::path& in) {
  OnGui([&] {
    TFormComplexEdit* page = ContextPageInFront();
    ActivateOutdirPage(0);
    OutdirOptions = TOutdirOptions{};
    OutdirOptions.RegWorkInd = RegWorkToSourceDir;
    OutdirOptions.Outdir = in.string() + "/";
    SaveOutdirOptions(false);
    page->edInpdir_0->setText(QString::fromStdString(in.string() + "/"));
    page->cmbInpfile_0->setEditText(QStringLiteral("*.txt"));
    page->edOutdir_0->setText(QString::fromStdString(in.string() + "/"));
    ContextTable table = page->TaskTable();
    table.Rows = {{"1", "кот", "кот2", ""}};
    page->SetTaskTable(table);
  });
  Pause(500);
}

// Run by the check below in a start of its own: "Начать", the find of b.txt replaced with the
// mouse ("Единичная замена"), "Приостановить" at the find of readme.txt, and the page block closed
// with the window manager's close; the program ends.
TEST_F(EndsItselfInThePageBlock, ARunPausedBeforeTheProgramEnds) {
  ContextPageInPlace(ContinuedTree(g_home));
  ASSERT_NO_FATAL_FAILURE(BeginUpToTheStepDialog());
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(Modal<TFormEditControl2>()->sbRun1); })));
  ASSERT_TRUE(WaitFor([] {
    auto* d = Modal<TFormEditControl2>();
    return d && d->isVisible() && d->lbTitle2_2->text() == QStringLiteral("readme.txt");
  })) << "no find of readme.txt";
  Pause(300);
  PauseAndCloseThePageBlock();
}

// Run by the check below in the next start of its own over the same folder: "Продолжить", its
// question answered "Да", "Продолжить редактирование" in the continuation dialog, "Для всех
// файлов" in the run-step dialog; the page block closed once the run has ended.
TEST_F(EndsItselfInThePageBlock, TheRunContinuedAfterTheProgramStartedAgain) {
  ContextPageInPlace(ContinuedTree(g_home));
  ASSERT_NO_FATAL_FAILURE(ContinueWithTheMouse());
  ASSERT_TRUE(WaitFor([] { return Modal<TFormEditControl2>() != nullptr && Modal<TFormEditControl2>()->isVisible(); }))
      << "no run-step dialog";
  Pause(300);
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(Modal<TFormEditControl2>()->sbRun4); })));
  EXPECT_NE(AnswerMessage().find(ToQt("Редакторский диалог закончен").toStdString()), std::string::npos);
  ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
  Pause(300);
  CloseAsTheWindowManagerDoes(OnGui([] { return static_cast<unsigned long>(FormComplexEdit->winId()); }));
  AnswerBoxesUntilTheProgramEnds(30000);
  EXPECT_TRUE(g_programEnded) << "the program went on after its main window closed";
}

// A run of the context page in place without copies, begun with "Начать", paused, the program
// closed and started again, and the run continued with "Продолжить" and "Для всех файлов": the
// continue replaces the files as the run began to, without a ".bak" (as the same run without the
// restart or without the pause), each file edited once, and the user's own "readme.bak" beside
// readme.txt stays as the user wrote it.
TEST_F(RealDisplay, AContinueAfterTheProgramStartedAgainMakesNoBakAndKeepsTheUsersFile) {
  const fs::path home = g_home / "continued";
  const fs::path in = ContinuedTree(home);
  fs::create_directories(in);
  const std::string mine = Lines({"моя старая копия"});
  ASSERT_TRUE(WriteBytes(in / "b.txt", Lines({"кот"})));
  ASSERT_TRUE(WriteBytes(in / "readme.txt", Lines({"кот и кот"})));
  ASSERT_TRUE(WriteBytes(in / "readme.bak", mine));
  ASSERT_NO_FATAL_FAILURE(RunEndingChecksInTurn(home, {"EndsItselfInThePageBlock.ARunPausedBeforeTheProgramEnds",
                                                      "EndsItselfInThePageBlock.TheRunContinuedAfterTheProgramStartedAgain"}));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(in)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"b.txt", "readme.bak", "readme.txt"}));
  EXPECT_EQ(Read(in / "b.txt"), Lines({"кот2"}));
  EXPECT_EQ(Read(in / "readme.txt"), Lines({"кот2 и кот2"}));
  EXPECT_EQ(Read(in / "readme.bak"), mine) << "the user's file was written over";
}

// Run by the check below in a start of its own: "Начать", and "Приостановить" at the first find;
// the page block closed with the window manager's close.
TEST_F(EndsItselfInThePageBlock, ARunPausedAtItsFirstFind) {
  ContextPageInPlace(ContinuedTree(g_home));
  ASSERT_NO_FATAL_FAILURE(BeginUpToTheStepDialog());
  PauseAndCloseThePageBlock();
}

// Run by the check below in the next start: "Продолжить", "Продолжить редактирование", and "До
// конца текущего файла" three times with the mouse; with the run-step dialog waiting at the find
// of the fourth file, the page block, the main window, closed with the window manager's close. The
// boxes that follow tell the stop by the window's close and the pause kept, and the program ends.
TEST_F(EndsItselfInThePageBlock, AContinueWaitingAtAFindWhenTheMainWindowCloses) {
  ContextPageInPlace(ContinuedTree(g_home));
  ASSERT_NO_FATAL_FAILURE(ContinueWithTheMouse());
  for (const char* next : {"f2.txt", "f3.txt", "f4.txt"}) {
    ASSERT_TRUE(WaitFor([] { return Modal<TFormEditControl2>() != nullptr && Modal<TFormEditControl2>()->isVisible(); }))
        << "no run-step dialog";
    Pause(300);
    ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(Modal<TFormEditControl2>()->sbRun2); })));
    ASSERT_TRUE(WaitFor([next] {
      auto* d = Modal<TFormEditControl2>();
      return d && d->isVisible() && !d->Busy() && d->lbTitle2_2->text() == QString::fromLatin1(next);
    })) << "no find of " << next;
  }
  Pause(300);
  CloseAsTheWindowManagerDoes(OnGui([] { return static_cast<unsigned long>(FormComplexEdit->winId()); }));
  const std::vector<std::string> told = AnswerBoxesUntilTheProgramEnds(60000);
  EXPECT_TRUE(g_programEnded) << "the program went on after its main window closed";
  std::string all;
  for (const std::string& t : told) all += t + "\n";
  EXPECT_NE(all.find(ToQt("Процесс редактирования прерван закрытием окна").toStdString()), std::string::npos) << all;
  EXPECT_NE(all.find(ToQt("Сеанс приостановлен").toStdString()), std::string::npos) << all;
  EXPECT_EQ(all.find(ToQt("Редакторский диалог закончен").toStdString()), std::string::npos) << all;
}

// A run in place paused at its first find, continued after the program started again through three
// files, and the program's main window closed while the continue waits at the fourth file's find:
// the close keeps a pause of what is left, as a signal does, and the program started once more
// continues it to the end, every file edited once.
TEST_F(RealDisplay, ClosingTheMainWindowWhileAContinueWaitsAtAFindKeepsAPause) {
  const fs::path home = g_home / "closedatfind";
  const fs::path in = ContinuedTree(home);
  fs::create_directories(in);
  for (int k = 1; k <= 6; ++k) ASSERT_TRUE(WriteBytes(in / ("f" + std::to_string(k) + ".txt"), Lines({"кот"})));
  ASSERT_NO_FATAL_FAILURE(RunEndingChecksInTurn(home, {"EndsItselfInThePageBlock.ARunPausedAtItsFirstFind",
                                                      "EndsItselfInThePageBlock.AContinueWaitingAtAFindWhenTheMainWindowCloses",
                                                      "EndsItselfInThePageBlock.TheRunContinuedAfterTheProgramStartedAgain"}));
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(Read(in / ("f" + std::to_string(k) + ".txt")), Lines({"кот2"})) << k;
}

// The page block's "Редактор файлов" opens the editor in its place and the page block comes
// back when the editor is closed with the window manager's close key: three times over, it comes
// back where it stood, not 20 pixels lower each time (where Qt had forgotten its frame, the frame
// was put where its inside stood).
TEST_F(RealDisplay, ThePageBlockStaysWhereItWasWhenTheEditorItOpenedCloses) {
  Later([] { ShowPageBlockWindow({}); });
  ASSERT_TRUE(WaitFor([] { return FormComplexEdit && FormComplexEdit->isVisible(); })) << "no page block";
  const unsigned long id = OnGui([] { return static_cast<unsigned long>(FormComplexEdit->winId()); });
  const std::optional<QPoint> first = FramedPlace(id);
  ASSERT_TRUE(first.has_value()) << "the page block was not framed";
  // The editor is the main window of this program: its close only hides it here, and the checks
  // after this one find it in front again, out of the page block's service.
  struct TEditorBack {
    ~TEditorBack() {
      OnGui([] {
        if (FormComplexEdit) FormComplexEdit->hide();
        FormShowFile2->setAttribute(Qt::WA_DeleteOnClose, true);
        FormShowFile2->SetBlockEditorMode(false);
        ShowInFront(FormShowFile2);
      });
    }
  } editorBack;
  OnGui([] { FormShowFile2->setAttribute(Qt::WA_DeleteOnClose, false); });
  for (int time = 1; time <= 3; ++time) {
    SCOPED_TRACE("editor opened and closed " + std::to_string(time) + " times");
    ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(FormComplexEdit->bbEditFile); })));
    ASSERT_TRUE(WaitFor([] { return !FormComplexEdit->isVisible() && FormShowFile2->isActiveWindow(); }))
        << "the editor did not take the page block's place";
    Pause(300);
    // Whether Qt still knows the hidden page block's frame is the display's business: a move
    // of it that the window system reports while it is unmapped (as a loaded display does, at
    // its own time) measures the frame anew and finds none. Such a report is made here, so every
    // showing again meets a page block whose frame Qt has forgotten.
    OnGui([] {
      QWindow* window = FormComplexEdit->windowHandle();
      QMoveEvent move(window->position(), window->position());
      QCoreApplication::sendEvent(window, &move);
    });
    ASSERT_TRUE(Xdo("key alt+F4"));
    // A file left changed by an earlier check is not saved.
    for (int i = 0; i < 50 && !OnGui([] { return FormComplexEdit->isVisible(); }); ++i) {
      OnGui([] {
        if (auto* box = Modal<QMessageBox>()) box->done(QMessageBox::No);
      });
      Pause(100);
    }
    ASSERT_TRUE(WaitFor([] { return FormComplexEdit->isVisible(); })) << "the page block did not come back";
    const std::optional<QPoint> place = FramedPlace(id);
    ASSERT_TRUE(place.has_value()) << "the page block was not framed again";
    if (*place != *first) KeepPicture("pageblockmoved");
    EXPECT_EQ(*place, *first) << "the page block stands at " << place->x() << "," << place->y() << ", it stood at "
                              << first->x() << "," << first->y();
  }
}

// The directory manager opened as the page block opens it, its window 1200 x 800 at a place of
// the screen, its left side in a folder.
void OpenDirectoryManager(const fs::path& folder, const QPoint& at) {
  Later([] { ShowDirFileOper(); });
  ASSERT_TRUE(WaitFor([] { return Modal<TFormDirFileOper>() != nullptr && Modal<TFormDirFileOper>()->isVisible(); }))
      << "no directory manager";
  OnGui([&] {
    TFormDirFileOper* f = Modal<TFormDirFileOper>();
    f->setGeometry(QRect(at, QSize(1200, 800)));
    f->GoDirectory(DirLeft, folder.string() + "/");
  });
}

// The name box of the directory manager opened from a folder's menu ("Создать", then
// "Переименовать") takes the keyboard with its text selected: the name typed and Enter name the
// folder, though the pointer enters the other trees and file lists on its way. "Создать" left
// with Esc makes nothing.
TEST_F(RealDisplay, TheFolderMenusNameBoxTakesTheKeyboard) {
  const fs::path base = g_home / "folders";
  fs::create_directories(base / "inner");
  // A wide window standing high on the screen: the menu opens downwards, whatever size and place
  // the window had.
  OpenDirectoryManager(base, QPoint(40, 60));
  if (HasFatalFailure()) return;
  OnGui([] { Modal<TFormDirFileOper>()->Splitter2->setSizes({50, 600}); });
  Pause(500);
  // Right click on the folder's node, a click on the menu item, then the keys typed into the
  // name box.
  const auto boxFromMenu = [&](const char* item) {
    const QPoint node = OnGui([] {
      QTreeWidget* tree = Modal<TFormDirFileOper>()->dolTreeDir1;
      tree->scrollToItem(tree->currentItem(), QAbstractItemView::PositionAtBottom);
      return tree->viewport()->mapToGlobal(tree->visualItemRect(tree->currentItem()).center());
    });
    ASSERT_TRUE(Xdo("mousemove " + std::to_string(node.x()) + " " + std::to_string(node.y())));
    Pause(200);
    ASSERT_TRUE(Xdo("click 3"));
    ASSERT_TRUE(WaitFor([] { return Modal<TFormDirFileOper>()->PopupMenuD1->isVisible(); })) << "no folder menu";
    Pause(300);
    const QPoint at = OnGui([item] {
      TFormDirFileOper* f = Modal<TFormDirFileOper>();
      QMenu* menu = f->PopupMenuD1;
      return menu->mapToGlobal(menu->actionGeometry(f->MenuItem(item)).center());
    });
    ASSERT_TRUE(ClickAt(at));
    ASSERT_TRUE(WaitFor([] { return Modal<TFormDirFileOper>()->edTextNode1->isVisible(); })) << "no name box";
    // Where the menu closed, the pointer may stand over another tree or file list: it passes
    // over both, as a hand moving to the keyboard does, whatever the menu's place was.
    for (const char* over : {"flbTreeFile1", "dolTreeDir2", "flbTreeFile2"}) {
      const QPoint p = OnGui([over] {
        return GlobalRect(Modal<TFormDirFileOper>()->findChild<QWidget*>(QLatin1String(over))).center();
      });
      Xdo("mousemove " + std::to_string(p.x()) + " " + std::to_string(p.y()));
      Pause(150);
    }
    Pause(500);  // the pointer's entering the control under it reaches the window
  };
  const auto entries = [&] {
    std::string list;
    for (const auto& e : fs::directory_iterator(base)) list += " " + e.path().filename().string();
    return list;
  };
  // Esc in the box of a new folder: nothing is made, the box goes.
  const std::string before = entries();
  boxFromMenu("pmOptLD3");
  if (HasFailure()) return;
  Xdo("type --delay 60 given");
  Xdo("key Escape");
  ASSERT_TRUE(WaitFor([] { return !Modal<TFormDirFileOper>()->edTextNode1->isVisible(); }, 5000)) << "the box stays";
  EXPECT_FALSE(fs::exists(base / NewEntryPlaceholder));
  EXPECT_FALSE(fs::exists(base / "given"));
  EXPECT_EQ(entries(), before);
  // The name typed and Enter.
  const auto nameFromMenu = [&](const char* item, const char* name) {
    boxFromMenu(item);
    if (HasFailure()) return;
    Xdo(std::string("type --delay 60 ") + name);
    Xdo("key Return");
    const bool named = WaitFor([&] { return fs::is_directory(base / name); }, 5000);
    if (!named) KeepPicture(item);
    EXPECT_TRUE(named) << "after " << item << " the folder holds:" << entries();
  };
  nameFromMenu("pmOptLD3", "made");
  EXPECT_FALSE(fs::exists(base / NewEntryPlaceholder));
  nameFromMenu("pmOptLD9", "renamed");
  EXPECT_FALSE(fs::exists(base / "made"));
  OnGui([] { Modal<TFormDirFileOper>()->reject(); });
}

// The window the X server stacks on top of the program's and the window that has the keyboard,
// as the window manager keeps them (client windows); 0 when unknown.
unsigned long TopWindow() {
  const std::string list = Output("xprop -root _NET_CLIENT_LIST_STACKING");
  const size_t last = list.rfind("0x");
  return last == std::string::npos ? 0 : std::stoul(list.substr(last), nullptr, 16);
}
unsigned long KeyboardWindow() {
  const std::string id = Output("xdotool getactivewindow 2>/dev/null");
  return id.empty() ? 0 : std::stoul(id);
}
unsigned long WindowId(QWidget* w) { return static_cast<unsigned long>(w->winId()); }

// The user clicks a file of the directory manager's left pane and presses F3: the editor shows it.
void ShowWithF3(const fs::path& file, const char* picture) {
  Pause(700);
  const QPoint item = OnGui([name = file.filename().string()] {
    QListView* list = Modal<TFormDirFileOper>()->FileList(DirLeft);
    const QModelIndex index = list->model()->index(DirManager.Pane[DirLeft].IndexOfName(name), 0);
    return list->viewport()->mapToGlobal(list->visualRect(index).center());
  });
  ASSERT_TRUE(ClickAt(item));
  Pause(600);  // past the double-click time
  ASSERT_TRUE(Xdo("key F3"));
  const bool shown = WaitFor([&] { return Editor() != nullptr && ToFsPath(StrucRec.FileName) == file; });
  if (!shown) KeepPicture(picture);
  ASSERT_TRUE(shown) << "the file was not shown";
}

// The editor is this program's main window and stays for the other checks: it steps aside, the
// manager takes the input again and is closed, and the editor comes back.
void CloseTheManagerBehindTheEditor() {
  OnGui([] { FormShowFile2->hide(); });
  EXPECT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == FormDirFileOper; }, 5000));
  OnGui([] { FormDirFileOper->reject(); });
  ASSERT_TRUE(WaitFor([] { return FormDirFileOper == nullptr || !FormDirFileOper->isVisible(); }));
  OnGui([] { FormShowFile2->show(); });
  ASSERT_TRUE(WaitFor([] { return Editor() != nullptr && QApplication::activeModalWidget() == nullptr; }));
}

// A window that a modal window's command opens comes up on top of it on the screen and takes the
// keyboard: the file "Показать файл" (F3) of the directory manager shows, in the editor, after a
// real click on the file and the key; the help of the list window's menu.
TEST_F(RealDisplay, AWindowOpenedFromAModalWindowComesUpOnTopOfIt) {
  const fs::path base = g_home / "shown";
  fs::create_directories(base);
  std::vector<std::string> lines;
  for (int i = 1; i <= 60; ++i) lines.push_back("Строка " + std::to_string(i) + " показанного файла");
  const fs::path file = base / "shown.txt";
  ASSERT_TRUE(WriteBytes(file, Lines(lines)));
  OpenDirectoryManager(base, QPoint(60, 60));
  if (HasFatalFailure()) return;
  ShowWithF3(file, "dirmanagerF3");
  if (HasFatalFailure()) return;
  const unsigned long editor = OnGui([] { return WindowId(FormShowFile2); });
  const unsigned long manager = OnGui([] { return WindowId(Modal<TFormDirFileOper>() ? Modal<TFormDirFileOper>() : FormDirFileOper); });
  const bool onTop = WaitFor([&] { return TopWindow() == editor && KeyboardWindow() == editor; }, 5000);
  if (!onTop) KeepPicture("dirmanagerF3top");
  EXPECT_TRUE(onTop) << "on top " << TopWindow() << ", keyboard " << KeyboardWindow() << "; editor " << editor
                     << ", manager " << manager;
  // The keys reach the editor: Ctrl+End goes to the file's last line.
  Xdo("key ctrl+End");
  const auto caretLine = [] {
    std::int64_t line = 0;
    TPos column = 0;
    return CaretTextPlace(StrucRec, line, column) ? line : std::int64_t{-1};
  };
  EXPECT_TRUE(WaitFor([&] { return caretLine() >= 50; }, 5000)) << "the editor does not take the keys (line " << OnGui(caretLine) << ")";
  CloseTheManagerBehindTheEditor();
  if (HasFatalFailure()) return;
  // The shown file goes; the editor is the one the other checks open their files in.
  OnGui([] {
    FormShowFile2->CloseAllFiles();
    StrucRec.OpenRequest = 0;
    FormShowFile2->EnableEditCommands();
  });

  // The list window's "Помощь": the help on top of it, then the list window again.
  fs::create_directories(g_home / "help");
  // The help page the build puts beside the program.
  ASSERT_TRUE(fs::copy_file(fs::path(KORVIX_PROGRAM).parent_path() / "help" / "Korvix.html", g_home / "help" / "Korvix.html",
                            fs::copy_options::overwrite_existing));
  OnGui([] { ApplicationHelpFile = ProgramDir() + "Korvix.hlp"; });
  Later([] { GetFormUpdateFile()->exec(); });
  ASSERT_TRUE(WaitFor([] { return Modal<TFormUpdateFile>() != nullptr && Modal<TFormUpdateFile>()->isVisible(); }))
      << "no list window";
  Pause(500);
  Later([] { Modal<TFormUpdateFile>()->findChild<QAction*>(QStringLiteral("hmOpt5"))->trigger(); });
  ASSERT_TRUE(WaitFor([] { return HelpViewer() != nullptr && HelpViewer()->isVisible(); })) << "no help";
  const unsigned long help = OnGui([] { return WindowId(HelpViewer()); });
  const bool helpOnTop = WaitFor([&] { return TopWindow() == help && KeyboardWindow() == help; }, 5000);
  if (!helpOnTop) KeepPicture("listhelptop");
  EXPECT_TRUE(helpOnTop) << "the help is not on top of the list window";
  // The wheel over the help's page scrolls it: the help takes the input, not only the top place.
  OnGui([] { HelpViewer()->resize(600, 300); });
  Pause(500);
  const QRect page = OnGui([] { return GlobalRect(HelpViewer()->tbHelp->viewport()); });
  Xdo("mousemove " + std::to_string(page.center().x()) + " " + std::to_string(page.center().y()));
  Pause(200);
  Xdo("click --repeat 5 --delay 40 5");
  EXPECT_TRUE(WaitFor([] { return HelpViewer()->tbHelp->verticalScrollBar()->value() > 0; }, 3000))
      << "the help's page does not take the wheel";
  OnGui([] { HelpViewer()->close(); });
  EXPECT_TRUE(WaitFor([] { return Modal<TFormUpdateFile>() != nullptr && QApplication::activeModalWidget() == Modal<TFormUpdateFile>(); }));
  OnGui([] {
    if (TFormUpdateFile* l = Modal<TFormUpdateFile>()) l->reject();
  });
  ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
}

// The file F3 shows from the directory manager, in the editor the checks share after all its
// files were closed, is closed with the File menu's "Закрыть" clicked on the screen: the editor
// is left without a file and has "Открыть", "Создать ..." and "Сохранить" again.
TEST_F(RealDisplay, TheFileF3ShowsIsClosedFromTheFileMenuAndTheEditorHasItsCommandsBack) {
  const fs::path base = g_home / "closedF3";
  fs::create_directories(base);
  const fs::path file = base / "view.txt";
  ASSERT_TRUE(WriteBytes(file, Lines({"Строка файла, показанного по F3"})));
  OnGui([] { FormShowFile2->CloseAllFiles(); });
  const auto commands = [] {
    std::string on;
    for (const char* name : {"aOpen", "aNew", "aSave"}) on += FormShowFile2->Action(name)->isEnabled() ? '1' : '0';
    return on;
  };
  OpenDirectoryManager(base, QPoint(60, 60));
  if (HasFatalFailure()) return;
  ShowWithF3(file, "closedF3shown");
  if (HasFatalFailure()) return;
  EXPECT_EQ(OnGui(commands), "000") << "the file F3 shows is shown with the editing commands";
  OpenFileMenu();
  if (HasFatalFailure()) return;
  Pause(300);
  ASSERT_TRUE(ClickAt(OnGui([] {
    QMenu* menu = FormShowFile2->hmFileMenu;
    const QRect r = menu->actionGeometry(FormShowFile2->Action("hmClse"));
    return QRect(menu->mapToGlobal(r.topLeft()), r.size());
  })));
  const bool closed = WaitFor([] { return CountOpenFileTabs() == 0 && StrucRec.FileName.empty(); }, 5000);
  if (!closed) KeepPicture("closedF3close");
  EXPECT_TRUE(closed) << "\"Закрыть\" left the file open: " << OnGui([] { return StrucRec.FileName; });
  EXPECT_EQ(OnGui(commands), "111") << "the editor without the file has not got its commands back";
  OnGui([] {
    if (FormShowFile2->hmFileMenu->isVisible()) FormShowFile2->hmFileMenu->hide();
  });
  CloseTheManagerBehindTheEditor();
}

}  // namespace

namespace {

// The bottom row of the page block as it stands on the screen: the controls shown, where each
// stands in the window, and those that reach past the window's right edge.
struct TBottomRow {
  TRowPlaces Places;
  std::vector<std::string> Outside;
  bool Shows(const char* name) const { return Places.count(name) != 0; }
};

TBottomRow BottomRow() {
  return OnGui([] {
    TBottomRow row;
    row.Places = RowPlaces(FormComplexEdit);
    for (const auto& [name, place] : row.Places)
      if (place.right() >= FormComplexEdit->width()) row.Outside.push_back(name);
    return row;
  });
}

}  // namespace

// A run of the context page started with "Начать": while it stands at its first find (the
// run-step dialog moved aside), the gauge stands in the place of "Завершить работу", the other
// buttons of the row stay where they stood (nothing slides to the right, as if the gauge pushed
// the button out), and it and every button keep inside the window; after "Закончить" the button
// is back in its place.
TEST_F(RealDisplay, DuringARunThePageBlocksGaugeKeepsTheButtonsInsideTheWindow) {
  const fs::path in = g_home / "gaugerun" / "in";
  const fs::path out = g_home / "gaugerun" / "out";
  fs::create_directories(in);
  for (const char* name : {"a.txt", "b.txt"}) ASSERT_TRUE(WriteBytes(in / name, Lines({"кот", "пёс"})));
  Later([] { ShowPageBlockWindow({}); });
  ASSERT_TRUE(WaitFor([] { return FormComplexEdit && FormComplexEdit->isVisible(); })) << "no page block";
  struct TPageBlockAway {
    ~TPageBlockAway() {
      OnGui([] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
        if (FormComplexEdit) FormComplexEdit->hide();
      });
    }
  } away;
  OnGui([&] {
    TFormComplexEdit* w = FormComplexEdit;
    ActivateComplexEditTab(0);
    w->edInpdir_0->setText(QString::fromStdString(in.string() + "/"));
    w->cmbInpfile_0->setEditText(QStringLiteral("*.txt"));
    w->edOutdir_0->setText(QString::fromStdString(out.string() + "/"));
    ContextTable t = w->TaskTable();
    t.Rows = {{"1", "кот", "кошка", ""}};
    w->SetTaskTable(t);
  });
  Pause(500);
  const TBottomRow before = BottomRow();
  EXPECT_TRUE(before.Shows("bbCancel") && !before.Shows("ggPgEdit"));
  EXPECT_EQ(before.Outside, std::vector<std::string>{});
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(FormComplexEdit->bbBegin_0); })));
  ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget()->isVisible(); }))
      << "the run did not stop at its find";
  const std::string dialog = OnGui([] { return QApplication::activeModalWidget()->objectName().toStdString(); });
  ASSERT_EQ(dialog, "TFormEditControl2");
  // The dialog aside, so that the row is seen on the screen.
  OnGui([] {
    QWidget* d = QApplication::activeModalWidget();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    d->move(area.right() - d->frameGeometry().width(), area.top());
  });
  Pause(500);
  const TBottomRow during = BottomRow();
  KeepPicture("pagerungauge");
  EXPECT_TRUE(during.Shows("ggPgEdit")) << "no gauge during the run";
  EXPECT_FALSE(during.Shows("bbCancel")) << "\"Завершить работу\" beside the gauge";
  EXPECT_EQ(during.Outside, std::vector<std::string>{}) << "past the window's right edge during the run";
  const QRect cancel = before.Places.at("bbCancel");
  const QRect gauge = during.Shows("ggPgEdit") ? during.Places.at("ggPgEdit") : QRect();
  EXPECT_TRUE(WithinColumns(gauge, cancel)) << "the gauge stands at " << PlaceText(gauge) << ", \"Завершить работу\" stood at "
                                            << PlaceText(cancel);
  EXPECT_EQ(PlacesText(StayingButtons(during.Places)), PlacesText(StayingButtons(before.Places)))
      << "the buttons moved as the gauge came";
  // "Закончить", and no to keeping the edited part.
  Later([] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
      if (auto* b = d->findChild<QAbstractButton*>(QStringLiteral("bbCancel"))) b->click();
  });
  for (int i = 0; i < 40 && !OnGui([] { return FormComplexEdit->bbCancel->isVisible(); }); ++i) {
    OnGui([] {
      if (auto* box = Modal<QMessageBox>()) box->done(box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::Ok);
    });
    Pause(150);
  }
  const TBottomRow after = BottomRow();
  EXPECT_TRUE(after.Shows("bbCancel") && !after.Shows("ggPgEdit")) << "the button is not back after the run";
  EXPECT_EQ(after.Outside, std::vector<std::string>{});
  EXPECT_EQ(PlacesText(after.Places), PlacesText(before.Places));
}
