// Printing to a PDF file as a user does it, through the print dialog's printer that writes a
// file: the page viewer's print button and the editor's "Файл → Печать". A print that cannot
// be written whole (a full disk) leaves the earlier file of that name as it was and nothing
// beside it, says why in a box and does not say it printed, and the prints after it in the same
// program are whole. The editor's print tells its sheets in the editor's status panel with the
// hint that Esc stops it, and Esc or "Прервать печать" stops it keeping the earlier file, and
// says so. The files are read back by pdfinfo and qpdf.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "app/tests/PageRunsByHand.h"
#include "app/tests/SpecPageReading.h"
#include "app/tests/SpecSetFromMenu.h"
#include "editor/FormShowFile2.h"
#include "editor/StrucRec.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/BoundByModes.h"
#include "foundation/testing/FileSizeLimit.h"
#include "foundation/testing/NearlyFullDisk.h"
#include "foundation/testing/TestSupport.h"
#include "typeset/FormShowFileC.h"
#include "typeset/SpecPdf.h"
#include "typeset/SpecPrinter.h"
#include "typeset/SpecRunState.h"
#include "typeset/TextPrint.h"
#include "GuardedProgram.h"

namespace fs = std::filesystem;

namespace {

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(ToFsPath(folder))) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Bytes(const std::string& file) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(file, bytes)) << file;
  return bytes;
}

// qpdf's word on a file: empty when it finds nothing wrong.
std::string QpdfFaults(const std::string& file) {
  QProcess p;
  p.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), ToQt(file)});
  p.waitForFinished(-1);
  if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return {};
  return (p.readAllStandardOutput() + p.readAllStandardError()).toStdString();
}

// The program's temporaries of this process in a folder (a print's work file is one).
std::vector<std::string> OurTemporaries(const std::string& folder) {
  std::vector<std::string> found;
  for (const std::string& name : Names(folder))
    for (const char* stem : {".korvix-tmp-", ".korvix-copy-", ".pdf-"})
      if (name.rfind(TempNamePrefix(stem), 0) == 0) found.push_back(name);
  return found;
}

// The print dialog of the print that follows: the printer that writes a PDF file, the file named.
void PrintDialogNames(const std::string& file) {
  PrintDialogSlot = [file](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(ToQt(file));
    return true;
  };
}

// The test's port, which also keeps what the editor's status panel 4 says at each of the
// program's Esc checks: what the user reads there while the print goes on.
class TPanelAtEscPort : public TEscKeyPort {
 public:
  std::vector<std::string> panel;
  // The user presses Esc at the first check where this holds.
  std::function<bool()> escWhen;
  bool EscPressed() override {
    if (FormShowFile2) panel.push_back(FormShowFile2->PanelText(4));
    if (escWhen && escWhen()) {
      escWhen = nullptr;
      PressEsc();
    }
    return TEscKeyPort::EscPressed();
  }
};

// A report of pages pages, thirty paragraphs each under a heading of its part's name, typeset from
// the editor's menu: all of its pages in the viewer, its text in the editor.
void TypesetReport(int pages, TFormShowFile2*& editor, const std::string& part = "Раздел") {
  std::string text;
  for (int page = 1; page <= pages; ++page) {
    text += std::string(page > 1 ? "[pg]\r\n" : "") + "[h2]" + part + " " + std::to_string(page) + "\r\n";
    for (int line = 1; line <= 30; ++line)
      text += "[p]Поставки шли равномерно, задержки были короткими и не повлияли на выпуск.[/p]\r\n";
  }
  const std::string source = ProgramDir() + "отчёт.txt";
  ASSERT_TRUE(WriteFileAtomic(source, text));
  editor = ShowInEditor(source);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(ShowAllSpecSetPages(editor));
}

// The print dialog itself, answered as a user answers it: the printer that writes a file chosen,
// the name typed over the one proposed, and "Печать" pressed; a dialog still standing after that
// (the name refused) is left with "Отмена". A box of Qt's own that comes meanwhile (a question
// or a refusal the program did not ask through its port) is closed with its Esc button, its text
// kept. Each press is made from the event loop, so that the boxes it brings are answered here.
class TPrintDialogAnswer {
 public:
  explicit TPrintDialogAnswer(std::string file) : file_(std::move(file)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { Answer(); });
    poll_.start(20);
  }
  bool shown = false;      // the dialog came
  bool stood = false;      // it stood after "Печать"
  bool fileNamed = false;  // it offered a printer that writes a file
  std::vector<std::string> boxes;

 private:
  static void PressLater(QDialog* dialog, QDialogButtonBox::StandardButton which, bool* pressing = nullptr,
                         bool* pressed = nullptr) {
    QTimer::singleShot(0, dialog, [dialog, which, pressing, pressed] {
      for (QDialogButtonBox* b : dialog->findChildren<QDialogButtonBox*>())
        if (QAbstractButton* button = b->button(which)) {
          if (pressing) *pressing = true;
          QTest::mouseClick(button, Qt::LeftButton);
          if (pressing) *pressing = false;
          break;
        }
      if (pressed) *pressed = true;
    });
  }
  void Answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      boxes.push_back(FromQt(box->text()));
      if (QAbstractButton* esc = box->escapeButton())
        esc->click();
      else
        box->done(0);
      return;
    }
    auto* dialog = qobject_cast<QPrintDialog*>(modal);
    if (!shown) {
      if (!dialog) return;
      shown = true;
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
      if (name && !name->isEnabled())
        if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers")))
          printers->setCurrentIndex(printers->count() - 1);  // the printer that writes a file comes last
      fileNamed = name && name->isEnabled();
      if (!fileNamed) {
        dialog->reject();
        return;
      }
      name->setText(ToQt(file_));
      PressLater(dialog, QDialogButtonBox::Ok, &pressing_, &pressed_);
      return;
    }
    if (!pressed_ || pressing_ || answered_) return;
    answered_ = true;
    stood = dialog && dialog->isVisible();
    if (stood) PressLater(dialog, QDialogButtonBox::Cancel);
  }
  std::string file_;
  QTimer poll_;
  bool pressing_ = false, pressed_ = false, answered_ = false;
};

class PrintToAFile : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"pdfinfo", "qpdf"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " is missing";
    RegisterKorvixParts();
    SpecOpenPdfFile = [](const std::string&) {};
    SetUiPort(std::make_unique<TPanelAtEscPort>());
    folder = ProgramDir() + "печать/";
    roomy = ProgramDir() + "место/";
    fs::create_directories(ToFsPath(folder));
    fs::create_directories(ToFsPath(roomy));
  }
  void TearDown() override {
    if (FormShowFileC) FormShowFileC->close();
    if (FormShowFile2) CloseEditor(FormShowFile2);
    // A folder left without write permission by a failed test is emptied all the same.
    std::error_code ec;
    fs::permissions(ToFsPath(folder), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  static TPanelAtEscPort& Port() { return dynamic_cast<TPanelAtEscPort&>(Ui()); }
  // The editor showing a text of lines lines.
  TFormShowFile2* Editor(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += "Строка " + std::to_string(i) + " отчёта о поставках и остатках\r\n";
    const std::string source = ProgramDir() + "отчёт.txt";
    EXPECT_TRUE(WriteFileAtomic(source, text));
    return ShowInEditor(source);
  }
  // The editor's "Файл → Печать" to the file.
  static void EditorPrint(TFormShowFile2* editor, const std::string& file) {
    PrintDialogNames(file);
    Port().Clear();
    Port().panel.clear();
    editor->Action("aPrnt")->trigger();
  }
  // The viewer's print button, all pages, to the file; the viewer's status line as it changes.
  std::vector<std::string> ViewerPrint(const std::string& file) {
    PrintDialogNames(file);
    Port().Clear();
    Port().answers.push_back(UiAnswer::Yes);
    std::vector<std::string> status;
    const QMetaObject::Connection watch = QObject::connect(
        FormShowFileC->sbMesg, &QStatusBar::messageChanged, [&status](const QString& m) { status.push_back(FromQt(m)); });
    FormShowFileC->tbPrint->trigger();
    QObject::disconnect(watch);
    return status;
  }
  // What a print onto the full disk left: the box saying why the file was not written, the
  // earlier file as it was and nothing beside it.
  void ExpectKept(const std::string& pdf, const NearlyFullDisk& disk, const std::string& earlier,
                  const std::vector<std::string>& names) {
    EXPECT_EQ(Port().Texts("message"),
              std::vector<std::string>{"PDF-файл не записан: " + pdf + "\r\n" + disk.Reason() +
                                       "\r\n(прежний файл оставлен без изменений)"});
    EXPECT_TRUE(Bytes(pdf) == earlier);
    EXPECT_EQ(Names(folder), names);
  }
  // Two prints after it, where there is room, each by print(file): whole files of pages pages.
  void ExpectLaterPrintsWhole(const std::function<void(const std::string& file)>& print, int pages) {
    for (const char* name : {"первая.pdf", "вторая.pdf"}) {
      const std::string later = roomy + name;
      print(later);
      EXPECT_TRUE(Port().Texts("message").empty());
      EXPECT_EQ(SpecPdfPageCount(later), pages) << name;
      EXPECT_EQ(QpdfFaults(later), "") << name;
    }
  }
  // The three ways a user writes a document's pages into a PDF file.
  enum class Way { ViewerPrint, EditorPrint, PdfFile };
  static const char* WayName(Way way) {
    return way == Way::ViewerPrint ? "the viewer's print" : way == Way::EditorPrint ? "the editor's print" : "\"PDF-файл\"";
  }
  // A document of pages pages typeset from the editor's menu, all of them in the viewer; the
  // editor shows its text (three sheets of its print and more).
  void Document(int pages) {
    TypesetReport(pages, docEditor);
    if (HasFatalFailure()) return;
    ASSERT_EQ(SpecRun().SpecPageStarts.Count(), pages);
    documentPages = pages;
    // The sheets of the editor's print of the text.
    const std::string probe = roomy + "листы.pdf";
    WriteBy(Way::EditorPrint, probe);
    editorPages = SpecPdfPageCount(probe);
    ASSERT_GE(editorPages, 3);
    fs::remove(ToFsPath(probe));
  }
  // The pages written by the way into the file: the viewer's print button (all pages), the
  // editor's "Файл → Печать", the viewer's "PDF-файл" (all pages, an earlier file replaced).
  // With an action, the user does it as the program makes its at-th Esc check from the start.
  void WriteBy(Way way, const std::string& file, int at = 0, std::function<void()> action = {}) {
    Port().Clear();
    Port().panel.clear();
    if (action) Port().DoAt(at, std::move(action));
    switch (way) {
      case Way::ViewerPrint:
        PrintDialogNames(file);
        Port().answers.push_back(UiAnswer::Yes);
        FormShowFileC->tbPrint->trigger();
        break;
      case Way::EditorPrint:
        PrintDialogNames(file);
        docEditor->Action("aPrnt")->trigger();
        break;
      case Way::PdfFile:
        Port().answers = {UiAnswer::Yes, UiAnswer::Yes};
        Port().files.push_back(file);
        FormShowFileC->tbSave->trigger();
        break;
    }
  }
  // The pages a whole file of the way holds.
  int WholePages(Way way) const { return way == Way::EditorPrint ? editorPages : documentPages; }
  // What the way's status says last: the viewer's status line, the editor's panel.
  std::string LastStatus(Way way) const {
    return way == Way::EditorPrint ? docEditor->PanelText(4) : FromQt(FormShowFileC->sbMesg->currentMessage());
  }
  // What the way tells when Esc stopped it before the file was whole.
  static std::string StopTold(Way way, const std::string& file, bool existed) {
    if (way == Way::PdfFile) return "Процесс генерации прерван по Esc";
    return "Процесс печати прерван по Esc\r\n" + PrintFileNotWritten(file, existed);
  }
  // A whole file of the way: qpdf finds nothing wrong, and it holds the pages.
  void ExpectWhole(Way way, const std::string& file) {
    EXPECT_EQ(QpdfFaults(file), "");
    EXPECT_EQ(SpecPdfPageCount(file), WholePages(way));
  }
  TFormShowFile2* docEditor = nullptr;
  int documentPages = 0, editorPages = 0;
  std::string folder, roomy;
};

// The viewer's print of a two-page document into a file on a nearly full disk, over an earlier
// file: the earlier file stays as it was with nothing beside it, the box says why, the status
// line does not say the pages were printed. The next print, to a disk with room, is whole.
TEST_F(PrintToAFile, TheViewersPrintOnAFullDiskKeepsTheEarlierFileAndSpoilsNoLaterPrint) {
  std::string text;
  for (int page = 1; page <= 2; ++page)
    text += (page > 1 ? "[pg]\r\n" : "") + std::string("[h2]Раздел ") + std::to_string(page) +
            "\r\n[p]Поставки шли равномерно, задержки были короткими и не повлияли на выпуск.[/p]\r\n";
  const std::string source = ProgramDir() + "отчёт.txt";
  ASSERT_TRUE(WriteFileAtomic(source, text));
  TFormShowFile2* editor = ShowInEditor(source);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(ShowAllSpecSetPages(editor));

  NearlyFullDisk disk(folder);
  const std::string pdf = folder + "out.pdf";
  // The earlier file: the document written by the viewer's "PDF-файл".
  SaveAllSpecSetPagesAsPdf(pdf);
  ASSERT_EQ(SpecPdfPageCount(pdf), 2);
  const std::string earlier = Bytes(pdf);
  disk.Fill(200 * 1024);
  const std::vector<std::string> names = Names(folder);
  const std::vector<std::string> status = ViewerPrint(pdf);
  disk.EndLimit();
  ExpectKept(pdf, disk, earlier, names);
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back(), "");
  for (const std::string& s : status) EXPECT_EQ(s.find("Напечатано"), std::string::npos) << s;

  // Later prints of the same program, where there is room, are whole.
  ExpectLaterPrintsWhole(
      [this](const std::string& file) {
        const std::vector<std::string> told = ViewerPrint(file);
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), "Число страниц: 2.  Напечатано страниц: 2");
      },
      2);
}

// The editor's print of its text into a file on a nearly full disk: the same.
TEST_F(PrintToAFile, TheEditorsPrintOnAFullDiskKeepsTheEarlierFileAndSpoilsNoLaterPrint) {
  TFormShowFile2* editor = Editor(1500);
  ASSERT_NE(editor, nullptr);
  const std::string whole = roomy + "целиком.pdf";
  EditorPrint(editor, whole);
  const int pages = SpecPdfPageCount(whole);
  ASSERT_GE(pages, 20);

  NearlyFullDisk disk(folder);
  const std::string pdf = folder + "out.pdf";
  fs::copy_file(ToFsPath(whole), ToFsPath(pdf));
  const std::string earlier = Bytes(pdf);
  disk.Fill(16 * 1024);
  const std::vector<std::string> names = Names(folder);
  EditorPrint(editor, pdf);
  disk.EndLimit();
  ExpectKept(pdf, disk, earlier, names);
  EXPECT_EQ(editor->PanelText(4), "");
  ExpectLaterPrintsWhole([editor](const std::string& file) { EditorPrint(editor, file); }, pages);
}

// The editor's print tells each sheet in the editor's status panel with the hint that Esc stops
// it; Esc stops it before the next sheet, and so does "Прервать печать" chosen while it prints:
// the earlier file stays as it was with nothing beside it, and the stop is told in the panel
// and in a box.
TEST_F(PrintToAFile, TheEditorsPrintTellsItsSheetsAndStopsOnEscKeepingTheEarlierFile) {
  TFormShowFile2* editor = Editor(1500);
  ASSERT_NE(editor, nullptr);
  const std::string pdf = folder + "печать.pdf";
  EditorPrint(editor, pdf);
  const int pages = SpecPdfPageCount(pdf);
  ASSERT_GE(pages, 20);
  // Before each sheet the program looks for Esc: the panel says what was printed so far.
  std::vector<std::string> progress{"Идет процесс выдачи документа на печать ..."};
  for (int k = 1; k < pages; ++k)
    progress.push_back("Число страниц: " + std::to_string(pages) + "; Печать страницы: " + std::to_string(k) + " из " +
                       std::to_string(pages) + "; остановить - Esc");
  EXPECT_EQ(Port().panel, progress);
  EXPECT_EQ(editor->PanelText(4), "");
  EXPECT_TRUE(Port().Texts("message").empty());

  const std::string earlier = Bytes(pdf);
  const std::vector<std::string> names = Names(folder);
  const std::string kept = "\r\nPDF-файл не записан: " + pdf + "\r\n(прежний файл оставлен без изменений)";
  struct Stop {
    const char* what;
    std::function<void()> act;
    std::string told;
  } stops[] = {
      {"Esc", [] { Port().PressEsc(); }, "Процесс печати прерван по Esc"},
      {"Прервать печать", [editor] { editor->findChild<QAction*>(QStringLiteral("hmAbPrint"))->trigger(); },
       "Печать прервана"},
  };
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.what);
    PrintDialogNames(pdf);
    Port().Clear();
    Port().panel.clear();
    Port().DoAt(5, stop.act);
    editor->Action("aPrnt")->trigger();
    ASSERT_EQ(Port().panel.size(), 5u);
    EXPECT_EQ(Port().panel.back(), progress[4]);
    EXPECT_EQ(editor->PanelText(4), stop.told);
    EXPECT_EQ(Port().Texts("message"), std::vector<std::string>{stop.told + kept});
    EXPECT_TRUE(Bytes(pdf) == earlier);
    EXPECT_EQ(Names(folder), names);
  }
}


// A print into a folder that takes no new file (mode 0555, a shared folder) over a file of the
// user's there, each way: the work file is written where it can be made, and the user's file
// gets the new pages only once they are whole; a full disk, Esc, or a file the user may not
// write leave it byte for byte and say so; with no earlier file the print is refused with the
// reason. Nothing is left in the folder, the program folder or the system's temporary folder
// (a killed print's work file there goes with the next print), and a print after a failed one is
// whole.
TEST_F(PrintToAFile, APrintIntoAFolderThatTakesNoNewFileReplacesTheFileOnlyWhole) {
  SpecEventIntervalMs = 0;
  // The work file of a print killed before it ended, where this print's work file stands (no
  // process runs under that id): the next print takes it away.
  const std::string leftover = ".korvix-tmp-999999999-Ab12Cd";
  ASSERT_TRUE(WriteFileAtomic(ProgramDir() + leftover, std::string(4096, 'x')));
  Document(5);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(FileExists(ProgramDir() + leftover));
  enum class Case { Room, FullDisk, Esc, NoEarlierFile, ReadOnlyFile };
  const struct {
    Case c;
    const char* name;
  } cases[] = {{Case::Room, "room"},
               {Case::FullDisk, "a full disk"},
               {Case::Esc, "Esc"},
               {Case::NoEarlierFile, "no earlier file"},
               {Case::ReadOnlyFile, "an earlier file of mode 0444"}};
  const std::string earlier = "%PDF-1.4\n% прежний отчёт\n";
  const std::string tmp = FromQt(QDir::tempPath());
  const std::string noRight = SaveErrorText(EACCES);
  int n = 0;
  for (const Way way : {Way::ViewerPrint, Way::EditorPrint, Way::PdfFile}) {
    const int whole = WholePages(way);
    for (const auto& k : cases) {
      SCOPED_TRACE(std::string(WayName(way)) + ", " + k.name);
      const std::string dir = ProgramDir() + "общая" + std::to_string(++n) + "/";
      const std::string pdf = dir + "old.pdf";
      NearlyFullDisk disk(dir, "64m");
      if (k.c != Case::NoEarlierFile) {
        ASSERT_TRUE(WriteFileAtomic(pdf, earlier));
      }
      if (k.c == Case::ReadOnlyFile) {
        ASSERT_EQ(::chmod(ToFsPath(pdf).c_str(), 0444), 0);
      }
      ASSERT_EQ(::chmod(ToFsPath(dir).c_str(), 0555), 0);
      if (k.c == Case::FullDisk) disk.Fill(8 * 1024);
      const std::vector<std::string> names = Names(dir), home = Names(ProgramDir());
      {
        BoundByModes bound;
        ASSERT_TRUE(TakesNoNewFile(ToFsPath(dir))) << "a folder of mode 0555 takes new files here: no test of one that does not";
        if (k.c == Case::Esc)
          WriteBy(way, pdf, 3, [] { Port().PressEsc(); });
        else
          WriteBy(way, pdf);
      }
      disk.EndLimit();
      const std::vector<std::string> told = Port().Texts("message");
      switch (k.c) {
        case Case::Room:
          EXPECT_EQ(told, std::vector<std::string>{});
          ExpectWhole(way, pdf);
          break;
        case Case::FullDisk:
          EXPECT_EQ(told, std::vector<std::string>{PrintFileNotWritten(pdf, true, disk.Reason())});
          break;
        case Case::Esc:
          EXPECT_EQ(told, std::vector<std::string>{StopTold(way, pdf, true)});
          break;
        case Case::NoEarlierFile:
          EXPECT_EQ(told, std::vector<std::string>{PrintFileNotWritten(pdf, false, noRight)});
          break;
        case Case::ReadOnlyFile:
          EXPECT_EQ(told, std::vector<std::string>{PrintFileNotWritten(pdf, true, noRight)});
          break;
      }
      if (k.c != Case::Room) {
        if (k.c != Case::NoEarlierFile) {
          EXPECT_TRUE(Bytes(pdf) == earlier);
        }
        const std::string status = LastStatus(way);
        for (const char* done : {"Напечатано", "Сгенерировано"}) {
          EXPECT_EQ(status.find(done), std::string::npos) << status;
        }
      }
      EXPECT_EQ(Names(dir), names);
      EXPECT_EQ(Names(ProgramDir()), home);
      EXPECT_EQ(OurTemporaries(tmp), std::vector<std::string>{});
      if (k.c == Case::FullDisk) {
        const std::string later = roomy + "после.pdf";
        WriteBy(way, later);
        EXPECT_EQ(Port().Texts("message"), std::vector<std::string>{});
        EXPECT_EQ(SpecPdfPageCount(later), whole);
        EXPECT_EQ(QpdfFaults(later), "");
      }
    }
  }
}

// A print to a name that is a symbolic link, each way, writes the file the link leads to,
// replaced whole as any file is, and the link stays as it was: a link to a file in a folder
// below, a link to a file in a folder that takes no new file, a link to a file not there yet.
TEST_F(PrintToAFile, APrintToALinkWritesTheFileItLeadsToAndTheLinkStays) {
  Document(3);
  if (HasFatalFailure()) return;
  const struct {
    const char* name;
    bool absolute, readOnly, earlier;
  } rows[] = {{"a link into a folder below", false, false, true},
              {"a link into a folder that takes no new file", true, true, true},
              {"a link to a file not there yet", false, false, false}};
  const std::string earlier = "%PDF-1.4\n% прежний отчёт\n";
  int n = 0;
  for (const Way way : {Way::ViewerPrint, Way::EditorPrint, Way::PdfFile})
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(WayName(way)) + ", " + row.name);
      const std::string dir = ProgramDir() + "ссылки" + std::to_string(++n) + "/";
      const std::string realDir = dir + "real/", real = realDir + "real.pdf", link = dir + "link.pdf";
      fs::create_directories(ToFsPath(realDir));
      if (row.earlier) {
        ASSERT_TRUE(WriteFileAtomic(real, earlier));
      }
      const fs::path leadsTo = row.absolute ? ToFsPath(real) : fs::path("real/real.pdf");
      fs::create_symlink(leadsTo, ToFsPath(link));
      if (row.readOnly) {
        ASSERT_EQ(::chmod(ToFsPath(realDir).c_str(), 0555), 0);
      }
      {
        BoundByModes bound;
        if (row.readOnly) {
          ASSERT_TRUE(TakesNoNewFile(ToFsPath(realDir))) << "a folder of mode 0555 takes new files here";
        }
        WriteBy(way, link);
      }
      ::chmod(ToFsPath(realDir).c_str(), 0755);
      EXPECT_EQ(Port().Texts("message"), std::vector<std::string>{});
      std::error_code ec;
      ASSERT_TRUE(fs::is_symlink(fs::symlink_status(ToFsPath(link), ec)));
      EXPECT_EQ(fs::read_symlink(ToFsPath(link), ec), leadsTo);
      ExpectWhole(way, real);
      EXPECT_EQ(Names(dir), (std::vector<std::string>{"link.pdf", "real"}));
      EXPECT_EQ(Names(realDir), std::vector<std::string>{"real.pdf"});
    }
}

// A disk that another program fills while the print writes its file, each way: the earlier file
// stays byte for byte with nothing beside it, the box names the file, says the disk is full and
// that the earlier file is kept, the status says nothing of pages printed; the print after it,
// once there is room, is whole.
TEST_F(PrintToAFile, ADiskFilledByAnotherProgramDuringThePrintIsToldAsAFullDisk) {
  SpecEventIntervalMs = 0;
  Document(5);
  if (HasFatalFailure()) return;
  const std::string earlier = "%PDF-1.4\n% прежний отчёт\n";
  int n = 0;
  for (const Way way : {Way::ViewerPrint, Way::EditorPrint, Way::PdfFile}) {
    SCOPED_TRACE(WayName(way));
    const int whole = WholePages(way);
    const std::string dir = ProgramDir() + "диск" + std::to_string(++n) + "/";
    const std::string pdf = dir + "out.pdf";
    {
      NearlyFullDisk disk(dir, "64m");
      ASSERT_TRUE(WriteFileAtomic(pdf, earlier));
      // The other program fills the disk once the first page is written.
      WriteBy(way, pdf, 2, [&disk] { disk.Fill(0); });
      disk.EndLimit();
      EXPECT_EQ(Port().Texts("message"), std::vector<std::string>{PrintFileNotWritten(pdf, true, disk.Reason())});
      EXPECT_TRUE(Bytes(pdf) == earlier);
      const std::string status = LastStatus(way);
      for (const char* done : {"Напечатано", "Сгенерировано"}) {
        EXPECT_EQ(status.find(done), std::string::npos) << status;
      }
      for (const std::string& name : Names(dir)) {
        EXPECT_TRUE(name == "out.pdf" || name == Cp1251ToUtf8("заполнитель")) << name;
      }
      // The other program frees its room.
      fs::remove(ToFsPath(dir + "заполнитель"));
      WriteBy(way, pdf);
      EXPECT_EQ(Port().Texts("message"), std::vector<std::string>{});
      EXPECT_EQ(SpecPdfPageCount(pdf), whole);
      EXPECT_EQ(QpdfFaults(pdf), "");
    }
  }
}

// The print dialog's "Печать" and "PDF-файл" ask one rule of the file named, which makes and
// changes nothing: a symbolic link that leads to no file yet is written through, the link kept
// and the file made where it leads; a file the user may not write (mode 0444) is refused by both
// with the same message and no question, and stays as it was; a file the user may write is asked
// about, "Файл ...\r\nуже существует. Заменить его?", and replaced whole after "Да".
TEST_F(PrintToAFile, ThePrintDialogAndPdfFileKeepOneRuleOfTheFileNamed) {
  const auto printDialog = PrintDialogSlot;  // the program's own, before the tests' stand-in
  Document(2);
  if (HasFatalFailure()) return;
  enum class Row { DanglingLink, ReadOnlyFile, WritableFile };
  const struct {
    Row row;
    const char* name;
  } rows[] = {{Row::DanglingLink, "a link to a file not there yet"},
              {Row::ReadOnlyFile, "a file of mode 0444"},
              {Row::WritableFile, "a file the user may write"}};
  const std::string earlier = "%PDF-1.4\n% прежний отчёт\n";
  int n = 0;
  for (const Way way : {Way::ViewerPrint, Way::PdfFile})
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(WayName(way)) + ", " + r.name);
      const std::string dir = ProgramDir() + "диалог" + std::to_string(++n) + "/";
      fs::create_directories(ToFsPath(dir + "real"));
      std::string named = dir + "old.pdf", written = named;
      if (r.row == Row::DanglingLink) {
        named = dir + "dangle.pdf";
        written = dir + "real/new.pdf";
        fs::create_symlink("real/new.pdf", ToFsPath(named));
      } else {
        ASSERT_TRUE(WriteFileAtomic(named, earlier));
        if (r.row == Row::ReadOnlyFile) {
          ASSERT_EQ(::chmod(ToFsPath(named).c_str(), 0444), 0);
        }
      }
      std::optional<TPrintDialogAnswer> dialog;
      {
        BoundByModes bound;
        if (way == Way::ViewerPrint) {
          Port().Clear();
          Port().answers = {UiAnswer::Yes, UiAnswer::Yes};  // all pages; the earlier file replaced
          PrintDialogSlot = printDialog;
          dialog.emplace(named);
          FormShowFileC->tbPrint->trigger();
        } else {
          WriteBy(way, named);
        }
      }
      const std::vector<std::string> asked = Port().Texts("ask");
      const std::string replace = "Файл " + ShortenPath(named, 50) + "\r\nуже существует. Заменить его?";
      if (dialog) {
        EXPECT_TRUE(dialog->shown);
        EXPECT_TRUE(dialog->fileNamed);
        EXPECT_EQ(dialog->boxes, std::vector<std::string>{}) << "the dialog asked or said something of its own";
        EXPECT_EQ(dialog->stood, r.row == Row::ReadOnlyFile);
      }
      EXPECT_EQ(std::count(asked.begin(), asked.end(), replace), r.row == Row::WritableFile ? 1 : 0)
          << ::testing::PrintToString(asked);
      if (r.row == Row::ReadOnlyFile) {
        EXPECT_EQ(Port().Texts("message"), std::vector<std::string>{PrintFileNotWritten(named, true, SaveErrorText(EACCES))});
        EXPECT_TRUE(Bytes(named) == earlier);
      } else {
        EXPECT_EQ(Port().Texts("message"), std::vector<std::string>{});
        ExpectWhole(way, written);
      }
      if (r.row == Row::DanglingLink) {
        std::error_code ec;
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(ToFsPath(named), ec))) << "the link is gone";
        EXPECT_EQ(fs::read_symlink(ToFsPath(named), ec), fs::path("real/new.pdf"));
      }
      EXPECT_EQ(Names(dir), (std::vector<std::string>{r.row == Row::DanglingLink ? "dangle.pdf" : "old.pdf", "real"}));
    }
}

// The status of the copy of a whole print over the earlier file, as it begins.
const std::string kCopyTold = "Копирование PDF-файла на место прежнего: ";

// A print into a folder that takes no new file copies the whole new file over the user's earlier
// one, each way: the copy tells its progress where the pages were told, with the hint that Esc
// stops it, and the user's Esc stops it there: the earlier file holds its bytes again, the stop is
// told as an Esc during the pages is, and nothing is left in the folder or the program folder.
TEST_F(PrintToAFile, TheCopyOverTheEarlierFileTellsItsProgressAndStopsOnEsc) {
  SpecEventIntervalMs = 0;
  Document(2);
  if (HasFatalFailure()) return;
  int n = 0;
  for (const Way way : {Way::ViewerPrint, Way::EditorPrint, Way::PdfFile}) {
    SCOPED_TRACE(WayName(way));
    const std::string dir = ProgramDir() + "копия" + std::to_string(++n) + "/";
    const std::string pdf = dir + "old.pdf";
    fs::create_directories(ToFsPath(dir));
    SaveAllSpecSetPagesAsPdf(pdf);
    const std::string before = Bytes(pdf);
    ASSERT_GT(before.size(), 2u * 65536) << "the copy takes one block";
    ASSERT_EQ(::chmod(ToFsPath(dir).c_str(), 0555), 0);
    const std::vector<std::string> home = Names(ProgramDir());
    std::string seen;
    {
      BoundByModes bound;
      ASSERT_TRUE(TakesNoNewFile(ToFsPath(dir))) << "a folder of mode 0555 takes new files here: no test of one that does not";
      Port().escWhen = [&] {
        const std::string status = LastStatus(way);
        if (status.rfind(kCopyTold, 0) != 0) return false;
        seen = status;
        return true;
      };
      // The print's own Esc checks come first; the copy's follow its pages.
      WriteBy(way, pdf);
      Port().escWhen = nullptr;
    }
    ::chmod(ToFsPath(dir).c_str(), 0755);
    EXPECT_TRUE(seen.ends_with("%; остановить - Esc")) << "the copy told no progress: " << seen;
    EXPECT_EQ(Port().Texts("message"), std::vector<std::string>{StopTold(way, pdf, true)});
    EXPECT_TRUE(Bytes(pdf) == before) << "the earlier file was not kept";
    EXPECT_EQ(Names(dir), std::vector<std::string>{"old.pdf"});
    EXPECT_EQ(Names(ProgramDir()), home);
  }
}

// Run by the test below in a process of its own over the program folder that test names: the
// viewer's "PDF-файл" of a document over the user's file in a folder that takes no new file. The
// process stops itself in the copy over that file (KORVIX_TEST_STOP_IN_COPY), for the test to
// kill it there.
TEST_F(PrintToAFile, PdfFileOverAFileInAFolderThatTakesNoNewFile) {
  const char* pdf = std::getenv("KORVIX_TEST_KILLED_PDF");
  if (!pdf) GTEST_SKIP() << "run by the test of a print killed in its copy";
  // Another document than the earlier file's, so that the copy's first block is not its first.
  TFormShowFile2* editor = nullptr;
  TypesetReport(2, editor, "Глава");
  if (HasFatalFailure()) return;
  BoundByModes bound;
  WriteBy(Way::PdfFile, pdf);
}

// A program killed outright (SIGKILL) while it copies a whole "PDF-файл" over the user's earlier
// PDF file in a folder that takes no new file (stopped by itself after the copy's first block,
// and killed there) leaves that file cut. Its earlier bytes outlive the program: the next start
// over the program folder puts them back and says so, and so does the next print of a program
// over it, written elsewhere, whose sweep of a dead program's work files leaves them be. The file
// is whole again for qpdf, byte for byte the earlier one, and nothing of the copy is left.
TEST_F(PrintToAFile, APrintKilledInItsCopyOverTheFileIsPutRightByTheNextStartOrPrint) {
  Document(2);
  if (HasFatalFailure()) return;
  enum class Next { Start, PrintElsewhere };
  for (const Next next : {Next::Start, Next::PrintElsewhere}) {
    SCOPED_TRACE(next == Next::Start ? "the next start" : "the next print elsewhere");
    // The print elsewhere is this program's, over its own program folder.
    const std::string home = next == Next::Start ? ProgramDir() + "убитая/" : ProgramDir();
    const std::string dir = home + "общая/", pdf = dir + "old.pdf";
    fs::create_directories(ToFsPath(dir));
    SaveAllSpecSetPagesAsPdf(pdf);
    const std::string earlier = Bytes(pdf);
    ASSERT_EQ(QpdfFaults(pdf), "");
    ASSERT_EQ(::chmod(ToFsPath(dir).c_str(), 0555), 0);

    const std::string homeVar = "KORVIX_HOME=" + ToFsPath(DelBackslash(home)).string();
    const std::string pdfVar = "KORVIX_TEST_KILLED_PDF=" + pdf;
    std::vector<std::string> env = {homeVar, "KORVIX_HOME_KEEP=1", "KORVIX_TEST_STOP_IN_COPY=1", pdfVar,
                                    "QT_QPA_PLATFORM=offscreen", "KORVIX_SPLASH_MS=0"};
    for (char** e = environ; *e; ++e)
      if (std::string(*e).find("KORVIX_") != 0 && std::string(*e).find("QT_QPA_PLATFORM=") != 0) env.push_back(*e);
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    std::vector<std::string> args = {self, "--gtest_filter=PrintToAFile.PdfFileOverAFileInAFolderThatTakesNoNewFile"};
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t writer = ::fork();
    if (writer == 0) {
      const int quiet = ::open("/dev/null", O_WRONLY);  // its report is the test's own
      if (quiet >= 0) ::dup2(quiet, 1);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    ASSERT_GT(writer, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, WUNTRACED), writer);
    if (!WIFSTOPPED(status)) {
      FAIL() << "the print ended without stopping in its copy: " << status;
    }
    // The file is cut, its earlier bytes and the copy's journal kept in the program folder.
    const std::string cut = Bytes(pdf);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ::chmod(ToFsPath(dir).c_str(), 0755);
    EXPECT_FALSE(cut == earlier) << "the copy did not begin";
    EXPECT_NE(QpdfFaults(pdf), "") << "qpdf finds the cut file whole";

    const std::string told = "Запись файла " + pdf + " была прервана.\r\nПрежнее содержимое файла восстановлено.";
    if (next == Next::Start) {
      const std::string log = home + "ui.log";
      QProcess korvix;
      QProcessEnvironment start = QProcessEnvironment::systemEnvironment();
      start.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
      start.insert(QStringLiteral("KORVIX_HOME"), QString::fromStdString(ToFsPath(home).string()));
      start.insert(QStringLiteral("KORVIX_UI"), QStringLiteral("queued"));
      start.insert(QStringLiteral("KORVIX_UI_LOG"), QString::fromStdString(ToFsPath(log).string()));
      start.insert(QStringLiteral("KORVIX_SPLASH_MS"), QStringLiteral("0"));
      start.insert(QStringLiteral("KORVIX_TEST_QUIT_MS"), QStringLiteral("1000"));
      UnderTheFileGuard(start);
      korvix.setProcessEnvironment(start);
      korvix.start(QStringLiteral(KORVIX_BIN_DIR "/korvix"), {QStringLiteral("ED")});
      ASSERT_TRUE(korvix.waitForFinished(120000));
      EXPECT_NE(Bytes(log).find(Cp1251ToUtf8(told)), std::string::npos) << Bytes(log);
    } else {
      const std::string elsewhere = roomy + "после.pdf";
      WriteBy(Way::PdfFile, elsewhere);
      EXPECT_EQ(Port().Texts("message"), std::vector<std::string>{told});
      ExpectWhole(Way::PdfFile, elsewhere);
    }
    EXPECT_TRUE(Bytes(pdf) == earlier) << "the earlier file is not back";
    EXPECT_EQ(QpdfFaults(pdf), "");
    for (const std::string& name : Names(home)) {
      EXPECT_NE(name.rfind(".korvix-", 0), 0u) << "left in the program folder: " << name;
    }
  }
}

}  // namespace
