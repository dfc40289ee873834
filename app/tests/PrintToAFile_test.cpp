// Printing to a PDF file as a user does it, through the print dialog's printer that writes a
// file: the page viewer's print button and the editor's "Файл → Печать". A print that cannot
// be written whole (a full disk) leaves the earlier file of that name as it was and nothing
// beside it, says why in a box and does not say it printed, and the prints after it in the same
// program are whole. The editor's print tells its sheets in the editor's status panel with the
// hint that Esc stops it, and Esc or "Прервать печать" stops it keeping the earlier file, and
// says so. The files are read back by pdfinfo and qpdf.
#include <gtest/gtest.h>

#include <QAction>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
#include "foundation/testing/FileSizeLimit.h"
#include "foundation/testing/TestSupport.h"
#include "typeset/FormShowFileC.h"
#include "typeset/SpecPdf.h"
#include "typeset/SpecPrinter.h"
#include "typeset/TextPrint.h"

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

// A folder on a disk that is nearly full, as a test can have one: a file system of its own of
// 16 MB (a tmpfs, where the test may mount one) filled but for room bytes, else the system's
// limit of the size of a file (the kernel refuses the writes past room bytes of any file the
// program writes while it is in force). Reason is what the program says of that refusal.
class NearlyFullDisk {
 public:
  explicit NearlyFullDisk(std::string folder) : folder_(std::move(folder)) {
    fs::create_directories(ToFsPath(folder_));
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", ToFsPath(folder_).c_str(), "tmpfs", 0, "size=16m") == 0;
  }
  ~NearlyFullDisk() {
    limit_.reset();
    if (mounted_) ::umount2(ToFsPath(folder_).c_str(), MNT_DETACH);
  }
  NearlyFullDisk(const NearlyFullDisk&) = delete;
  NearlyFullDisk& operator=(const NearlyFullDisk&) = delete;
  // The disk fills up but for room bytes (or the limit comes into force).
  void Fill(size_t room) {
    if (!mounted_) {
      limit_.emplace(static_cast<rlim_t>(room));
      return;
    }
    struct statvfs st {};
    ASSERT_EQ(::statvfs(ToFsPath(folder_).c_str(), &st), 0);
    const size_t free = static_cast<size_t>(st.f_bavail) * st.f_frsize;
    ASSERT_GT(free, room);
    ASSERT_TRUE(WriteFileAtomic(folder_ + "заполнитель", std::string(free - room, 'x')));
  }
  // The limit goes (a tmpfs stays full).
  void EndLimit() { limit_.reset(); }
  std::string Reason() const { return SaveErrorText(mounted_ ? ENOSPC : EFBIG); }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::optional<FileSizeLimit> limit_;
};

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
  bool EscPressed() override {
    if (FormShowFile2) panel.push_back(FormShowFile2->PanelText(4));
    return TEscKeyPort::EscPressed();
  }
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

}  // namespace
