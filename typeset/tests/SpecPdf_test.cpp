// The PDF writer of the special set: the output list, and whole files read back by real
// readers (qpdf --check, pdfinfo, pdfimages, python3-pypdf): pages, one JPEG picture each, link
// and URI annotations, outline entries; Esc and failures leave no file behind.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <QImage>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Fields.h"
#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/testing/TestSupport.h"
#include "support/PdfReaders.h"
#include "support/SpecRender.h"
#include "typeset/SpecHeadings.h"
#include "typeset/SpecPageDecor.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecPdf.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecValues.h"

namespace fs = std::filesystem;

namespace {

[[maybe_unused]] std::string Utf8(const std::string& cp1251) { return ToQt(cp1251).toStdString(); }

class SpecPdf : public ::testing::Test {
 protected:
  void SetUp() override { dir = StartSpecOutputTest("pdf"); }
  void TearDown() override {
    SpecOpenPdfFile = nullptr;
    SpecPdfStatus = nullptr;
    SpecPdfChooseRange = nullptr;
    EndSpecOutputTest();
  }
  static void Render(const std::string& name) {
    std::string text;
    ASSERT_TRUE(ReadWholeFile(std::string(KORVIX_TEST_DATA) + "/output/" + name, text));
    RenderSpecDocument(text);
  }
  // The names in the test folder (a temporary left behind would show here).
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dir;
};

// A whole file: A4 pages, one JPEG picture each at the page image's size, a URI annotation with
// no border, a forward link to a bookmark with a border of 1, no link for a bookmark nobody
// carries, the "[m]" bookmarks as outline entries, every bookmark a named destination; the
// viewer's link areas back afterwards.
TEST_F(SpecPdf, FileReadByRealReaders) {
  Render("links.txt");
  ASSERT_EQ(SpecRun().SpecPageStarts.Count(), 3);
  const std::string viewerInfo = SpecLinkInfo.Text();
  const std::string pdf = dir + "links file.pdf";
  int done = 0;
  std::string error;
  std::vector<int> progress;
  ASSERT_EQ(WriteSpecPdfFile(pdf, {1, 2, 3}, done, error,
                             [&progress](int n) { progress.push_back(n); }),
            SpecPdfEnd::Written)
      << error;
  EXPECT_EQ(done, 3);
  EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(SpecLinkInfo.Text(), viewerInfo);
  EXPECT_EQ(Names(), std::vector<std::string>{"links file.pdf"});

  std::string out;
  EXPECT_EQ(RunProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), ToQt(pdf)}, out), 0) << out;
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "3");
  EXPECT_EQ(PdfInfo(pdf, "Page size"), "595 x 842 pts (A4)");
  const std::vector<std::vector<std::string>> pictures = PdfPictureList(pdf);
  ASSERT_EQ(pictures.size(), 3u);
  for (int page = 1; page <= 3; ++page) {
    const std::vector<std::string>& fields = pictures[static_cast<size_t>(page - 1)];
    ASSERT_GE(fields.size(), 9u);
    EXPECT_EQ(fields[0], std::to_string(page));
    EXPECT_EQ(fields[3], "4960");
    EXPECT_EQ(fields[4], "7016");
    EXPECT_EQ(fields[8], "jpeg");
  }
  ASSERT_EQ(PypdfReport(pdf, false, out), 0) << out;
  EXPECT_EQ(out,
            "page 1 595x842 uri 0 https://example.org/page?a=1 | dest 1 page3\n"
            "page 2 595x842 \n"
            "page 3 595x842 \n"
            "outline middle page2\n"
            "outline end page3\n"
            "named Page#1 page1\n"
            "named Page#2 page2\n"
            "named Page#3 page3\n"
            "named end page3\n"
            "named middle page2\n");
  // The words of every page lie beneath its picture, where a reader finds them.
  const std::vector<std::string> words{"Ссылки в PDF-файле", "Середина документа.", "Конец."};
  for (int page = 1; page <= 3; ++page) {
    const QString n = QString::number(page);
    const QString text = QString::fromStdString(ProgramOutput(
        QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n, ToQt(pdf), QStringLiteral("-")}));
    EXPECT_TRUE(text.simplified().contains(ToQt(words[static_cast<size_t>(page - 1)]))) << page << ": " << text.toStdString();
  }
}

// A link rectangle stands where its text was drawn: the rectangle of the URI link, in points,
// is checked against the blue ink of its text on the rendered page.
TEST_F(SpecPdf, LinkRectangleCoversItsText) {
  Render("links.txt");
  const std::string pdf = dir + "rect.pdf";
  int done = 0;
  std::string error;
  ASSERT_EQ(WriteSpecPdfFile(pdf, {1}, done, error), SpecPdfEnd::Written) << error;
  std::string out;
  ASSERT_EQ(RunProgram(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys\nfrom pypdf import PdfReader\n"
                                "a = PdfReader(sys.argv[1]).pages[0]['/Annots'][0].get_object()\n"
                                "print(' '.join('%.1f' % float(v) for v in a['/Rect']))"),
                 ToQt(pdf)},
                out),
            0)
      << out;
  std::vector<double> rect;
  for (const std::string& v : SplitQuoteAware(Trim(out), " ")) rect.push_back(std::stod(v));
  ASSERT_EQ(rect.size(), 4u) << out;
  // Render the page at 72 dpi: a point is a pixel; the blue of the link lies inside the
  // rectangle (PDF y counts from the bottom).
  QProcess p;
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), ToQt(pdf)});
  ASSERT_TRUE(p.waitForFinished(-1));
  const QImage page = QImage::fromData(p.readAllStandardOutput());
  ASSERT_EQ(page.size(), QSize(595, 842));
  // The first link of the line is the leftmost blue run of columns.
  auto blue = [&page](int x, int y) {
    const QColor c = page.pixelColor(x, y);
    return c.blue() > 150 && c.red() < 100 && c.green() < 100;
  };
  int blueLeft = 1 << 30, blueRight = -1, blueTop = 1 << 30, blueBottom = -1;
  for (int x = 0; x < 595 && (blueRight < 0 || x - blueRight < 8); ++x)
    for (int y = 0; y < 300; ++y)
      if (blue(x, y)) {
        blueLeft = std::min(blueLeft, x);
        blueRight = std::max(blueRight, x);
        blueTop = std::min(blueTop, y);
        blueBottom = std::max(blueBottom, y);
      }
  ASSERT_GE(blueRight, 0) << "no blue link text on the page";
  EXPECT_LE(rect[0], blueLeft + 1);
  EXPECT_GE(rect[2], blueRight - 1);
  EXPECT_GE(842 - rect[1], blueBottom - 2);
  EXPECT_LE(842 - rect[3], blueTop + 6);
}

// Esc, a page range naming nothing and a folder that cannot be written leave no new file and an
// old one as it was; a page named twice is written twice.
TEST_F(SpecPdf, StopsAndFailuresLeaveNoFile) {
  Render("links.txt");
  const std::string old = dir + "old.pdf";
  ASSERT_TRUE(WriteFileAtomic(old, "old content"));
  int done = 0;
  std::string error;
  TestUi().escChecks = 0;
  TestUi().escAfter = 2;
  EXPECT_EQ(WriteSpecPdfFile(old, {1, 2, 3}, done, error), SpecPdfEnd::Stopped);
  TestUi().escAfter = -1;
  TestUi().ResetEsc();
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(old, bytes));
  EXPECT_EQ(bytes, "old content");
  EXPECT_EQ(WriteSpecPdfFile(old, {}, done, error), SpecPdfEnd::Failed);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(WriteSpecPdfFile(dir + "missing/folder.pdf", {1}, done, error), SpecPdfEnd::Failed);
  EXPECT_FALSE(error.empty());
  ASSERT_TRUE(ReadWholeFile(old, bytes));
  EXPECT_EQ(bytes, "old content");
  EXPECT_EQ(Names(), std::vector<std::string>{"old.pdf"});

  EXPECT_EQ(WriteSpecPdfFile(old, {1, 3, 1}, done, error), SpecPdfEnd::Written) << error;
  EXPECT_EQ(done, 3);
  std::string out;
  EXPECT_EQ(RunProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), ToQt(old)}, out), 0) << out;
  EXPECT_EQ(PdfInfo(old, "Pages"), "3");
}

// A new PDF file gets the permissions the user's umask gives, like any document the user
// writes (not those of the private temporary file it is written as); a file it replaces keeps
// its own.
TEST_F(SpecPdf, FileGetsTheUsersPermissions) {
  Render("links.txt");
  const mode_t mask = ::umask(022);
  ::umask(mask);
  const std::string pdf = dir + "new.pdf";
  int done = 0;
  std::string error;
  ASSERT_EQ(WriteSpecPdfFile(pdf, {1}, done, error), SpecPdfEnd::Written) << error;
  struct stat st {};
  ASSERT_EQ(::stat(ToFsPath(pdf).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
  ASSERT_EQ(::chmod(ToFsPath(pdf).c_str(), 0640), 0);
  ASSERT_EQ(WriteSpecPdfFile(pdf, {2}, done, error), SpecPdfEnd::Written) << error;
  ASSERT_EQ(::stat(ToFsPath(pdf).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "1");
  EXPECT_EQ(Names(), std::vector<std::string>{"new.pdf"});
}

// A write that fails half-way (the file size limit standing in for a full disk) is reported once
// by the command with its reason, and the file it was to replace stays as it was, as the box
// says.
TEST_F(SpecPdf, AFailedWriteSaysWhyAndKeepsTheOldFile) {
  Render("links.txt");
  const std::string pdf = dir + "old.pdf";
  ASSERT_TRUE(WriteFileAtomic(pdf, "old content"));
  std::vector<std::string> opened;
  SpecOpenPdfFile = [&opened](const std::string& path) { opened.push_back(path); };
  TestUi().Clear();
  TestUi().files.push_back(pdf);
  TestUi().answers.push_back(UiAnswer::Yes);
  rlimit old{}, small{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  small = old;
  small.rlim_cur = 512;
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  SaveSpecSetPdf(false);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"PDF-файл не записан: " + pdf +
                                     "\r\nПревышен допустимый размер файла\r\n(прежний файл оставлен без изменений)"});
  EXPECT_TRUE(opened.empty());
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(pdf, bytes));
  EXPECT_EQ(bytes, "old content");
  EXPECT_EQ(Names(), std::vector<std::string>{"old.pdf"});
}

// The command: the question, the save dialog, the question before replacing, the status and the
// finished file opened; the refusals of the question.
TEST_F(SpecPdf, SaveCommand) {
  Render("links.txt");
  std::vector<std::string> status, opened;
  SpecPdfStatus = [&status](const std::string& text) { status.push_back(text); };
  SpecOpenPdfFile = [&opened](const std::string& path) { opened.push_back(path); };
  const std::string pdf = dir + "saved.pdf";

  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Yes);
  TestUi().files.push_back(pdf);
  SaveSpecSetPdf(true);
  EXPECT_EQ(TestUi().Texts("ask"), std::vector<std::string>{"Хотите создать PDF-файл для всех страниц?"});
  EXPECT_EQ(opened, std::vector<std::string>{pdf});
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.front(), "Идет процесс создания PDF-файла ...");
  EXPECT_EQ(status.back(), "Число страниц: 3.  Сгенерировано PDF страниц: 3");

  // The file exists now: No to replacing it writes nothing.
  TestUi().Clear();
  opened.clear();
  const auto written = fs::last_write_time(pdf);
  TestUi().answers.push_back(UiAnswer::No);
  TestUi().files.push_back(pdf);
  SaveSpecSetPdf(false);
  ASSERT_EQ(TestUi().Texts("ask").size(), 1u);
  EXPECT_NE(TestUi().Texts("ask")[0].find("уже существует. Заменить его?"), std::string::npos);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(fs::last_write_time(pdf), written);

  // No: the parameters window takes the range for the user to give and confirm.
  TestUi().Clear();
  bool chosen = false;
  SpecPdfChooseRange = [&chosen] { chosen = true; };
  TestUi().answers.push_back(UiAnswer::No);
  SaveSpecSetPdf(true);
  EXPECT_EQ(TestUi().Texts("ask"), std::vector<std::string>{"Хотите создать PDF-файл для всех страниц?"});
  EXPECT_TRUE(chosen);
  EXPECT_EQ(SpecSetParams.SelectSpan, 1);
  EXPECT_TRUE(SpecSetParams.CreatePdf);
  // A show range was given: a file of all pages cannot be made, so nothing is asked (former
  // fault: "Да" was refused afterwards) and the show range is taken for the user to confirm.
  TestUi().Clear();
  chosen = false;
  SpecSetParams.Span.clear();
  SpecShowChoice.SelectSpan = 1;
  SpecShowChoice.Span = "2-3";
  SaveSpecSetPdf(true);
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  EXPECT_TRUE(TestUi().Texts("message").empty());
  EXPECT_TRUE(chosen);
  EXPECT_EQ(SpecSetParams.SelectSpan, 1);
  EXPECT_EQ(SpecSetParams.Span, "2-3");
  EXPECT_TRUE(SpecSetParams.CreatePdf);
  EXPECT_EQ(Names(), std::vector<std::string>{"saved.pdf"});
}

}  // namespace
