// A long document written out as a user does it from the page viewer: the viewer's "PDF-файл"
// and its print button tell in the viewer's status line each page they write, of how many, and
// that Esc stops them, the PDF writer's each page in the file by the time it is told; the print
// button on a printer that writes a PDF file, stopped by Esc, leaves no part of a print where the
// whole one was (nor a new file of a part), and says so; a PDF file printed so is as readable as
// the user's other files.
#include <gtest/gtest.h>

#include <QAction>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <sys/stat.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Registration.h"
#include "app/tests/SpecPageReading.h"
#include "app/tests/SpecSetFromMenu.h"
#include "editor/FormShowFile2.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "typeset/FormShowFileC.h"
#include "typeset/SpecPdf.h"
#include "typeset/SpecPrinter.h"
#include "typeset/SpecRunState.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPages = 12;

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(ToFsPath(folder))) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The test's port, which also lists a folder as each box comes up: what the user finds there
// while the box waits for an answer.
class TFolderAtBoxPort : public QueuedUiPort {
 public:
  explicit TFolderAtBoxPort(std::string folder) : folder_(std::move(folder)) {}
  std::vector<std::vector<std::string>> seen;
  void Message(MsgKind kind, const std::string& text, const std::string& caption) override {
    seen.push_back(Names(folder_));
    QueuedUiPort::Message(kind, text, caption);
  }

 private:
  std::string folder_;
};

class SpecSetLongOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) GTEST_SKIP() << "pdfinfo is missing";
    RegisterKorvixParts();
    SpecOpenPdfFile = [](const std::string&) {};
    // Esc is looked for before every page.
    SpecEventIntervalMs = 0;
    folder = ProgramDir() + "вывод/";
    fs::create_directories(ToFsPath(folder));
    std::string text;
    for (int page = 1; page <= kPages; ++page)
      text += (page > 1 ? "[pg]\r\n" : "") + std::string("[h2]Раздел ") + std::to_string(page) +
              "\r\n[p]Поставки шли равномерно, задержки были короткими и не повлияли на выпуск.[/p]\r\n";
    const std::string source = folder + "отчёт.txt";
    ASSERT_TRUE(WriteFileAtomic(source, text));
    editor = ShowInEditor(source);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(ShowAllSpecSetPages(editor));
    ASSERT_EQ(SpecRun().SpecPageStarts.Count(), kPages);
    QObject::connect(FormShowFileC->sbMesg, &QStatusBar::messageChanged,
                     [this](const QString& message) { status.push_back(FromQt(message)); });
  }
  void TearDown() override {
    if (FormShowFileC) FormShowFileC->close();
    if (editor) CloseEditor(editor);
  }
  // The viewer's print button, all pages, the print dialog naming file on its PDF printer.
  void Print(const std::string& file) {
    PrintDialogSlot = [file](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(ToQt(file));
      return true;
    };
    TestUi().answers.push_back(UiAnswer::Yes);
    FormShowFileC->tbPrint->trigger();
  }

  std::string folder;
  TFormShowFile2* editor = nullptr;
  std::vector<std::string> status;
};

// The pictures of PDF pages a file holds.
int PagePictures(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int count = 0;
  for (size_t at = bytes.find("/Subtype /Image"); at != std::string::npos; at = bytes.find("/Subtype /Image", at + 1))
    ++count;
  return count;
}

TEST_F(SpecSetLongOutput, WritingAPdfTellsItsPagesAndThatEscStopsIt) {
  const std::string pdf = folder + "отчёт.pdf";
  // As each page is told, the file being written beside the document (under a name of its own)
  // holds that page already: the writing keeps no page back for the end.
  const std::vector<std::string> before = Names(folder);
  std::vector<int> written;
  const QMetaObject::Connection watch =
      QObject::connect(FormShowFileC->sbMesg, &QStatusBar::messageChanged, [&](const QString& message) {
        if (!message.contains(QStringLiteral("Генерация PDF страницы"))) return;
        int pictures = 0;
        for (const std::string& name : Names(folder))
          if (std::find(before.begin(), before.end(), name) == before.end())
            pictures += PagePictures(ToFsPath(folder) / name);
        written.push_back(pictures);
      });
  SaveAllSpecSetPagesAsPdf(pdf);
  QObject::disconnect(watch);
  ASSERT_EQ(SpecPdfPageCount(pdf), kPages);
  std::vector<std::string> expected{"Идет процесс создания PDF-файла ..."};
  std::vector<int> pages;
  for (int k = 1; k <= kPages; ++k) {
    expected.push_back("Число страниц: 12; Генерация PDF страницы: " + std::to_string(k) + " из 12; остановить - Esc");
    pages.push_back(k);
  }
  expected.push_back("Число страниц: 12.  Сгенерировано PDF страниц: 12");
  EXPECT_EQ(status, expected);
  EXPECT_EQ(written, pages);

  // Esc before the fifth page: the writing stops, says so, and the file written before stays.
  std::string whole;
  ASSERT_TRUE(ReadWholeFile(pdf, whole));
  const std::vector<std::string> names = Names(folder);
  status.clear();
  TestUi().Clear();
  TestUi().answers = {UiAnswer::Yes, UiAnswer::Yes};
  TestUi().files.push_back(pdf);
  TestUi().escAfter = 5;
  FormShowFileC->tbSave->trigger();
  ASSERT_GE(status.size(), 2u);
  EXPECT_EQ(status[status.size() - 2], "Число страниц: 12; Генерация PDF страницы: 4 из 12; остановить - Esc");
  EXPECT_EQ(status.back(), "Процесс генерации прерван по Esc");
  std::string now;
  ASSERT_TRUE(ReadWholeFile(pdf, now));
  EXPECT_TRUE(now == whole);
  EXPECT_EQ(Names(folder), names);
}

// The writing stopped by Esc says so in a box once its work file (beside the file, as large as
// the pages written) has gone: nothing of it waits beside the file while the box does.
TEST_F(SpecSetLongOutput, AWritingStoppedByEscTellsItOnceItsWorkFileHasGone) {
  const std::string pdf = folder + "отчёт.pdf";
  SaveAllSpecSetPagesAsPdf(pdf);
  ASSERT_EQ(SpecPdfPageCount(pdf), kPages);
  const std::vector<std::string> names = Names(folder);
  SetUiPort(std::make_unique<TFolderAtBoxPort>(folder));
  auto& port = dynamic_cast<TFolderAtBoxPort&>(TestUi());
  TestUi().answers = {UiAnswer::Yes, UiAnswer::Yes};
  TestUi().files.push_back(pdf);
  TestUi().escAfter = 5;
  FormShowFileC->tbSave->trigger();
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Процесс генерации прерван по Esc"});
  EXPECT_EQ(port.seen, std::vector<std::vector<std::string>>{names});
  EXPECT_EQ(Names(folder), names);
}

TEST_F(SpecSetLongOutput, APrintToAPdfFileStoppedByEscLeavesTheWholeOneAsItWas) {
  const std::string pdf = folder + "печать.pdf";
  Print(pdf);
  ASSERT_EQ(SpecPdfPageCount(pdf), kPages);
  std::string whole;
  ASSERT_TRUE(ReadWholeFile(pdf, whole));
  const std::vector<std::string> names = Names(folder);

  // The box comes once the print's work file (beside the file, as large as the print got) has
  // gone: nothing of the stopped print waits beside the file while the box does.
  SetUiPort(std::make_unique<TFolderAtBoxPort>(folder));
  auto& port = dynamic_cast<TFolderAtBoxPort&>(TestUi());
  TestUi().escAfter = 5;
  status.clear();
  Print(pdf);
  // The box and the status line tell the stop in the same words.
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"Процесс печати прерван по Esc\r\nPDF-файл не записан: " + pdf +
                                     "\r\n(прежний файл оставлен без изменений)"});
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back(), "Процесс печати прерван по Esc");
  EXPECT_EQ(port.seen, std::vector<std::vector<std::string>>{names});
  std::string now;
  ASSERT_TRUE(ReadWholeFile(pdf, now));
  EXPECT_TRUE(now == whole) << now.size() << " bytes in place of " << whole.size();
  EXPECT_EQ(Names(folder), names);

  // A new file stopped so is not made at all.
  const std::string fresh = folder + "новая печать.pdf";
  TestUi().Clear();
  port.seen.clear();
  TestUi().escAfter = 5;
  Print(fresh);
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"Процесс печати прерван по Esc\r\nPDF-файл не записан: " + fresh});
  EXPECT_EQ(port.seen, std::vector<std::vector<std::string>>{names});
  EXPECT_FALSE(FileExists(fresh));
  EXPECT_EQ(Names(folder), names);

  // Printed whole, it replaces the file, with nothing left beside it.
  TestUi().Clear();
  Print(pdf);
  EXPECT_TRUE(TestUi().Texts("message").empty());
  EXPECT_EQ(SpecPdfPageCount(pdf), kPages);
  EXPECT_EQ(Names(folder), names);
}

// While the print goes on the viewer in front tells its pages, of how many, and that Esc stops
// it, and at the end how many were printed, or that Esc stopped it; the status of the writing
// before it (a PDF stopped by Esc) is not left standing.
TEST_F(SpecSetLongOutput, PrintingTellsItsPagesInTheViewer) {
  const std::string pdf = folder + "печать.pdf";
  TestUi().Clear();
  TestUi().escAfter = 3;
  TestUi().answers = {UiAnswer::Yes, UiAnswer::Yes};
  TestUi().files.push_back(folder + "отчёт.pdf");
  FormShowFileC->tbSave->trigger();
  ASSERT_EQ(status.back(), "Процесс генерации прерван по Esc");

  status.clear();
  TestUi().Clear();
  Print(pdf);
  ASSERT_EQ(SpecPdfPageCount(pdf), kPages);
  std::vector<std::string> expected{"Идет процесс выдачи документа на печать ..."};
  for (int k = 1; k <= kPages; ++k)
    expected.push_back("Число страниц: 12; Печать страницы: " + std::to_string(k) + " из 12; остановить - Esc");
  expected.push_back("Число страниц: 12.  Напечатано страниц: 12");
  EXPECT_EQ(status, expected);

  // Esc before the fifth page.
  status.clear();
  TestUi().Clear();
  TestUi().escAfter = 5;
  Print(pdf);
  ASSERT_GE(status.size(), 2u);
  EXPECT_EQ(status[status.size() - 2], "Число страниц: 12; Печать страницы: 4 из 12; остановить - Esc");
  EXPECT_EQ(status.back(), "Процесс печати прерван по Esc");
}

// A new PDF file of the print gets the mode the user's umask gives, as the PDF writer's files
// and the user's other documents do (not the owner-only mode of the work file it is written
// as); a file it replaces keeps its own mode.
TEST_F(SpecSetLongOutput, APrintedPdfFileGetsTheUsersMode) {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  const std::string pdf = folder + "печать.pdf";
  Print(pdf);
  struct stat st {};
  ASSERT_EQ(::stat(ToFsPath(pdf).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
  ASSERT_EQ(::chmod(ToFsPath(pdf).c_str(), 0640), 0);
  Print(pdf);
  ASSERT_EQ(::stat(ToFsPath(pdf).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(SpecPdfPageCount(pdf), kPages);
}

}  // namespace
