// Checks of typesetting on a real X server: the page viewer's pages and its wheel, the PDF written
// from it read back by poppler, the PDF-file printer's page setup opened from the editor's menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/display/DisplaySupport.h"
#include "app/tests/SpecPageReading.h"
#include "app/tests/SpecSetSampleDocument.h"
#include "editor/FormShowFile2.h"
#include "foundation/FormMenu.h"
#include "foundation/RadioGroup.h"
#include "foundation/TextBoundary.h"
#include "typeset/FormPageSetup.h"
#include "typeset/FormSelectDocShow.h"
#include "typeset/FormShowFileC.h"
#include "typeset/FormSpecSetParams.h"
#include "typeset/SpecLinks.h"
#include "typeset/SpecPrinter.h"
#include "typeset/SpecViewerImage.h"

namespace {

// A path as the program's engines take it (Windows-1251).
std::string Cp1251Path(const fs::path& path) {
  std::string text;
  return FromFsPath(path, text) ? text : path.string();
}

// The page viewer, shown modally, with no window over it.
bool ViewerInFront() { return QApplication::activeModalWidget() == FormShowFileC; }

// The open file typeset from the editor's menu "Спецнабор" -> "Просмотр и печать": the font hint
// of a first run answered, all pages chosen in the page-range dialog (or the range given, "В
// заданном диапазоне"); the viewer in front.
void TypesetFromTheMenu(const char* range = nullptr) {
  Later([] { FormShowFile2->findChild<QAction*>(QStringLiteral("hmShowFile"))->trigger(); });
  bool rangeAsked = false;
  for (int i = 0; i < 3 && !rangeAsked; ++i) {
    if (!WaitFor([] { return QApplication::activeModalWidget() != nullptr || (FormShowFileC && FormShowFileC->isVisible()); }))
      break;
    if (OnGui([] { return Modal<QMessageBox>() != nullptr; })) AnswerMessage();
    else if (OnGui([] { return Modal<TFormSelectDocShow>() != nullptr; }))
      rangeAsked = Answer<TFormSelectDocShow>([range](TFormSelectDocShow* d) {
        // The dialog keeps the choice of its last showing: "Все" is chosen again.
        d->rgSelectSpan->Item(range ? 1 : 0)->click();
        if (range) d->edSpan->setText(ToQt(range));
        d->bbOk->click();
      });
    else break;
  }
  const bool shown =
      WaitFor([] { return FormShowFileC && FormShowFileC->isVisible() && ViewerInFront(); }, 60000);
  if (!shown) KeepPicture("viewer");
  ASSERT_TRUE(shown) << "the page viewer did not open";
}

// A marked-up document: the heading, then numbered paragraphs of a few lines each.
std::string ParagraphsDocument(const std::string& heading, int paragraphs) {
  std::vector<std::string> source = {"[h1]" + heading};
  for (int i = 1; i <= paragraphs; ++i)
    source.push_back("[p]Абзац номер " + std::to_string(i) +
                     ". Страницы документа стоят в окне одна под другой, текст набран обычным шрифтом и "
                     "занимает несколько строк на странице.[/p]");
  return Lines(source);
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

// The print dialog of the prints that follow: the printer that writes a PDF file, the file named.
void PrintDialogNames(const fs::path& pdf) {
  OnGui([pdf] {
    PrintDialogSlot = [pdf](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(pdf.string()));
      return true;
    };
  });
}

// The viewer's page (from 0) on the screen beside the page as the viewer drew it: the pixels of
// the view that differ from the drawn page's, and the pixels of the page in view.
// The editor's "Файл → Печать" chosen with the mouse.
void ChooseEditorPrint() {
  OpenFileMenu();
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(ClickAt(OnGui([] {
    QMenu* menu = FormShowFile2->hmFileMenu;
    const QRect r = menu->actionGeometry(FormShowFile2->findChild<QAction*>(QStringLiteral("aPrnt")));
    return QRect(menu->mapToGlobal(r.topLeft()), r.size());
  })));
}

std::pair<int, int> PageOnTheScreen(int page) {
  const QRect view = OnGui([] { return GlobalRect(FormShowFileC->ScrollBox1->viewport()); });
  const QPoint origin = OnGui([] { return FormShowFileC->Image->mapToGlobal(QPoint(0, 0)); });
  const QImage drawn = OnGui([page] { return SpecViewerPages().PageImage(page); });
  const int pageTop = page * OnGui([] { return SpecScreen().ScreenPageHeight; });
  const QImage screen = Screen();
  int differ = 0, seen = 0;
  for (int y = view.top(); y <= view.bottom(); ++y)
    for (int x = view.left(); x <= view.right(); ++x) {
      const QPoint at(x - origin.x(), y - origin.y() - pageTop);
      if (!drawn.rect().contains(at)) continue;
      ++seen;
      differ += std::abs(qGray(screen.pixel(x, y)) - qGray(drawn.pixel(at))) > 40;
    }
  return {differ, seen};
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

// The print dialog of a document opened from a folder outside the home folder, as the editor's
// File menu "Распечатать файл" opens it, twice: the PDF file it proposes is the document's folder
// and name with ".pdf", not that full name put below the home folder (a path that is nowhere).
TEST_F(RealDisplay, ThePrintDialogProposesThePdfBesideTheDocument) {
  const fs::path folder = g_home / "docs";
  fs::create_directories(folder);
  const fs::path file = folder / ToFsPath("печать.txt");
  ASSERT_TRUE(WriteBytes(file, Lines({"Печать документа", "вторая строка"})));
  OpenInEditor(file);
  if (HasFatalFailure()) return;
  const std::string proposed = (folder / ToFsPath("печать.pdf")).string();
  for (int time = 1; time <= 2; ++time) {
    SCOPED_TRACE("print " + std::to_string(time));
    OnGui([] { SpecPrinter().Printer().setOutputFileName(QString()); });
    ChooseEditorPrint();
    if (HasFatalFailure()) return;
    std::string shown;
    const bool asked = Answer<QPrintDialog>([&](QPrintDialog* d) {
      if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("filename"))) shown = name->text().toStdString();
      d->reject();
    });
    if (!asked) KeepPicture("printdialog");
    ASSERT_TRUE(asked) << "no print dialog";
    EXPECT_EQ(shown, proposed);
    ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 5000));
  }
}

// The files of the check below, in the program folder it prepares: the long text, its earlier
// PDF file, and the mark the printing check leaves once the print tells its sheets.
fs::path SignalledText(const fs::path& home) { return home / "signalled.txt"; }
fs::path SignalledPdf(const fs::path& home) { return home / "signalled.pdf"; }
fs::path PrintingMark(const fs::path& home) { return home / "printing"; }

// The long text of the checks below and its earlier PDF file, in a program folder of their own
// under the checks' one; the earlier file's bytes.
std::string WriteTheLongTextAndItsEarlierFile(const fs::path& home) {
  fs::create_directories(home);
  std::string text;
  for (int n = 1; n <= 120000; ++n) text += Lines({"Строка " + std::to_string(n) + " отчёта о поставках"});
  EXPECT_TRUE(WriteBytes(SignalledText(home), text));
  const std::string earlier = "%PDF-1.4 the earlier print\n";
  EXPECT_TRUE(WriteBytes(SignalledPdf(home), earlier));
  return earlier;
}

// The editor's "Печать" of the long text of the checks below into its earlier PDF file, until the
// print tells its sheets.
void PrintTheLongTextIntoItsEarlierFile() {
  OpenInEditor(SignalledText(g_home));
  if (::testing::Test::HasFatalFailure()) return;
  PrintDialogNames(SignalledPdf(g_home));
  ChooseEditorPrint();
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(WaitFor([] { return FormShowFile2->PanelText(4).find("; Печать страницы: ") != std::string::npos; }, 30000))
      << "the print tells no sheets";
}

// Run by the check below in a start of its own: the editor's "Печать" of a long text into its
// earlier PDF file; once the print tells its sheets the check leaves its mark and waits for the
// program to end (the check below sends it a signal).
TEST_F(EndsItself, TheEditorPrintsUntilASignalEndsTheProgram) {
  PrintTheLongTextIntoItsEarlierFile();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WriteBytes(PrintingMark(g_home), ""));
  for (int waited = 0; waited < 60000 && !g_programEnded; waited += 100) Pause(100);
  EXPECT_TRUE(g_programEnded) << "no signal ended the program";
}

// The system's SIGTERM (a logout, a kill) sent to the program while the editor prints, in a start
// of the check above: the print stops as Esc stops it, its work file beside the earlier file goes,
// the earlier file stays as it was, what the program says of it is on the console (nobody is
// there to answer a box), and the program ends by that signal, its folder free.
TEST_F(RealDisplay, ASignalStopsTheEditorsPrintAndEndsTheProgram) {
  const fs::path home = g_home / "signalled";
  const std::string earlier = WriteTheLongTextAndItsEarlierFile(home);
  if (HasFailure()) return;
  const auto workFiles = [&home] {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(home))
      if (entry.path().filename().string().rfind(".korvix-tmp-", 0) == 0) ++count;
    return count;
  };
  int beside = -1;
  const std::optional<int> end = RunEndingCheck(home, "EndsItself.TheEditorPrintsUntilASignalEndsTheProgram", 150000, [&](pid_t pid) {
    if (!fs::exists(PrintingMark(home))) return false;
    beside = workFiles();
    kill(pid, SIGTERM);
    return true;
  });
  ASSERT_TRUE(end.has_value()) << "the program did not end: " << EndingCheckConsole(home);
  EXPECT_TRUE(WIFSIGNALED(*end) && WTERMSIG(*end) == SIGTERM) << *end << "\n" << EndingCheckConsole(home);
  EXPECT_TRUE(EndingCheckPassed(home, "EndsItself.TheEditorPrintsUntilASignalEndsTheProgram")) << EndingCheckConsole(home);
  EXPECT_EQ(beside, 1) << "no print's work file when the signal came";
  EXPECT_EQ(workFiles(), 0);
  EXPECT_EQ(Read(SignalledPdf(home)), earlier);
  EXPECT_NE(EndingCheckConsole(home).find("korvix: " + Cp1251ToUtf8("Печать прервана PDF-файл не записан: " +
                                                                     Cp1251Path(SignalledPdf(home)))),
            std::string::npos)
      << EndingCheckConsole(home);
  EXPECT_FALSE(fs::exists(home / "Korvix.lock"));
}

// Run by the check below in a start of its own, at the start menu: the editor opened from the
// menu prints a long text into its earlier PDF file, and the window manager closes the editor
// while it prints. The print stops as Esc stops it and its box says the file was not written;
// then the editor closes and the menu is back, the program going on. The menu's close ends it.
TEST_F(EndsItselfAtTheStartMenu, ClosingTheEditorWhileItPrintsStopsThePrintAndGivesTheMenuBack) {
  EditorFromTheStartMenu();
  if (HasFatalFailure()) return;
  PrintTheLongTextIntoItsEarlierFile();
  if (HasFatalFailure()) return;
  CloseAsTheWindowManagerDoes(OnGui([] { return static_cast<unsigned long>(FormShowFile2->winId()); }));
  if (!WaitFor([] { return Modal<QMessageBox>() != nullptr && Modal<QMessageBox>()->isVisible(); }, 30000)) {
    KeepPicture("closedprintnobox");
    ADD_FAILURE() << "no box after the close";
  } else {
    const std::string told = AnswerMessage();
    EXPECT_NE(told.find(Cp1251ToUtf8("Печать прервана")), std::string::npos) << told;
    EXPECT_NE(told.find(Cp1251ToUtf8("(прежний файл оставлен без изменений)")), std::string::npos) << told;
  }
  TheMenuIsBackAndEndsTheProgram("closedprintnomenu");
}

// The check above, in a start of its own at the start menu: the window manager's close of the
// editor the menu opened stops its print of a long text; the earlier PDF file stays as it was
// with no work file beside it (no process prints on unseen and replaces it), and the program
// goes on until its menu closes.
TEST_F(RealDisplay, ClosingTheEditorOfTheStartMenuWhileItPrintsKeepsTheEarlierFile) {
  const fs::path home = g_home / "menuprint";
  const std::string earlier = WriteTheLongTextAndItsEarlierFile(home);
  if (HasFailure()) return;
  const std::string check = "EndsItselfAtTheStartMenu.ClosingTheEditorWhileItPrintsStopsThePrintAndGivesTheMenuBack";
  const std::optional<int> end = RunEndingCheck(home, check, 150000);
  ASSERT_TRUE(end.has_value()) << "the program did not end: " << EndingCheckConsole(home);
  EXPECT_TRUE(WIFEXITED(*end) && WEXITSTATUS(*end) == 0) << EndingCheckConsole(home);
  EXPECT_TRUE(EndingCheckPassed(home, check)) << EndingCheckConsole(home);
  EXPECT_TRUE(Read(SignalledPdf(home)) == earlier) << "the earlier PDF file was replaced";
  for (const auto& entry : fs::directory_iterator(home))
    EXPECT_NE(entry.path().filename().string().rfind(".korvix-tmp-", 0), 0u) << "a work file is left: " << entry.path();
  EXPECT_FALSE(fs::exists(home / "Korvix.lock"));
}

// The files of the check below, in the program folder it prepares: the long document and its
// earlier PDF file.
fs::path ClosedDocument(const fs::path& home) { return home / "closed.txt"; }
fs::path ClosedDocumentPdf(const fs::path& home) { return home / "closed.pdf"; }

// A stopped print or PDF left the earlier file pdf byte for byte, and its folder holds the names
// it held (no work file).
void ExpectTheEarlierFileAlone(const fs::path& pdf, const std::string& earlier, const std::vector<std::string>& names) {
  std::ifstream in(pdf, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), earlier);
  std::vector<std::string> there;
  for (const fs::directory_entry& e : fs::directory_iterator(pdf.parent_path())) there.push_back(e.path().filename().string());
  std::sort(there.begin(), there.end());
  EXPECT_EQ(there, names);
}

// The viewer's "PDF-файл" of all pages over the earlier file pdf, until it tells its pages.
void StartTheViewersPdfOverTheEarlierFile(const fs::path& pdf) {
  Later([] { FormShowFileC->tbSaveClick(); });
  ASSERT_TRUE(Answer<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }))
      << "no question about all pages";
  ASSERT_TRUE(AnswerFileDialog(pdf)) << "no file dialog for the PDF";
  // The earlier file is replaced.
  ASSERT_TRUE(Answer<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }))
      << "no question about the earlier file";
  ASSERT_TRUE(WaitFor([] { return FromQt(FormShowFileC->sbMesg->currentMessage()).find("Генерация PDF страницы") != std::string::npos; },
                      60000))
      << "the pages are not being written";
}

// The window manager's close of a window while the viewer writes its PDF: the writing stops and
// its box says so (a picture under the name where no box comes).
void ExpectTheWritingStoppedByTheCloseOf(unsigned long window, const char* picture) {
  CloseAsTheWindowManagerDoes(window);
  if (!WaitFor([] { return Modal<QMessageBox>() != nullptr && Modal<QMessageBox>()->isVisible(); }, 30000)) {
    KeepPicture(picture);
    FAIL() << "no box after the close";
  }
  const std::string told = AnswerMessage();
  EXPECT_NE(told.find(Cp1251ToUtf8("Процесс генерации прерван")), std::string::npos) << told;
}

// Run by the check below in a start of its own: a long document typeset from the editor's menu,
// the viewer's "PDF-файл" over the earlier PDF file, and the editor's window closed by the window
// manager while the pages are written, the modal viewer standing over it. The writing stops as
// Esc stops it and says so, the viewer closes, and the program ends.
TEST_F(EndsItself, ClosingTheEditorWhileTheViewerWritesAPdfStopsTheWriting) {
  OpenInEditor(ClosedDocument(g_home));
  TypesetFromTheMenu();
  if (HasFatalFailure()) return;
  StartTheViewersPdfOverTheEarlierFile(ClosedDocumentPdf(g_home));
  if (HasFatalFailure()) return;
  ExpectTheWritingStoppedByTheCloseOf(OnGui([] { return static_cast<unsigned long>(FormShowFile2->winId()); }),
                                      "closedpdfnobox");
  if (HasFatalFailure()) return;
  for (int waited = 0; waited < 30000 && !g_programEnded; waited += 100) Pause(100);
  EXPECT_TRUE(g_programEnded) << "the program went on after its main window closed";
}

// The check above, in a start of its own: the window manager's close of the editor, which the
// modal viewer blocks, stops the viewer's PDF of a long document and ends the program; the
// earlier PDF file stays as it was, and no work file is left beside it.
TEST_F(RealDisplay, ClosingTheEditorWhileTheViewerWritesAPdfStopsItAndEndsTheProgram) {
  const fs::path home = g_home / "closedpdf";
  fs::create_directories(home);
  ASSERT_TRUE(WriteBytes(ClosedDocument(home), ParagraphsDocument("Длинный документ", 6000)));
  const std::string earlier = "%PDF-1.4 the earlier document\n";
  ASSERT_TRUE(WriteBytes(ClosedDocumentPdf(home), earlier));
  const std::string check = "EndsItself.ClosingTheEditorWhileTheViewerWritesAPdfStopsTheWriting";
  const std::optional<int> end = RunEndingCheck(home, check, 240000);
  ASSERT_TRUE(end.has_value()) << "the program did not end: " << EndingCheckConsole(home);
  EXPECT_TRUE(WIFEXITED(*end) && WEXITSTATUS(*end) == 0) << EndingCheckConsole(home);
  EXPECT_TRUE(EndingCheckPassed(home, check)) << EndingCheckConsole(home);
  EXPECT_EQ(Read(ClosedDocumentPdf(home)), earlier);
  for (const auto& entry : fs::directory_iterator(home))
    EXPECT_NE(entry.path().filename().string().rfind(".pdf-", 0), 0u) << "a work file is left: " << entry.path();
  EXPECT_FALSE(fs::exists(home / "Korvix.lock"));
}

// The page viewer closed by the window manager a moment after its "PDF-файл" began writing a long
// document over an earlier file: the writing stops as Esc stops it and says so, the earlier file
// stays as it was with no work file beside it, the viewer goes once the writing has returned,
// and the editor stays, the program going on.
TEST_F(RealDisplay, ClosingTheViewerWhileItWritesAPdfStopsTheWritingAndKeepsTheEarlierFile) {
  const fs::path folder = g_home / "viewerclosed";
  fs::create_directories(folder);
  const fs::path document = folder / "closed.txt", pdf = folder / "closed.pdf";
  ASSERT_TRUE(WriteBytes(document, ParagraphsDocument("Длинный документ", 1500)));
  const std::string earlier = "%PDF-1.4 the earlier document\n";
  ASSERT_TRUE(WriteBytes(pdf, earlier));
  OpenInEditor(document);
  TypesetFromTheMenu();
  if (HasFatalFailure()) return;
  StartTheViewersPdfOverTheEarlierFile(pdf);
  if (HasFatalFailure()) return;
  ExpectTheWritingStoppedByTheCloseOf(OnGui([] { return static_cast<unsigned long>(FormShowFileC->winId()); }),
                                      "closedviewernobox");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitFor([] { return !FormShowFileC || !FormShowFileC->isVisible(); }, 10000)) << "the viewer stayed";
  EXPECT_TRUE(OnGui([] { return FormShowFile2 && FormShowFile2->isVisible(); })) << "the editor went with the viewer";
  ExpectTheEarlierFileAlone(pdf, earlier, {"closed.pdf", "closed.txt"});
}

// The print dialog of the editor's "Печать", its file name typed over at the keyboard: the new
// name of a file, and the name of the file printed before (the name field offers the names of
// the folder as they are typed); then Return, or a click on "Печать". That first Return or
// click prints (once the dialog's question whether to replace a file of that name is answered
// "Да"): the dialog goes and the file named holds the text's pages.
TEST_F(RealDisplay, ThePrintDialogPrintsAtTheFirstReturnOrClickAfterTheNameIsTyped) {
  const fs::path folder = g_home / "printname";
  fs::create_directories(folder);
  const fs::path file = folder / "short.txt";
  ASSERT_TRUE(WriteBytes(file, Lines({"Печать в файл", "вторая строка"})));
  OpenInEditor(file);
  if (HasFatalFailure()) return;
  struct Case {
    const char* name;
    bool byReturn;
  } cases[] = {{"first.pdf", true}, {"first.pdf", false}, {"second.pdf", false}, {"second.pdf", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.byReturn ? " Return" : " click"));
    const fs::path pdf = folder / c.name;
    const bool existed = fs::exists(pdf);
    std::error_code ignored;
    fs::resize_file(pdf, 0, ignored);
    ChooseEditorPrint();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitFor([] { return Modal<QPrintDialog>() != nullptr && Modal<QPrintDialog>()->isVisible(); }))
        << "no print dialog";
    const QPointer<QPrintDialog> dialog = OnGui([] { return QPointer<QPrintDialog>(Modal<QPrintDialog>()); });
    Pause(300);
    const auto field = [dialog] { return dialog->findChild<QLineEdit*>(QStringLiteral("filename")); };
    ASSERT_TRUE(OnGui([&] { return field() != nullptr && field()->isEnabled(); })) << "no file name to type";
    ASSERT_TRUE(ClickAt(OnGui([&] { return GlobalRect(field()); })));
    ASSERT_TRUE(Xdo("key ctrl+a"));
    ASSERT_TRUE(Xdo("type --delay 30 '" + pdf.string() + "'"));
    Pause(500);
    if (c.byReturn) {
      ASSERT_TRUE(Xdo("key Return"));
    } else {
      const QRect print = OnGui([dialog] {
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
          if (b->isDefault()) return GlobalRect(b);
        return QRect();
      });
      ASSERT_FALSE(print.isEmpty()) << "no button \"Печать\"";
      ASSERT_TRUE(ClickAt(print));
    }
    const auto shown = [dialog] { return dialog && dialog->isVisible(); };
    const bool asked = WaitFor([&] { return !shown() || Modal<QMessageBox>() != nullptr; }, 5000) && OnGui([] {
      QMessageBox* box = Modal<QMessageBox>();
      if (box && box->button(QMessageBox::Yes)) box->button(QMessageBox::Yes)->click();
      return box != nullptr;
    });
    EXPECT_EQ(asked, existed) << "the question whether to replace the file";
    const bool gone = WaitFor([&] { return !shown(); }, 5000);
    if (!gone) {
      KeepPicture("printnameshown");
      OnGui([dialog] {
        if (dialog) dialog->reject();
      });
    }
    EXPECT_TRUE(gone) << "the dialog stayed after the first " << (c.byReturn ? "Return" : "click");
    ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr && FormShowFile2->PanelText(4).empty(); },
                        30000));
    if (gone) {
      EXPECT_GT(fs::file_size(pdf, ignored), 1000u) << "nothing printed into " << pdf;
    }
  }
}

// The editor's "Печать" of a long text into an existing PDF file, Esc typed on the keyboard while
// it prints: the editor's status panel tells the sheets as they go with the hint that Esc stops
// them, the print stops, a box on the screen says so and that the file was not written, the
// panel says it stopped, and the earlier file is as it was with nothing beside it.
TEST_F(RealDisplay, TheEditorsPrintStopsOnEscKeepingTheEarlierFile) {
  const fs::path folder = g_home / "print";
  fs::create_directories(folder);
  const fs::path file = folder / "long.txt";
  {
    std::string text;
    for (int n = 1; n <= 120000; ++n) text += Lines({"Строка " + std::to_string(n) + " отчёта о поставках"});
    ASSERT_TRUE(WriteBytes(file, text));
  }
  const fs::path pdf = folder / "long.pdf";
  const std::string earlier = "%PDF-1.4 the earlier print\n";
  ASSERT_TRUE(WriteBytes(pdf, earlier));
  OpenInEditor(file);
  if (HasFatalFailure()) return;
  // The print dialog names the file; the program's own dialog comes back however the check ends.
  struct DialogBack {
    std::function<bool(QPrinter&)> dialog = OnGui([] { return PrintDialogSlot; });
    ~DialogBack() {
      OnGui([this] { PrintDialogSlot = dialog; });
    }
  } dialogBack;
  PrintDialogNames(pdf);
  ChooseEditorPrint();
  if (HasFatalFailure()) return;
  // The panel as the GUI reads it (WaitFor asks there), and as the check reads it.
  const auto panelNow = [] { return FormShowFile2->PanelText(4); };
  const auto panel = [&] { return OnGui(panelNow); };
  const bool printing = WaitFor([&] { return panelNow().find("; Печать страницы: ") != std::string::npos; }, 30000);
  if (!printing) KeepPicture("editorprint");
  ASSERT_TRUE(printing) << "the print tells no sheets: " << Cp1251ToUtf8(panel());
  EXPECT_NE(panel().find("; остановить - Esc"), std::string::npos) << Cp1251ToUtf8(panel());
  ASSERT_TRUE(Xdo("key Escape"));
  if (!WaitFor([] { return Modal<QMessageBox>() != nullptr && Modal<QMessageBox>()->isVisible(); }, 30000)) {
    KeepPicture("editorprintnobox");
    FAIL() << "no box after Esc";
  }
  const QString box = QString::fromStdString(AnswerMessage());
  for (const std::string& said : {std::string("Процесс печати прерван по Esc"), "PDF-файл не записан: " + Cp1251Path(pdf),
                                  std::string("(прежний файл оставлен без изменений)")})
    EXPECT_TRUE(box.contains(ToQt(said))) << box.toStdString();
  EXPECT_EQ(panel(), "Процесс печати прерван по Esc");
  ExpectTheEarlierFileAlone(pdf, earlier, {"long.pdf", "long.txt"});
}

// A document typeset from the editor's menu: the page viewer shows the pages with their text,
// its wheel scrolls them by lines, and the PDF written from it has the text on its pages. The
// page block's context table waiting in the exchange file "_tmp.txt" stays as it was.
TEST_F(RealDisplay, ThePageViewerAndItsPdfShowTheTextAndTheWheelScrolls) {
  const fs::path exchange = g_home / "_tmp.txt";
  const std::string table = Lines({"1\tзапрос\tответ\t"});
  ASSERT_TRUE(WriteBytes(exchange, table));
  const fs::path file = g_home / "document.txt";
  ASSERT_TRUE(WriteBytes(file, ParagraphsDocument("Просмотр документа", 40)));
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

// A document of several pages typeset with only its second page shown: the viewer's "PDF-файл",
// pressed with the mouse, asks nothing (a file of all pages cannot be made while a range is
// shown); the parameters window comes up on its page tab with the range given and "PDF-файл"
// ticked, and its "PDF-файл" writes that one page. With KORVIX_DISPLAY_SHOTS set the parameters
// window's picture is kept as rangepdf-params.png.
TEST_F(RealDisplay, WithARangeShownTheViewersPdfOffersTheRangeWithoutAQuestion) {
  const fs::path file = g_home / "range.txt";
  ASSERT_TRUE(WriteBytes(file, ParagraphsDocument("Диапазон страниц", 60)));
  OpenInEditor(file);
  TypesetFromTheMenu("2");
  if (HasFatalFailure()) return;
  Pause(300);
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(FormShowFileC->ToolBar1->widgetForAction(FormShowFileC->tbSave)); })));
  const auto params = [] { return Modal<TFormSpecSetParams>(); };
  if (!WaitFor([] { return QApplication::activeModalWidget() != FormShowFileC; }) || !OnGui(params)) {
    KeepPicture("rangepdf");
    FAIL() << "not the parameters window: "
           << (OnGui([] { return Modal<QMessageBox>() != nullptr; }) ? AnswerMessage() : std::string("nothing came"));
  }
  ASSERT_TRUE(WaitFor([&] { return params() && params()->isVisible(); }));
  Pause(300);
  KeepPicture("rangepdf-params");
  EXPECT_TRUE(OnGui([&] { return params()->pcParams->currentWidget() == params()->tsNumPagePrn; }));
  EXPECT_TRUE(OnGui([&] { return params()->cbCrtPdf->isChecked(); }));
  EXPECT_EQ(OnGui([&] { return params()->rgSelectSpan->ItemIndex(); }), 1);
  EXPECT_EQ(OnGui([&] { return FromQt(params()->edSpan->text()); }), "2");
  ASSERT_TRUE(ClickAt(OnGui([&] { return GlobalRect(params()->bbPrintPages); })));
  const fs::path pdf = g_home / "range.pdf";
  ASSERT_TRUE(AnswerFileDialog(pdf)) << "no file dialog for the PDF";
  ASSERT_TRUE(WaitFor([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0 && ViewerInFront(); }, 60000))
      << "no PDF written";
  Pause(500);
  EXPECT_EQ(std::system(("pdfinfo '" + pdf.string() + "' | grep -q '^Pages: *1$'").c_str()), 0)
      << "not the one page of the range";
}

// A generated report (a contents of bookmark links, headings, numbered lists with nested bulleted
// lists, a picture, a frame, a table of 69 rows under a header row) typeset from the editor's
// menu: its second page, brought into view by the viewer's arrow, is on the screen as the viewer
// drew it; the same page of the PDF written from the viewer has the same marks at the start of
// every line (labels, bullets, no stray dots) and its lines where the viewer's stand, at the
// printed page's scale, inside the text area; the contents names the pages the headings stand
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
  const auto [differ, seen] = PageOnTheScreen(1);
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
  // Each line is read on the PDF's page in its rows there, at the printed page's scale: lines set
  // closer on paper than on the screen may touch.
  const SpecPagePicture shownPage = OnGui([] { return SpecViewerPagePicture(2); });
  const SpecPagePicture printedPage = SpecPdfPagePicture(Cp1251Path(pdf), 2);
  const std::vector<SpecInkLine> shownLines = listLines(shownPage);
  EXPECT_GE(shownLines.size(), 12u);
  const SpecSheetPlacement at(printedPage.image.width(), printedPage.image.height(), shownPage.top);
  for (size_t i = 0; i < shownLines.size(); ++i) {
    const int top = static_cast<int>(std::ceil(at.ToSheet(shownLines[i].top)));
    const int bottom = static_cast<int>(std::floor(at.ToSheet(shownLines[i].bottom)));
    const std::vector<int> printed = SpecInkColumns(printedPage, top, bottom, 10, 60);
    EXPECT_LE(SpecUnmatchedColumns(shownLines[i].columns, printed), 2) << "line " << i + 1;
    EXPECT_LE(SpecUnmatchedColumns(printed, shownLines[i].columns), 2) << "line " << i + 1;
  }
  // Page 2 of the PDF holds its rows of ink where the viewer's page 2 holds them, at the printed
  // page's scale, with nothing below its text area or past its right edge.
  const auto [headerGap, footerGap] = OnGui([] { return std::pair{SpecRun().HeaderGap, SpecRun().FooterGap}; });
  for (const std::string& fault : SpecPrintedPageApart(shownPage, printedPage.image, headerGap, footerGap))
    ADD_FAILURE() << fault;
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
    if (at != std::string::npos) {
      EXPECT_EQ(all.find(cell, at + 1), std::string::npos) << "row " << row << " twice";
    }
  }
}

// A heading longer than the line, typeset from the editor's menu: on the screen the viewer's first
// page is as the viewer drew it, the heading broken onto further lines, every row of its ink
// inside the page's text area (none runs off the page's edges), and the PDF written from the
// viewer holds the heading's words with their blanks.
TEST_F(RealDisplay, AHeadingLongerThanTheLineStaysOnTheViewersPage) {
  const std::string heading =
      "Отчёт лаборатории измерений о работе всех подразделений за прошедший год с таблицами поставок, схемами "
      "складов и выводами комиссии";
  const fs::path file = g_home / "heading.txt";
  ASSERT_TRUE(WriteBytes(file, Lines({"[h2]" + heading, "[p]Отчёт описывает работу подразделения.[/p]"})));
  OpenInEditor(file);
  TypesetFromTheMenu();
  if (HasFatalFailure()) return;
  Pause(500);
  const auto [differ, seen] = PageOnTheScreen(0);
  if (differ * 50 > seen) KeepPicture("heading-page");
  EXPECT_GT(seen, 100000);
  EXPECT_LE(differ * 50, seen) << differ << " of " << seen << " pixels of the page differ from the viewer's page";
  // The rows of ink of the page, counted from the text's left edge across the whole page: the
  // heading's two lines and the paragraph's, each inside the text area.
  const SpecPagePicture page = OnGui([] { return SpecViewerPagePicture(1); });
  const std::vector<SpecInkLine> lines =
      SpecInkLines(page, page.top, page.bottom, page.left, page.image.width() - 1 - page.left);
  EXPECT_GE(lines.size(), 3u);
  for (const SpecInkLine& line : lines) {
    ASSERT_FALSE(line.columns.empty());
    EXPECT_GE(line.columns.front(), -2) << "rows " << line.top << "-" << line.bottom;
    EXPECT_LE(line.columns.back(), page.right - page.left + 2) << "rows " << line.top << "-" << line.bottom;
  }
  const fs::path pdf = g_home / "heading.pdf";
  SaveViewerPdf(pdf);
  if (HasFatalFailure()) return;
  // Read as a reader copies them: a word cut at a line's end ("лаборато-" "рия") whole again.
  static const QRegularExpression cut(QStringLiteral("(\\p{L})- "));
  const QString words = ToQt(SpecPdfPageWords(Cp1251Path(pdf), 1)).simplified().replace(cut, QStringLiteral("\\1"));
  EXPECT_TRUE(words.contains(ToQt(heading))) << words.toStdString();
}

}  // namespace
