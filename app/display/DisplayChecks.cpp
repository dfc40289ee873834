// Window checks on a real X server (scripts/display-checks runs this program under xvfb-run with
// the xcb platform and a window manager). The program starts exactly as a user's start makes it (RunKorvixProgram,
// configuration ED) on the main thread; the checks run on a second thread, reach the windows
// through queued calls, press the mouse and turn the wheel through xdotool, and look at the
// pixels of the screen as the X server holds them: what the offscreen platform hides (a view
// left unpainted, a page without its text, a wheel that hardly scrolls) shows here.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "app/ProgramMain.h"
#include "app/tests/SpecPageReading.h"
#include "app/tests/SpecSetSampleDocument.h"
#include "compare/CompareState.h"
#include "compare/EditorSearch.h"
#include "compare/FormCompareView.h"
#include "compare/FormMatchFiles.h"
#include "compare/FormUpdateFile2.h"
#include "context/ContextTable.h"
#include "compare/FragmentCompare.h"
#include "compare/FragmentView.h"
#include "editor/EditKeys.h"
#include "editor/FormShowFile2.h"
#include "editor/ViewRenderer.h"
#include "foundation/HelpViewer.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RadioGroup.h"
#include "foundation/TextBoundary.h"
#include "lists/DirFileOps.h"
#include "lists/DirManager.h"
#include "lists/FormDirFileOper.h"
#include "lists/FormUpdateFile.h"
#include "markup/FormUTable.h"
#include "pageblock/FormEditControl2.h"
#include "typeset/FormPageSetup.h"
#include "typeset/FormSelectDocShow.h"
#include "typeset/FormShowFileC.h"
#include "typeset/SpecLinks.h"
#include "typeset/SpecPrinter.h"

namespace fs = std::filesystem;

namespace {

fs::path g_home;  // the program folder of this run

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
void Later(std::function<void()> f) { QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection); }

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Polls a condition on the program's thread until it holds; false after the time.
bool WaitFor(const std::function<bool()>& condition, int ms = 15000) {
  for (int waited = 0; waited < ms; waited += 50) {
    if (OnGui(condition)) return true;
    Pause(50);
  }
  return false;
}

// xdotool with its arguments; true when it succeeded.
bool Xdo(const std::string& args) { return std::system(("xdotool " + args).c_str()) == 0; }

// Clicks a point of the screen, or the middle of a rectangle of it.
bool ClickAt(const QPoint& p) {
  if (!Xdo("mousemove " + std::to_string(p.x()) + " " + std::to_string(p.y()))) return false;
  Pause(150);
  return Xdo("click 1");
}
bool ClickAt(const QRect& r) { return ClickAt(r.center()); }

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
std::string AnswerMessage() {
  std::string text;
  Answer<QMessageBox>([&](QMessageBox* box) {
    text = box->text().toStdString();
    QAbstractButton* button = box->defaultButton();
    if (!button && !box->buttons().isEmpty()) button = box->buttons().first();
    if (button) button->click();
  });
  return text;
}

// A file dialog: the full path typed into its name field, then its "Open" or "Save".
bool AnswerFileDialog(const fs::path& file) {
  if (!WaitFor([] { return Modal<QFileDialog>() != nullptr && Modal<QFileDialog>()->isVisible(); })) return false;
  Pause(300);
  OnGui([&] {
    QFileDialog* d = Modal<QFileDialog>();
    if (!d) return;
    if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(QString::fromStdString(file.string()));
    QMetaObject::invokeMethod(d, "accept", Qt::DirectConnection);
  });
  return WaitFor([] { return Modal<QFileDialog>() == nullptr; }, 5000);
}

QRect GlobalRect(QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Where a window stands with the window manager's frame when that is not wholly on the screen;
// empty when it is.
std::string PlaceOffScreen(const std::function<QWidget*()>& window) {
  const QRect area = OnGui([] { return QGuiApplication::primaryScreen()->availableGeometry(); });
  const QRect frame = OnGui([&] { return window()->frameGeometry(); });
  if (area.contains(frame)) return {};
  return std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " + std::to_string(frame.width()) + "x" +
         std::to_string(frame.height()) + " on a screen of " + std::to_string(area.width()) + "x" +
         std::to_string(area.height());
}

// The screen as the X server shows it, after the windows had time to paint.
QImage Screen() {
  Pause(400);
  return OnGui([] { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); });
}

// The screen once it shows what is awaited: a loaded machine may paint late. The last picture
// when the time runs out.
QImage ScreenShowing(const std::function<bool(const QImage&)>& shown, int ms = 5000) {
  QImage image = Screen();
  for (int waited = 0; waited < ms && !shown(image); waited += 400) image = Screen();
  return image;
}

// With KORVIX_DISPLAY_SHOTS naming a folder, a picture of the screen where a check failed.
void KeepPicture(const char* name) {
  const char* folder = std::getenv("KORVIX_DISPLAY_SHOTS");
  if (!folder || !*folder) return;
  Screen().save(QString::fromLocal8Bit(folder) + QStringLiteral("/") + QLatin1String(name) + QStringLiteral(".png"));
}

// Pixels in the rectangle that stand out from the background colour: the ink of the text.
int Ink(const QImage& image, const QRect& area, const QColor& background) {
  int count = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
              std::abs(c.blue() - background.blue()) > 160)
        ++count;
    }
  return count;
}

// A path as the program's engines take it (Windows-1251).
std::string Cp1251Path(const fs::path& path) {
  std::string text;
  return FromFsPath(path, text) ? text : path.string();
}

bool WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

// Windows-1251 text written the way the checks' files are: the literals are compiled to it.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// The page viewer, shown modally, with no window over it.
bool ViewerInFront() { return QApplication::activeModalWidget() == FormShowFileC; }

TFormShowFile2* Editor() { return FormShowFile2 && FormShowFile2->isVisible() ? FormShowFile2 : nullptr; }

// The editor's text pane on the screen and the size of its character cell.
struct Pane {
  QRect rect;
  int cw = 1, rh = 1;
  QColor background;
};
Pane EditorPane() {
  return OnGui([] {
    Pane p;
    p.rect = GlobalRect(FormShowFile2->pbInfo);
    p.cw = std::max(StrucRec.CharWidth, 1);
    p.rh = std::max(StrucRec.RowHeight, 1);
    p.background = ColourOfBgr(StrucRec.ClrBgr);
    return p;
  });
}

// Opens a file as a user does: the editor's "Открыть" and its file dialog.
void OpenInEditor(const fs::path& file) {
  Later([] { FormShowFile2->findChild<QAction*>(QStringLiteral("aOpen"))->trigger(); });
  ASSERT_TRUE(AnswerFileDialog(file)) << "no file dialog";
  const bool opened = WaitFor([&] { return ToFsPath(StrucRec.FileName) == file; });
  if (!opened) KeepPicture("open");
  ASSERT_TRUE(opened) << "the file did not open: " << OnGui([] { return StrucRec.FileName; });
}

// "Заменить ..." of the editor over the whole file with a table of one row, started with
// "Начать"; the run goes on (through the step dialog) after the search window has been answered.
void StartReplacement(const std::string& search, const std::string& replace) {
  Later([] { FormShowFile2->findChild<QAction*>(QStringLiteral("hmSrch_2"))->trigger(); });
  ASSERT_TRUE(Answer<TFormUpdateFile2>([&](TFormUpdateFile2* d) {
    d->SetTable(1, ContextTable::OneRow(search, replace));
    d->cmbDrc[1]->setCurrentIndex(SearchFromStart);
    QTimer::singleShot(0, d->bbBegin, &QPushButton::click);
  })) << "no search window";
}

// Opens the editor's File menu with a click on its title.
void OpenFileMenu() {
  const QRect title = OnGui([] {
    QMenuBar* bar = FormShowFile2->menuBar();
    const QRect r = bar->actionGeometry(FormShowFile2->hmFileMenu->menuAction());
    return QRect(bar->mapToGlobal(r.topLeft()), r.size());
  });
  ASSERT_TRUE(ClickAt(title));
  ASSERT_TRUE(WaitFor([] { return FormShowFile2->hmFileMenu->isVisible(); }, 5000)) << "the File menu did not open";
}

// Runs a comparison through the editor's menu and the filled comparison dialog.
void Compare(const char* item, const fs::path& a, const fs::path& b) {
  Later([item] { FormShowFile2->findChild<QAction*>(QLatin1String(item))->trigger(); });
  ASSERT_TRUE(Answer<TFormMatchFiles>([&](TFormMatchFiles* d) {
    d->edInpfil1->setText(QString::fromStdString(a.string()));
    d->edInpfil2->setText(QString::fromStdString(b.string()));
    d->bbOK->click();
  })) << "no comparison dialog";
  ASSERT_TRUE(WaitFor([] { return CompareRec.Active && !Modal<TFormMatchFiles>(); })) << "the comparison did not start";
}

void EndComparison() {
  OnGui([] {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(FormShowFile2->pbInfo, &esc);
  });
  ASSERT_TRUE(WaitFor([] { return !CompareRec.Active; }));
}

// The open file typeset from the editor's menu "Спецнабор" -> "Просмотр и печать": the font hint
// of a first run answered, all pages chosen in the page-range dialog; the viewer in front.
void TypesetFromTheMenu() {
  Later([] { FormShowFile2->findChild<QAction*>(QStringLiteral("hmShowFile"))->trigger(); });
  bool rangeAsked = false;
  for (int i = 0; i < 3 && !rangeAsked; ++i) {
    if (!WaitFor([] { return QApplication::activeModalWidget() != nullptr || (FormShowFileC && FormShowFileC->isVisible()); }))
      break;
    if (OnGui([] { return Modal<QMessageBox>() != nullptr; })) AnswerMessage();
    else if (OnGui([] { return Modal<TFormSelectDocShow>() != nullptr; }))
      rangeAsked = Answer<TFormSelectDocShow>([](TFormSelectDocShow* d) { d->bbOk->click(); });
    else break;
  }
  const bool shown =
      WaitFor([] { return FormShowFileC && FormShowFileC->isVisible() && ViewerInFront(); }, 60000);
  if (!shown) KeepPicture("viewer");
  ASSERT_TRUE(shown) << "the page viewer did not open";
}

// The viewer's "PDF-файл": all pages, the file typed into the save dialog.
void SaveViewerPdf(const fs::path& pdf) {
  Later([] { FormShowFileC->tbSaveClick(); });
  ASSERT_TRUE(Answer<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }))
      << "no question about all pages";
  ASSERT_TRUE(AnswerFileDialog(pdf)) << "no file dialog for the PDF";
  ASSERT_TRUE(WaitFor([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0 && ViewerInFront(); }, 60000))
      << "no PDF written";
}

// ---- The checks ----

// Each check starts at the editor with nothing over it: a window left by a failed check is
// closed and a comparison it left is ended.
class RealDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WaitFor([] { return Editor() != nullptr; })) << "the editor did not open";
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
};

TEST_F(RealDisplay, TheEditorShowsTheFirstLineOfAFile) {
  const fs::path file = g_home / "first.txt";
  ASSERT_TRUE(WriteBytes(file, Lines({"Первая строка файла видна в окне редактора", "", "третья"})));
  OpenInEditor(file);
  const Pane pane = EditorPane();
  const QRect first(pane.rect.x(), pane.rect.y(), 40 * pane.cw, pane.rh);
  const QImage screen = ScreenShowing([&](const QImage& i) { return Ink(i, first, pane.background) > 40; });
  const int row0 = Ink(screen, first, pane.background);
  const int row1 = Ink(screen, QRect(pane.rect.x() + pane.cw, pane.rect.y() + pane.rh, 40 * pane.cw, pane.rh), pane.background);
  EXPECT_GT(row0, 40) << "no text on the first row";
  EXPECT_LT(row1, row0 / 4) << "the empty second line has ink";
}

// A save dialog of one file type on the screen: a name typed at the keyboard without an
// extension gets the type's ("Сохранить как Rtf ..." with "report" writes "report.rtf").
TEST_F(RealDisplay, ANameTypedIntoTheSaveDialogGetsTheExtensionOfItsType) {
  const fs::path file = g_home / "export.txt";
  ASSERT_TRUE(WriteBytes(file, Lines({"[h1]Отчет за квартал", "[p]Текст отчета.[/p]"})));
  OpenInEditor(file);
  Later([] { FormShowFile2->findChild<QAction*>(QStringLiteral("hmSaveAsRtf"))->trigger(); });
  ASSERT_TRUE(WaitFor([] { return Modal<QFileDialog>() != nullptr && Modal<QFileDialog>()->isVisible(); }))
      << "no save dialog";
  Pause(500);
  // The name field has the focus: the proposed name is replaced by one typed without extension.
  ASSERT_TRUE(Xdo("key --clearmodifiers ctrl+a"));
  ASSERT_TRUE(Xdo("type --delay 40 report"));
  Pause(200);
  ASSERT_TRUE(Xdo("key Return"));
  const fs::path rtf = g_home / "report.rtf";
  const bool written = WaitFor([&] { return fs::exists(rtf) && fs::file_size(rtf) > 0 && !Modal<QFileDialog>(); });
  if (!written) KeepPicture("saveas");
  ASSERT_TRUE(written) << "report.rtf was not written";
  EXPECT_FALSE(fs::exists(g_home / "report"));
}

// Both windows of the comparison by fragments show their files' lines, also when a comparison
// by lines was shown and ended before it.
TEST_F(RealDisplay, TheComparisonByFragmentsShowsBothFilesLines) {
  std::vector<std::string> one, two;
  for (int i = 1; i <= 30; ++i) one.push_back("Строка номер " + std::to_string(i) + " текста для сравнения");
  two = one;
  two[3] = "Строка номер 4 изменена";
  two.erase(two.begin() + 20);
  two.erase(two.begin() + 25);
  const fs::path a = g_home / "v1.txt", b = g_home / "v2.txt";
  ASSERT_TRUE(WriteBytes(a, Lines(one)) && WriteBytes(b, Lines(two)));
  // The editor's own file goes; the comparisons start from an editor without a file.
  OnGui([] { FormShowFile2->CloseAllFiles(); });
  Compare("hmComp_1", a, b);
  EndComparison();
  Compare("hmComp_11", a, b);
  ASSERT_TRUE(OnGui([] { return StrucRec.ViewMode == 4; }));
  const int width = OnGui([] { return FragRec.ColumnWidth; });
  for (const QSize size : {QSize(), QSize(860, 560)}) {
    if (size.isValid()) {
      OnGui([&] { FormShowFile2->resize(size); });
      ASSERT_TRUE(WaitFor([&] { return FormShowFile2->size() == size; }));
      ASSERT_TRUE(WaitFor([&] { return FragRec.ColumnWidth != width; })) << "the view was not resized";
    }
    const Pane pane = EditorPane();
    const int w = OnGui([] { return FragRec.ColumnWidth; });
    // The first cells of file 1's and file 2's window on a screen row.
    const auto window = [&](int side, int row) {
      return QRect(pane.rect.x() + (side == 1 ? 10 : w + 21) * pane.cw, pane.rect.y() + row * pane.rh, w * pane.cw, pane.rh);
    };
    const QImage screen = ScreenShowing([&](const QImage& i) {
      return Ink(i, window(1, 0), pane.background) > 40 && Ink(i, window(2, 5), pane.background) > 40;
    });
    for (int row : {0, 5}) {
      const int left = Ink(screen, window(1, row), pane.background);
      const int right = Ink(screen, window(2, row), pane.background);
      EXPECT_GT(left, 40) << "file 1's line is not shown on row " << row << " (" << (size.isValid() ? "resized" : "as opened") << ")";
      EXPECT_GT(right, 40) << "file 2's line is not shown on row " << row << " (" << (size.isValid() ? "resized" : "as opened") << ")";
    }
  }
  EndComparison();
}

// The comparison by fragments scrolled into a wrapped line and then resized (maximized) draws
// its page whole: the top row is the line's first, with its line number, not the rest of the
// line as the old width had wrapped it.
TEST_F(RealDisplay, AResizedComparisonByFragmentsStartsItsTopLineWhole) {
  std::string first = "Первая строка";
  for (int i = 1; i <= 40; ++i) first += " слово" + std::to_string(i);
  std::vector<std::string> one = {first};
  for (int i = 2; i <= 80; ++i) one.push_back("Строка номер " + std::to_string(i));
  std::vector<std::string> two = one;
  two[5] = "Строка номер 6 изменена";
  const fs::path a = g_home / "w1.txt", b = g_home / "w2.txt";
  ASSERT_TRUE(WriteBytes(a, Lines(one)) && WriteBytes(b, Lines(two)));
  OnGui([] { FormShowFile2->CloseAllFiles(); });
  OnGui([] { FormShowFile2->resize(860, 560); });
  ASSERT_TRUE(WaitFor([] { return FormShowFile2->size() == QSize(860, 560); }));
  Compare("hmComp_11", a, b);
  ASSERT_TRUE(OnGui([] { return StrucRec.ViewMode == 4 && FragRec.Screen1.size() > 2 && FragRec.Screen1[2].Line == 1; }))
      << "the first line does not wrap onto three rows";
  // One row down with the scroll bar's arrow: the top row continues the first line.
  const QRect bar = OnGui([] { return GlobalRect(FormShowFile2->sbVer); });
  ASSERT_TRUE(ClickAt(QPoint(bar.center().x(), bar.bottom() - 4)));
  ASSERT_TRUE(WaitFor([] { return FragRec.SavedWord1 > 0; }, 5000)) << "the page did not move by a row";
  // The label cells of file 1's window on the top row: the line's number, or blank on a
  // continuation row.
  const auto labelInk = [] {
    const Pane pane = EditorPane();
    const QRect label(pane.rect.x() + 3 * pane.cw, pane.rect.y(), 6 * pane.cw, pane.rh);
    return Ink(Screen(), label, pane.background);
  };
  EXPECT_LT(labelInk(), 20) << "the top row is not a continuation row";
  // Maximized, as the title bar's button does it.
  const int width = OnGui([] { return FragRec.ColumnWidth; });
  OnGui([] { FormShowFile2->showMaximized(); });
  ASSERT_TRUE(WaitFor([&] { return FragRec.ColumnWidth != width; })) << "the view was not resized";
  const int ink = labelInk();
  if (ink <= 40) KeepPicture("fragmentresize");
  EXPECT_GT(ink, 40) << "the top row after the resize is not the line's first (no line number)";
  EXPECT_TRUE(OnGui([] { return FragRec.Screen1[0].Text.rfind("Первая строка", 0) == 0; }));
  EndComparison();
  OnGui([] { FormShowFile2->showNormal(); });
  ASSERT_TRUE(WaitFor([] { return !FormShowFile2->isMaximized() && FormShowFile2->width() < 900; }));
}

// A window the user opens for the first time stands wholly on the screen with the window
// manager's frame: the table editor from the editor's menu bar (a window manager left to place
// it put its lower part below the screen's edge).
TEST_F(RealDisplay, AWindowOpenedForTheFirstTimeStandsWhollyOnTheScreen) {
  // The editor in the middle of the screen, as it starts.
  OnGui([] {
    QRect frame = FormShowFile2->frameGeometry();
    frame.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    FormShowFile2->move(frame.topLeft());
  });
  Pause(500);
  const QPoint item = OnGui([] {
    QMenuBar* bar = FormShowFile2->menuBar();
    return bar->mapToGlobal(bar->actionGeometry(FormShowFile2->findChild<QAction*>(QStringLiteral("hmTabMenu"))).center());
  });
  ASSERT_TRUE(ClickAt(item));
  const auto table = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("TFormUTable") && w->isVisible()) return w;
    return static_cast<QWidget*>(nullptr);
  };
  ASSERT_TRUE(WaitFor([&] { return table() != nullptr; })) << "the table editor did not open";
  Pause(700);  // placed and framed by the window manager
  const std::string place = PlaceOffScreen(table);
  if (!place.empty()) KeepPicture("tableplace");
  EXPECT_EQ(place, "") << "the table editor is not wholly on the screen";
  OnGui([&] { table()->close(); });
}

// What a command writes on its standard output.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// The numbers on the line of xwininfo's or xprop's report after a label; none when it is missing.
std::vector<int> NumbersAfter(const std::string& text, const std::string& label) {
  std::vector<int> numbers;
  const size_t at = text.find(label);
  if (at == std::string::npos) return numbers;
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

// The table editor as the editor's menu bar opens it.
QWidget* TableEditor() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("TFormUTable") && w->isVisible()) return w;
  return nullptr;
}

// A table typed, saved with "Сохранить как Tbl ..." and another one opened with F4 on the screen:
// the column of controls shows its last button "Расширение поля набора" whole after the save's
// status, and the status of the save is gone once another table is open.
TEST_F(RealDisplay, TheTableEditorsButtonsStayWholeAfterASaveAndItsStatusFollowsTheTable) {
  const fs::path other = g_home / "other.tbl";
  ASSERT_TRUE(WriteBytes(other, "ColCount>3\r\nRowCount>3\r\n0,0>Другая\r\n"));
  Later([] { FormShowFile2->findChild<QAction*>(QStringLiteral("hmTabMenu"))->trigger(); });
  ASSERT_TRUE(WaitFor([] { return TableEditor() != nullptr; })) << "the table editor did not open";
  Pause(700);
  // Three cells typed at the keyboard.
  const auto cellAt = [](int row, int col) {
    return OnGui([&] {
      auto* grid = TableEditor()->findChild<QTableWidget*>(QStringLiteral("sgTab"));
      return QRect(grid->viewport()->mapToGlobal(grid->visualItemRect(grid->item(row, col)).topLeft()),
                   grid->visualItemRect(grid->item(row, col)).size());
    });
  };
  for (int col = 0; col < 3; ++col) {
    ASSERT_TRUE(ClickAt(cellAt(1, col)));
    ASSERT_TRUE(Xdo("type --delay 40 cell" + std::to_string(col)));
    ASSERT_TRUE(Xdo("key Return"));
  }
  ASSERT_TRUE(WaitFor([] { return FormUTable && FormUTable->Table.Cell(2, 1) == "cell2"; }, 5000)) << "the cells were not typed";
  // The button wholly in view within the column and on the window, once the layouts have
  // taken in what changed.
  const auto buttonWhole = [] {
    return OnGui([] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      QPushButton* b = FormUTable->bbScale;
      const QRect inView(b->mapTo(FormUTable->sbLeft->viewport(), QPoint(0, 0)), b->size());
      return FormUTable->sbLeft->viewport()->rect().contains(inView) && b->visibleRegion() == QRegion(b->rect()) &&
             b->fontMetrics().horizontalAdvance(b->text()) < b->width();
    });
  };
  ASSERT_TRUE(buttonWhole()) << "the button is cut off before the save";
  const fs::path saved = g_home / "typed.tbl";
  Later([] { FormUTable->hmOpt1_SaveAStbl->trigger(); });
  ASSERT_TRUE(AnswerFileDialog(saved)) << "no save dialog";
  ASSERT_TRUE(WaitFor([&] { return fs::exists(saved) && !FormUTable->TableModified; })) << "the table was not saved";
  KeepPicture("tablesaved");
  EXPECT_TRUE(buttonWhole()) << "the button is cut off after the save";
  const QString savedStatus = ToQt("сохранена");
  EXPECT_TRUE(OnGui([&] { return FormUTable->sbPanel0->text().contains(savedStatus); }));

  Later([] { FormUTable->hmOpt1_Load->trigger(); });
  ASSERT_TRUE(AnswerFileDialog(other)) << "no open dialog";
  ASSERT_TRUE(WaitFor([] { return FormUTable->Table.Cell(0, 0) == "Другая"; })) << "the other table did not open";
  EXPECT_FALSE(OnGui([&] { return FormUTable->sbPanel0->text().contains(savedStatus); }))
      << "the status of the save stays after another table was opened";
  KeepPicture("tableopened");
  // Freed, as the editor frees it when it closes: the next check meets no table editor.
  OnGui([] { CloseFormUTable(); });
}

// The table editor's history with the real keys: a row deleted and a column inserted from the
// menu, a cell typed, a cell clicked; Ctrl+Z three times gives back the opened table (the click
// is no step), Ctrl+Y three times the edited one.
TEST_F(RealDisplay, CtrlZAndCtrlYInTheTableEditorTakeBackAndRedoEachStep) {
  std::string bytes = "ColCount>5\r\nRowCount>6\r\n";
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 6; ++r) {
      const std::string place = std::to_string(c) + "," + std::to_string(r);
      bytes += place + ">c" + std::to_string(c) + "r" + std::to_string(r) + "\r\n";
    }
  const fs::path file = g_home / "history.tbl";
  ASSERT_TRUE(WriteBytes(file, bytes));
  Later([] { FormShowFile2->findChild<QAction*>(QStringLiteral("hmTabMenu"))->trigger(); });
  ASSERT_TRUE(WaitFor([] { return TableEditor() != nullptr; })) << "the table editor did not open";
  Later([] { FormUTable->hmOpt1_Load->trigger(); });
  ASSERT_TRUE(AnswerFileDialog(file)) << "no open dialog";
  ASSERT_TRUE(WaitFor([] { return FormUTable->Table.Cell(4, 5) == "c4r5"; })) << "the table did not open";
  // The file dialog gave the focus back to the editor: the table editor is brought to the front.
  OnGui([] {
    FormUTable->raise();
    FormUTable->activateWindow();
  });
  ASSERT_TRUE(WaitFor([] { return FormUTable->isActiveWindow(); }, 5000)) << "the table editor is not in front";
  Pause(300);
  // The grid as it shows, read on the program's thread (WaitFor's conditions run there).
  const auto shown = [] {
    std::string text;
    for (int r = 0; r < FormUTable->Table.RowCount(); ++r) {
      for (int c = 0; c < FormUTable->Table.ColCount(); ++c)
        text += FromQt(FormUTable->sgTab->item(r, c)->text()) + "|";
      text += "\n";
    }
    return text;
  };
  const auto grid = [&shown] { return OnGui(shown); };
  const auto cellAt = [](int row, int col) {
    return OnGui([&] {
      QTableWidget* g = FormUTable->sgTab;
      return QRect(g->viewport()->mapToGlobal(g->visualItemRect(g->item(row, col)).topLeft()),
                   g->visualItemRect(g->item(row, col)).size());
    });
  };
  std::vector<std::string> states{grid()};
  ASSERT_TRUE(ClickAt(cellAt(2, 1)));
  OnGui([] { FormUTable->hmOpt2_DelRow->trigger(); });
  states.push_back(grid());
  ASSERT_TRUE(ClickAt(cellAt(1, 3)));
  OnGui([] { FormUTable->hmOpt2_InsCol->trigger(); });
  states.push_back(grid());
  ASSERT_TRUE(ClickAt(cellAt(3, 3)));
  ASSERT_TRUE(Xdo("type --delay 40 EDITED"));
  ASSERT_TRUE(Xdo("key Return"));
  const bool typed = WaitFor([] { return FormUTable->Table.Cell(3, 3) == "EDITED"; }, 5000);
  if (!typed) KeepPicture("tabletyped");
  ASSERT_TRUE(typed) << "the cell was not typed:\n" << grid();
  states.push_back(grid());
  ASSERT_TRUE(ClickAt(cellAt(4, 1)));
  for (int k = 3; k > 0; --k) {
    ASSERT_TRUE(Xdo("key ctrl+z"));
    const bool back = WaitFor([&] { return shown() == states[static_cast<size_t>(k - 1)]; }, 5000);
    if (!back) KeepPicture("tableundo");
    ASSERT_TRUE(back) << "Ctrl+Z did not give back state " << k - 1 << ":\n" << grid();
  }
  for (int k = 1; k <= 3; ++k) {
    ASSERT_TRUE(Xdo("key ctrl+y"));
    ASSERT_TRUE(WaitFor([&] { return shown() == states[static_cast<size_t>(k)]; }, 5000))
        << "Ctrl+Y did not give back state " << k << ":\n" << grid();
  }
  OnGui([] {
    FormUTable->ClearChanged();
    CloseFormUTable();
  });
}

// The jump-marker list: a double click on an item jumps to its marker, and the user's next drag
// over the text selects (the double click's own release, which the list gets, does not hold the
// text's mouse back).
TEST_F(RealDisplay, AJumpFromTheMarkerListLeavesTheNextDragToTheText) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 80; ++i) lines.push_back("Строка " + std::to_string(i) + " с маркером");
  const fs::path file = g_home / "marks.txt";
  ASSERT_TRUE(WriteBytes(file, Lines(lines)));
  OpenInEditor(file);
  // A marker on line 3, column 5; then the view at the end of the file and the list shown.
  OnGui([] {
    const auto key = [](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
      QKeyEvent e(QEvent::KeyPress, k, mods);
      QApplication::sendEvent(FormShowFile2->pbInfo, &e);
    };
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    for (int i = 0; i < 4; ++i) key(Qt::Key_Right);
    FormShowFile2->hmInsMrkClick();
    key(Qt::Key_End, Qt::ControlModifier);
    FormShowFile2->tbMarkClick();
  });
  ASSERT_TRUE(WaitFor([] { return FormShowFile2->lsbMarkPoint->isVisible() && StrucRec.TopLine > 3; }))
      << "no marker list";
  const QPoint item = OnGui([] {
    QListWidget* list = FormShowFile2->lsbMarkPoint;
    return list->viewport()->mapToGlobal(list->visualItemRect(list->item(0)).center());
  });
  Pause(300);
  ASSERT_TRUE(Xdo("mousemove " + std::to_string(item.x()) + " " + std::to_string(item.y())));
  Pause(200);
  ASSERT_TRUE(Xdo("click --repeat 2 --delay 80 1"));
  const bool jumped = WaitFor([] { return StrucRec.TopLine == 3 && !FormShowFile2->lsbMarkPoint->isVisible(); }, 5000);
  if (!jumped) KeepPicture("markjump");
  ASSERT_TRUE(jumped) << "the double click did not jump";
  Pause(500);
  const Pane pane = EditorPane();
  const auto caret = [] { return OnGui([] { return QPoint(StrucRec.CaretX, StrucRec.CaretY); }); };
  EXPECT_EQ(caret(), QPoint(4 * pane.cw, 0)) << "the caret is not on the marker";
  EXPECT_FALSE(OnGui([] { return MarkJumpClickPending; })) << "the double click's release did not end the jump";
  // A drag along line 5 from column 4 to column 9 selects.
  const auto at = [&](int col, int row) {
    return std::to_string(pane.rect.x() + col * pane.cw + pane.cw / 2) + " " +
           std::to_string(pane.rect.y() + row * pane.rh + pane.rh / 2);
  };
  ASSERT_TRUE(Xdo("mousemove " + at(3, 2)));
  Pause(200);
  ASSERT_TRUE(Xdo("mousedown 1"));
  for (int col = 4; col <= 8; ++col) {
    Pause(80);
    Xdo("mousemove " + at(col, 2));
  }
  Pause(200);
  ASSERT_TRUE(Xdo("mouseup 1"));
  const QPoint want(8 * pane.cw, 2 * pane.rh);
  const bool selected = WaitFor([&] { return StrucRec.SelFirstLine == 5 && QPoint(StrucRec.CaretX, StrucRec.CaretY) == want; }, 3000);
  if (!selected) KeepPicture("markdrag");
  EXPECT_TRUE(selected) << "the drag after the jump selected from line " << OnGui([] { return StrucRec.SelFirstLine; })
                        << " and left the caret at " << caret().x() << "," << caret().y();
  OnGui([] { FormShowFile2->pmMrkClearClick(); });
}

// What Qt writes on the console while a check watches it (from whichever thread writes).
std::mutex g_consoleLock;
std::vector<std::string> g_console;
void RecordConsole(QtMsgType, const QMessageLogContext&, const QString& text) {
  const std::lock_guard<std::mutex> hold(g_consoleLock);
  g_console.push_back(text.toStdString());
}
std::vector<std::string> ConsoleLines() {
  const std::lock_guard<std::mutex> hold(g_consoleLock);
  return g_console;
}
// Records the console from its start, emptied, to the end of the scope, whichever way the
// check leaves it.
class ConsoleRecorder {
 public:
  ConsoleRecorder() {
    {
      const std::lock_guard<std::mutex> hold(g_consoleLock);
      g_console.clear();
    }
    previous_ = qInstallMessageHandler(RecordConsole);
  }
  ~ConsoleRecorder() { qInstallMessageHandler(previous_); }
  ConsoleRecorder(const ConsoleRecorder&) = delete;
  ConsoleRecorder& operator=(const ConsoleRecorder&) = delete;

 private:
  QtMessageHandler previous_ = nullptr;
};

// The page setup of the PDF-file printer (the print dialog's "Print to File"), opened as a user
// opens it from the editor's File menu: the program's own dialog comes up with no complaint of
// Qt's page dialog on the console, and the orientation clicked in it goes onto the printer.
// With KORVIX_DISPLAY_SHOTS set the dialog's picture is kept as pagesetup.png.
TEST_F(RealDisplay, ThePdfPrintersPageSetupWorksAndTheConsoleStaysQuiet) {
  OnGui([] {
    QPrinter& printer = SpecPrinter().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Portrait);
  });
  std::optional<ConsoleRecorder> recorder(std::in_place);
  OpenFileMenu();
  if (HasFatalFailure()) return;
  const QRect item = OnGui([] {
    QMenu* menu = FormShowFile2->hmFileMenu;
    const QRect r = menu->actionGeometry(FormShowFile2->findChild<QAction*>(QStringLiteral("hmPrintSetup")));
    return QRect(menu->mapToGlobal(r.topLeft()), r.size());
  });
  ASSERT_TRUE(ClickAt(item));
  const bool shown = WaitFor([] { return Modal<TFormPageSetup>() != nullptr && Modal<TFormPageSetup>()->isVisible(); }, 5000);
  if (!shown) KeepPicture("pagesetup-missing");
  ASSERT_TRUE(shown) << "no page setup of the program's own";
  const QRect paper = OnGui([] { return GlobalRect(Modal<TFormPageSetup>()->cmbPaper); });
  const QColor field = OnGui([] { return Modal<TFormPageSetup>()->cmbPaper->palette().color(QPalette::Button); });
  const QImage screen = ScreenShowing([&](const QImage& i) { return Ink(i, paper, field) > 40; });
  EXPECT_GT(Ink(screen, paper, field), 40) << "the paper field shows no text";
  KeepPicture("pagesetup");
  // The radio button's round mark: a click right of its text misses it.
  const QRect landscape = OnGui([] { return GlobalRect(Modal<TFormPageSetup>()->rgOrientation->Item(1)); });
  ASSERT_TRUE(ClickAt(QRect(landscape.left() + 4, landscape.top(), 10, landscape.height())));
  ASSERT_TRUE(WaitFor([] { return Modal<TFormPageSetup>()->rgOrientation->ItemIndex() == 1; }, 3000));
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(Modal<TFormPageSetup>()->bbOk); })));
  ASSERT_TRUE(WaitFor([] { return Modal<TFormPageSetup>() == nullptr; }, 5000)) << "OK did not close the dialog";
  recorder.reset();
  EXPECT_EQ(OnGui([] { return SpecPrinter().Printer().pageLayout().orientation(); }), QPageLayout::Landscape);
  EXPECT_EQ(ConsoleLines(), std::vector<std::string>{});
  OnGui([] { SpecPrinter().Printer().setPageOrientation(QPageLayout::Portrait); });
}

// A document typeset from the editor's menu: the page viewer shows the pages with their text,
// its wheel scrolls them by lines, and the PDF written from it has the text on its pages. The
// page block's context table waiting in the exchange file "_tmp.txt" stays as it was.
TEST_F(RealDisplay, ThePageViewerAndItsPdfShowTheTextAndTheWheelScrolls) {
  const fs::path exchange = g_home / "_tmp.txt";
  const std::string table = Lines({"1\tзапрос\tответ\t"});
  ASSERT_TRUE(WriteBytes(exchange, table));
  std::vector<std::string> source = {"[h1]Просмотр документа"};
  for (int i = 1; i <= 40; ++i)
    source.push_back("[p]Абзац номер " + std::to_string(i) +
                     ". Страницы документа стоят в окне одна под другой, текст набран обычным шрифтом и "
                     "занимает несколько строк на странице.[/p]");
  const fs::path file = g_home / "document.txt";
  ASSERT_TRUE(WriteBytes(file, Lines(source)));
  OpenInEditor(file);
  TypesetFromTheMenu();
  if (HasFatalFailure()) return;
  // Wholly on the screen, with the window manager's frame.
  Pause(500);
  EXPECT_EQ(PlaceOffScreen([] { return static_cast<QWidget*>(FormShowFileC); }), "")
      << "the page viewer is not wholly on the screen";

  // The page in view has its text.
  const QRect view = OnGui([] { return GlobalRect(FormShowFileC->ScrollBox1->viewport()); });
  const QColor paper = OnGui([] { return FormShowFileC->ScrollBox1->palette().color(QPalette::Window); });
  const QImage before = ScreenShowing([&](const QImage& i) { return Ink(i, view, paper) > 3000; });
  EXPECT_GT(Ink(before, view, paper), 3000) << "the viewer's page has no text";
  std::ifstream kept(exchange, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), table) << "the exchange file was written over";

  // Ten notches of the wheel down over the page move it by ten lines of text.
  Xdo("mousemove " + std::to_string(view.center().x()) + " " + std::to_string(view.center().y()));
  Pause(200);
  Xdo("click --repeat 10 --delay 40 5");
  WaitFor([] { return FormShowFileC->ScrollTop() > 0; }, 3000);
  Pause(300);
  const int top = OnGui([] { return FormShowFileC->ScrollTop(); });
  EXPECT_GE(top, 10 * 10) << "ten wheel notches moved the page by " << top << " pixels";
  const QImage after = Screen();
  EXPECT_NE(before.copy(view), after.copy(view)) << "the picture did not move";

  // The PDF from the viewer's "PDF-файл": its first page, rendered by pdftoppm, has the text.
  const fs::path pdf = g_home / "document.pdf";
  SaveViewerPdf(pdf);
  if (HasFatalFailure()) return;
  Pause(500);
  const fs::path picture = g_home / "page";
  ASSERT_EQ(std::system(("pdftoppm -r 50 -png -f 1 -l 1 -singlefile '" + pdf.string() + "' '" + picture.string() + "'").c_str()), 0);
  QImage page(QString::fromStdString(picture.string() + ".png"));
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(Ink(page, page.rect(), QColor(255, 255, 255)), 3000) << "the PDF's page has no text";
}

// A generated report (a contents of bookmark links, headings, numbered lists with nested bulleted
// lists, a picture, a frame, a table of 69 rows under a header row) typeset from the editor's
// menu: its second page, brought into view by the viewer's arrow, is on the screen as the viewer
// drew it; the same page of the PDF written from the viewer has the same marks at the start of
// every line (labels, bullets, no stray dots); the contents names the pages the headings stand
// on; the table's rows all reach the PDF, each once.
TEST_F(RealDisplay, AReportsViewerPagesAndItsPdfShowTheSameMarks) {
  ASSERT_TRUE(WriteSpecSampleTable(Cp1251Path(g_home / "supplies.tbl"), 69));
  ASSERT_TRUE(WriteSpecSamplePicture(Cp1251Path(g_home / "plan.png")));
  const SpecSampleDocument doc = MakeSpecSampleDocument(12, "supplies.tbl", "plan.png", 5);
  const fs::path file = g_home / "report.txt";
  ASSERT_TRUE(WriteBytes(file, doc.Text));
  OpenInEditor(file);
  TypesetFromTheMenu();
  if (HasFatalFailure()) return;
  const int pages = OnGui([] { return SpecScreen().PageCount; });
  ASSERT_GE(pages, 6);

  // The arrow to the next page, pressed: page 2 stands at the top of the view, as drawn.
  Pause(500);
  const QRect next = OnGui([] { return GlobalRect(FormShowFileC->ToolBar1->widgetForAction(FormShowFileC->tbNext)); });
  ASSERT_TRUE(ClickAt(next));
  const int pageHeight = OnGui([] { return SpecScreen().ScreenPageHeight; });
  const bool turned = WaitFor([pageHeight] { return FormShowFileC->ScrollTop() == pageHeight; }, 5000);
  if (!turned) KeepPicture("report-arrow");
  ASSERT_TRUE(turned) << "not turned to page 2: the view stands at " << OnGui([] { return FormShowFileC->ScrollTop(); })
                      << ", the arrow at " << next.x() << "," << next.y();
  const QRect view = OnGui([] { return GlobalRect(FormShowFileC->ScrollBox1->viewport()); });
  const QPoint origin = OnGui([] { return FormShowFileC->Image->mapToGlobal(QPoint(0, 0)); });
  const QImage drawn = OnGui([] { return SpecViewerPages().PageImage(1); });
  const QImage screen = Screen();
  int differ = 0, seen = 0;
  for (int y = view.top(); y <= view.bottom(); ++y)
    for (int x = view.left(); x <= view.right(); ++x) {
      const QPoint at(x - origin.x(), y - origin.y() - pageHeight);
      if (!drawn.rect().contains(at)) continue;
      ++seen;
      differ += std::abs(qGray(screen.pixel(x, y)) - qGray(drawn.pixel(at))) > 40;
    }
  if (differ * 50 > seen) KeepPicture("report-page");
  EXPECT_GT(seen, 100000);
  EXPECT_LE(differ * 50, seen) << differ << " of " << seen << " pixels of page 2 differ from the viewer's page";

  const fs::path pdf = g_home / "report.pdf";
  SaveViewerPdf(pdf);
  if (HasFatalFailure()) return;
  // Page 2 of the viewer and of the PDF, line by line: the marks at the start of the short lines
  // of one text line's height at the left margin (the list's items, its bullets and what stands
  // near them), where the PDF of old lost the bullets and put dots of its own.
  const auto listLines = [](const SpecPagePicture& page) {
    std::vector<SpecInkLine> kept;
    for (SpecInkLine& line : SpecInkLines(page, page.top, page.bottom, 10, page.right - page.left))
      if (!line.columns.empty() && line.columns.front() < 20 && line.columns.back() < 350 &&
          line.bottom - line.top < 24) {
        line.columns.erase(std::upper_bound(line.columns.begin(), line.columns.end(), 60), line.columns.end());
        kept.push_back(line);
      }
    return kept;
  };
  const std::vector<SpecInkLine> shownLines = listLines(OnGui([] { return SpecViewerPagePicture(2); }));
  const std::vector<SpecInkLine> printedLines = listLines(SpecPdfPagePicture(Cp1251Path(pdf), 2));
  EXPECT_GE(shownLines.size(), 12u);
  ASSERT_EQ(printedLines.size(), shownLines.size());
  for (size_t i = 0; i < shownLines.size(); ++i) {
    EXPECT_LE(SpecUnmatchedColumns(shownLines[i].columns, printedLines[i].columns), 2) << "line " << i + 1;
    EXPECT_LE(SpecUnmatchedColumns(printedLines[i].columns, shownLines[i].columns), 2) << "line " << i + 1;
  }
  // The words of the PDF: the contents' page numbers, the table's rows.
  std::vector<std::string> words(static_cast<size_t>(pages) + 1);
  std::string all;
  for (int p = 1; p <= pages; ++p) all += words[static_cast<size_t>(p)] = SpecPdfPageWords(Cp1251Path(pdf), p);
  const std::map<int, int> listed = SpecContentsPages(words[1]);
  ASSERT_EQ(listed.size(), 12u);
  for (int k = 1; k <= 12; ++k)
    EXPECT_EQ(listed.at(k), SpecHeadingPage(words, doc.Headings[static_cast<size_t>(k)])) << "chapter " << k;
  for (int row = 1; row <= 69; ++row) {
    const std::string cell = "Строка " + std::to_string(row) + " ";
    const size_t at = all.find(cell);
    EXPECT_NE(at, std::string::npos) << "row " << row;
    if (at != std::string::npos) EXPECT_EQ(all.find(cell, at + 1), std::string::npos) << "row " << row << " twice";
  }
}

// A replacement run to the end of the file through "Заменить ..." and the run-step dialog: while
// the box "... больше не найден!" is on the screen, the editor already shows the replaced line,
// not the line as it was before the run.
TEST_F(RealDisplay, TheReplacedTextIsOnTheScreenWhileTheNotFoundBoxIsUp) {
  const fs::path file = g_home / "replaced.txt";
  ASSERT_TRUE(WriteBytes(file, Lines({"мир"})));
  OpenInEditor(file);
  const Pane pane = EditorPane();
  // The first row behind the three letters of the line as it was.
  const QRect after(pane.rect.x() + 6 * pane.cw, pane.rect.y(), 30 * pane.cw, pane.rh);
  ASSERT_LT(Ink(Screen(), after, pane.background), 20) << "the row has ink before the run";
  StartReplacement("мир", "\"Длинная строка замены, видная на экране\"");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Answer<TFormEditControl2>([](TFormEditControl2* step) {
    QTimer::singleShot(0, step->sbRun2, &QToolButton::click);
  })) << "no step dialog";
  ASSERT_TRUE(WaitFor([] { return Modal<QMessageBox>() != nullptr && Modal<QMessageBox>()->isVisible(); }))
      << "no message";
  const QImage screen = ScreenShowing([&](const QImage& i) { return Ink(i, after, pane.background) > 40; });
  const int ink = Ink(screen, after, pane.background);
  if (ink <= 40) KeepPicture("notfound");
  EXPECT_GT(ink, 40) << "the line is drawn as it was before the run while the box is up";
  EXPECT_TRUE(QString::fromStdString(AnswerMessage()).contains(ToQt("больше не найден")));
  // Saved, so the editor closes at the end without a question.
  Later([] { FormShowFile2->aSaveExecute(); });
  ASSERT_TRUE(WaitFor([] { return !StrucRec.Modified; })) << "not saved";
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
  Pause(700);
  const QPoint item = OnGui([] {
    QListView* list = Modal<TFormDirFileOper>()->FileList(DirLeft);
    const QModelIndex index = list->model()->index(DirManager.Pane[DirLeft].IndexOfName("shown.txt"), 0);
    return list->viewport()->mapToGlobal(list->visualRect(index).center());
  });
  ASSERT_TRUE(ClickAt(item));
  Pause(600);  // past the double-click time
  ASSERT_TRUE(Xdo("key F3"));
  const bool shown = WaitFor([&] { return Editor() != nullptr && ToFsPath(StrucRec.FileName) == file; });
  if (!shown) KeepPicture("dirmanagerF3");
  ASSERT_TRUE(shown) << "the file was not shown";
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
  // The editor is this program's main window and stays for the other checks: it steps aside, and
  // the manager takes the input again.
  OnGui([] { FormShowFile2->hide(); });
  EXPECT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == FormDirFileOper; }, 5000));
  OnGui([] { FormDirFileOper->reject(); });
  ASSERT_TRUE(WaitFor([] { return FormDirFileOper == nullptr || !FormDirFileOper->isVisible(); }));
  OnGui([] { FormShowFile2->show(); });
  ASSERT_TRUE(WaitFor([] { return Editor() != nullptr && QApplication::activeModalWidget() == nullptr; }));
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

// The editor's replacement steered in the run-step dialog with the mouse, "Единичная замена" at
// every find: several finds on the first and the last line, a deletion. The dialog puts its
// caret behind the marked text of its output line after every step, and the output line has the
// focus on the screen; the search still goes on right behind what each step deleted, so every
// find is offered once and the text is what sed makes of it.
TEST_F(RealDisplay, OneReplacementAtATimeInTheStepDialogTakesEveryFind) {
  const fs::path file = g_home / "steps.txt";
  ASSERT_TRUE(WriteBytes(file, Lines({"коткот", "xккототy", "кот и кот"})));
  OpenInEditor(file);
  Later([] { FormShowFile2->findChild<QAction*>(QStringLiteral("hmSrch_2"))->trigger(); });
  ASSERT_TRUE(Answer<TFormUpdateFile2>([&](TFormUpdateFile2* d) {
    d->SetTable(1, ContextTable::OneRow("кот", "%"));
    d->cmbDrc[1]->setCurrentIndex(SearchFromStart);
  })) << "no search window";
  // "Начать" where the window manager has put the window.
  Pause(500);
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(Modal<TFormUpdateFile2>()->bbBegin); })));
  const auto step = [] { return Modal<TFormEditControl2>(); };
  if (!WaitFor([&] { return step() && step()->isVisible(); })) {
    KeepPicture("nostepdialog");
    FAIL() << "no run-step dialog";
  }
  // What the dialog offers, on the program's thread: the line and both line boxes.
  const auto offer = [&] {
    TFormEditControl2* d = step();
    if (!d || !d->isVisible() || d->Busy()) return std::string();
    return FromQt(d->lbTitle2_4->text() + QLatin1Char('|') + d->reInpstr->toPlainText() + QLatin1Char('|') +
                  d->reOutstr->toPlainText());
  };
  std::vector<std::string> offers;
  for (int n = 0; n < 10 && OnGui([&] { return step() != nullptr; }); ++n) {
    std::string shown;
    ASSERT_TRUE(WaitFor([&] { return !(shown = offer()).empty() || !step(); })) << "the dialog did not settle";
    if (shown.empty()) break;
    offers.push_back(shown);
    Pause(200);
    ASSERT_TRUE(ClickAt(OnGui([&] { return GlobalRect(step()->sbRun1); })));
    if (!WaitFor([&] { return !step() || offer() != shown; })) {
      KeepPicture("stepdialog");
      FAIL() << "the press was not taken at " << shown;
    }
  }
  EXPECT_EQ(AnswerMessage(), ToQt("Контекст \"кот\"\r\nбольше не найден!").toStdString());
  EXPECT_EQ(offers, (std::vector<std::string>{"1|коткот|кот", "1|кот|", "2|xккототy|xкотy", "3|кот и кот| и кот",
                                              "3| и кот| и "}));
  EXPECT_EQ(OnGui([] { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); }), Lines({"", "xкотy", " и "}));
  // Saved, the file holds it, and the editor has nothing to ask about when the program ends.
  OnGui([] { FormShowFile2->aSaveExecute(); });
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), Lines({"", "xкотy", " и "}));
  EXPECT_FALSE(OnGui([] { return StrucRec.Modified; }));
}

// "Закончить" pressed with the mouse in the run-step dialog of a replacement ends the run as the
// user's: no box comes to say that the context was not found, and the text stays as it was.
TEST_F(RealDisplay, ARunEndedWithZakonchitIsNotAnsweredByNotFound) {
  const fs::path file = g_home / "ended.txt";
  const std::string text = Lines({"кот и кот", "кот"});
  ASSERT_TRUE(WriteBytes(file, text));
  OpenInEditor(file);
  StartReplacement("кот", "\"пёс\"");
  if (HasFatalFailure()) return;
  const auto step = [] { return Modal<TFormEditControl2>(); };
  if (!WaitFor([&] { return step() && step()->isVisible() && !step()->Busy(); })) {
    KeepPicture("nostepdialog");
    FAIL() << "no run-step dialog";
  }
  Pause(300);
  ASSERT_TRUE(ClickAt(OnGui([&] { return GlobalRect(step()->bbCancel); })));
  ASSERT_TRUE(WaitFor([&] { return !step() || !step()->isVisible(); }, 5000)) << "the dialog stays";
  // Whatever would come, comes within these seconds.
  const bool box = WaitFor([] { return Modal<QMessageBox>() != nullptr; }, 3000);
  if (box) {
    KeepPicture("zakonchit");
    ADD_FAILURE() << "a box came after \"Закончить\": " << AnswerMessage();
  }
  EXPECT_EQ(OnGui([] { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); }), text);
}

// A short file opened from the File menu with the mouse: the pointer rests where the menu item
// "Открыть" was, over the tool button "Создать ..." beside it, when the file dialog closes; the
// status bar does not call the file new. Ctrl+End puts the caret half a window below the text;
// what is typed there is in the file saved with F2.
TEST_F(RealDisplay, TypingBelowAShortFilesEndGoesIntoTheFileOpenedFromTheMenu) {
  const fs::path file = g_home / "short.txt";
  const std::string text = Lines({"one", "two", "three", "four", "five"});
  ASSERT_TRUE(WriteBytes(file, text));
  OpenFileMenu();
  if (HasFatalFailure()) return;
  Pause(300);
  // The place of "Открыть" that lies over the button "Создать ...".
  const QRect rest = OnGui([] {
    QMenu* menu = FormShowFile2->hmFileMenu;
    const QRect r = menu->actionGeometry(FormShowFile2->findChild<QAction*>(QStringLiteral("aOpen")));
    auto* bar = FormShowFile2->findChild<QToolBar*>(QStringLiteral("tlbShowFile"));
    QWidget* create = bar->widgetForAction(FormShowFile2->findChild<QAction*>(QStringLiteral("aNew")));
    return QRect(menu->mapToGlobal(r.topLeft()), r.size()).intersected(GlobalRect(create));
  });
  ASSERT_FALSE(rest.isEmpty()) << "\"Открыть\" does not lie over \"Создать ...\"";
  ASSERT_TRUE(ClickAt(rest));
  // The file dialog stands under the pointer, as it mostly does over the editor: the pointer
  // comes back to the button when it closes.
  ASSERT_TRUE(WaitFor([] { return Modal<QFileDialog>() != nullptr && Modal<QFileDialog>()->isVisible(); }))
      << "no file dialog";
  OnGui([&] { Modal<QFileDialog>()->move(rest.center() - QPoint(100, 100)); });
  Pause(500);
  // The name typed and Enter, as the user answers it.
  Xdo("type --delay 20 '" + file.string() + "'");
  Xdo("key Return");
  ASSERT_TRUE(WaitFor([&] { return ToFsPath(StrucRec.FileName) == file; })) << "the file did not open";
  Pause(800);  // the pointer's entering the button under it reaches the window
  const std::string said = OnGui([] { return FormShowFile2->PanelText(4); });
  if (said == "Новый файл") KeepPicture("newfile");
  EXPECT_NE(said, "Новый файл");

  Xdo("key ctrl+End");
  ASSERT_TRUE(WaitFor([] { return StrucRec.CaretY / std::max(StrucRec.RowHeight, 1) > 5; }, 5000))
      << "the caret is not below the text";
  const int line = OnGui([] { return static_cast<int>(StrucRec.TopLine) + StrucRec.CaretY / std::max(StrucRec.RowHeight, 1); });
  Xdo("type --delay 80 xyz");
  std::string want = text;
  for (int k = 6; k < line; ++k) want += "\r\n";
  want += "xyz\r\n";
  const bool typed = WaitFor([&] { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()) == want; }, 5000);
  if (!typed) KeepPicture("typedbelow");
  EXPECT_TRUE(typed) << "the text is now: " << OnGui([] { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); });
  Xdo("key F2");
  ASSERT_TRUE(WaitFor([] { return !StrucRec.Modified; }, 5000)) << "not saved";
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), want);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  char folder[] = "/tmp/korvix-display-XXXXXX";
  if (!mkdtemp(folder)) {
    std::perror("korvix display checks: no program folder");
    return 1;
  }
  g_home = folder;
  setenv("KORVIX_HOME", folder, 1);
  // The checks run beside the program; when they are done the program ends.
  std::atomic<int> result{1};
  std::atomic<bool> ended{false};
  std::thread checks([&] {
    while (!QCoreApplication::instance()) {
      if (ended) return;  // the program did not start (it said why)
      Pause(20);
    }
    Pause(200);
    result = RUN_ALL_TESTS();
    // The program ends as a user ends it: the windows over the editor closed, then the editor.
    OnGui([] {
      for (int i = 0; i < 5 && QApplication::activeModalWidget() && QApplication::activeModalWidget() != FormShowFileC; ++i)
        QApplication::activeModalWidget()->close();
      if (FormShowFileC && FormShowFileC->isVisible()) FormShowFileC->close();
    });
    Later([] {
      if (FormShowFile2) FormShowFile2->close();
    });
    for (int waited = 0; waited < 10000 && !ended; waited += 50) Pause(50);
    if (!ended) {
      std::fprintf(stderr, "korvix display checks: the program did not end with its editor\n");
      result = 1;
      Later([] { QCoreApplication::exit(0); });
    }
  });
  char name[] = "korvix";
  char config[] = "ED";
  char* args[] = {name, config, nullptr};
  const int rc = RunKorvixProgram(2, args);
  ended = true;
  checks.join();
  if (rc != 0) std::fprintf(stderr, "korvix display checks: the program ended with %d\n", rc);
  std::error_code ignored;
  fs::remove_all(g_home, ignored);
  return result != 0 ? result.load() : (rc != 0 ? 1 : 0);
}
