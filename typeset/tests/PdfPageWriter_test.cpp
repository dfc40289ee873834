// The page-by-page PDF writer: pages in the file as soon as they are added, and whole files read
// back by real readers (qpdf --check, pdfinfo, pdfimages, pdftotext -bbox, python3-pypdf): the
// pictures, the words beneath them where their boxes say and with their Cyrillic letters, links
// to places on later pages and to addresses, outline entries and named destinations; a sink
// that refuses stops the writing.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "support/PdfReaders.h"
#include "typeset/PdfPageWriter.h"

namespace {

std::string Utf8(const std::string& cp1251) { return ToQt(cp1251).toStdString(); }

// A JPEG picture of a page: a dark band across a light page, grey or in colour.
std::string Jpeg(int width, int height, bool grey) {
  QImage image(width, height, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.fillRect(width / 10, height / 3, width * 8 / 10, height / 10, grey ? Qt::black : Qt::darkBlue);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 80);
  return bytes.toStdString();
}

class PdfPageWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::string(std::getenv("KORVIX_HOME")) + "/writer/";
    std::filesystem::create_directories(dir);
  }
  std::string dir;
};

// Three pages: each in the file when AddPage returns; the file as its readers see it.
TEST_F(PdfPageWriterTest, PagesGoToTheFileAsTheyAreAddedAndReadersFindAll) {
  const std::string pdf = dir + "три страницы.pdf";
  std::string bytes;
  PdfPageWriter writer(
      [&bytes](const char* data, size_t size) {
        bytes.append(data, size);
        return true;
      },
      595, 842);
  ASSERT_TRUE(writer.Begin());
  const std::vector<std::string> pictures{Jpeg(496, 702, false), Jpeg(496, 702, true), Jpeg(300, 424, false)};
  // Page 1: two words on a line, one stretched far wider than its letters, a word on the next
  // line; a link to an address, to the named place on page 3, to the unnamed place of page 2 and
  // to a name no page carries.
  const std::vector<PdfWord> words{
      {72, 100, 60, 14, u"Привет "}, {150, 100, 40, 14, u"мир,"}, {72, 130, 300, 10, u"ab"}, {72, 160, 80, 20, u"Ёлка №1"}};
  const std::vector<PdfLink> links{{72, 200, 150, 214, PdfLinkTo::Uri, "https://example.org/a?b=1&c=(2)", 0},
                                   {72, 220, 150, 234, PdfLinkTo::NamedPlace, "конец", 1},
                                   {72, 240, 150, 254, PdfLinkTo::Place, "2", 1},
                                   {72, 260, 150, 274, PdfLinkTo::NamedPlace, "нигде", 1}};
  std::vector<size_t> sizes;
  for (size_t k = 0; k < pictures.size(); ++k) {
    ASSERT_TRUE(
        writer.AddPage(pictures[k], k == 0 ? words : std::vector<PdfWord>{}, k == 0 ? links : std::vector<PdfLink>{}));
    // The page's picture is in the file already, after the pictures before it.
    EXPECT_NE(bytes.find(pictures[k], k > 0 ? sizes.back() : 0), std::string::npos) << k;
    sizes.push_back(bytes.size());
    if (k == 1) writer.AddPlace("2", 0, false);
    if (k == 2) {
      writer.AddPlace("конец", 400, true);
      writer.AddPlace("конец", 500, true);  // the first place of a name counts
      writer.AddPlace("Page#3", 0, true);
    }
  }
  writer.AddOutlineEntry("Глава «конец»", "конец");
  writer.AddOutlineEntry("Нет такой", "нигде");
  ASSERT_TRUE(writer.Finish());
  EXPECT_EQ(writer.Pages(), 3);
  EXPECT_EQ(writer.BytesWritten(), bytes.size());
  ASSERT_TRUE(WriteFileAtomic(pdf, bytes));

  std::string out;
  EXPECT_EQ(RunProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), ToQt(pdf)}, out), 0) << out;
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "3");
  EXPECT_EQ(PdfInfo(pdf, "Page size"), "595 x 842 pts (A4)");
  const std::vector<std::vector<std::string>> listed = PdfPictureList(pdf);
  const std::vector<std::vector<std::string>> expected{{"1", "496", "702", "rgb", "3", "8", "jpeg"},
                                                       {"2", "496", "702", "gray", "1", "8", "jpeg"},
                                                       {"3", "300", "424", "rgb", "3", "8", "jpeg"}};
  ASSERT_EQ(listed.size(), expected.size());
  for (size_t k = 0; k < listed.size(); ++k) {
    const std::vector<std::string>& f = listed[k];
    ASSERT_GE(f.size(), 9u);
    EXPECT_EQ((std::vector<std::string>{f[0], f[3], f[4], f[5], f[6], f[7], f[8]}), expected[k]);
  }

  // Every word over its box, with its letters.
  const std::string html =
      ProgramOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), ToQt(pdf), QStringLiteral("-")});
  std::map<std::string, std::vector<double>> boxes;
  for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
    const size_t open = html.find('>', at), close = html.find("</word>", at);
    std::vector<double> box;
    for (const char* name : {"xMin=\"", "yMin=\"", "xMax=\"", "yMax=\""})
      box.push_back(std::stod(html.substr(html.find(name, at) + 6)));
    boxes[html.substr(open + 1, close - open - 1)] = box;
  }
  const std::vector<std::pair<std::string, std::vector<double>>> wanted{{"Привет", {72, 100, 132, 114}},
                                                                        {"мир,", {150, 100, 190, 114}},
                                                                        {"ab", {72, 130, 372, 140}},
                                                                        {"Ёлка", {72, 160, -1, 180}},
                                                                        {"№1", {-1, 160, 152, 180}}};
  EXPECT_EQ(boxes.size(), wanted.size()) << html;
  for (const auto& [word, box] : wanted) {
    const auto found = boxes.find(Utf8(word));
    ASSERT_NE(found, boxes.end()) << Utf8(word) << " in " << html;
    for (size_t k = 0; k < 4; ++k) {
      if (box[k] >= 0) {
        EXPECT_NEAR(found->second[k], box[k], 0.1) << Utf8(word) << " " << k;
      }
    }
  }

  ASSERT_EQ(PypdfReport(pdf, true, out), 0) << out;
  EXPECT_EQ(out, Utf8("page 1 595x842 uri 0 [72 628 150 642] https://example.org/a?b=1&c=(2) | "
                      "dest 1 [72 608 150 622] page3 top 442 | dest 1 [72 588 150 602] page2 top 842\n"
                      "page 2 595x842 \n"
                      "page 3 595x842 \n"
                      "outline Глава «конец» page3 top 442\n"
                      "named Page#3 page3 top 842\n"
                      "named конец page3 top 442\n"));
}

// Words of characters Windows-1251 lacks (Greek letters, signs, ideographs, one beyond the first
// plane), mixed with Cyrillic letters in one word, and more such characters than one copy of the
// font can name: readers find each word with its characters over its box, and qpdf finds the
// file whole.
TEST_F(PdfPageWriterTest, CharactersBeyondWindows1251ReachTheReaders) {
  const std::string pdf = dir + "знаки.pdf";
  std::string bytes;
  PdfPageWriter writer([&bytes](const char* d, size_t n) { return bytes.append(d, n), true; }, 595, 842);
  ASSERT_TRUE(writer.Begin());
  std::vector<PdfWord> words{{72, 100, 80, 14, u"\u03B1+\u03B2=\u03A9"}, {160, 100, 40, 14, u"\u221E"},
                             {210, 100, 90, 14, u"корень\u221A2"}, {310, 100, 40, 14, u"\U0001D400x"}};
  // Three hundred ideographs, twenty a word on lines of their own.
  for (int k = 0; k < 15; ++k) {
    std::u16string word;
    for (int i = 0; i < 20; ++i) word += static_cast<char16_t>(0x4E00 + 20 * k + i);
    words.push_back({72, 130.0 + 20 * k, 300, 14, word});
  }
  ASSERT_TRUE(writer.AddPage(Jpeg(496, 702, false), words, {}));
  ASSERT_TRUE(writer.Finish());
  ASSERT_TRUE(WriteFileAtomic(pdf, bytes));
  std::string out;
  EXPECT_EQ(RunProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), ToQt(pdf)}, out), 0) << out;
  const QString html =
      QString::fromStdString(ProgramOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), ToQt(pdf), QStringLiteral("-")}));
  // Each word with the left edge of its box.
  std::vector<std::pair<QString, long>> found, expected;
  for (qsizetype at = html.indexOf(QStringLiteral("<word ")); at >= 0; at = html.indexOf(QStringLiteral("<word "), at + 1)) {
    const qsizetype open = html.indexOf(QLatin1Char('>'), at), close = html.indexOf(QStringLiteral("</word>"), at);
    const qsizetype left = html.indexOf(QStringLiteral("xMin=\""), at) + 6;
    found.emplace_back(html.mid(open + 1, close - open - 1),
                       std::lround(html.mid(left, html.indexOf(QLatin1Char('"'), left) - left).toDouble()));
  }
  for (const PdfWord& w : words) expected.emplace_back(QString::fromStdU16String(w.Text), std::lround(w.Left));
  EXPECT_EQ(found, expected);
}

// A sink that refuses at any point (the header, a page's picture or its words, the end) stops
// the writing there: that call and every later one is false and nothing more goes to the sink.
// So does a file grown to the largest size its table can name, and a picture that is no JPEG.
TEST_F(PdfPageWriterTest, ARefusedWriteOrABadPictureStopsTheWriting) {
  const std::string picture = Jpeg(120, 170, false);
  const std::vector<PdfWord> words{{10, 10, 50, 12, u"слово"}};
  std::string whole;
  size_t begun = 0, paged = 0;
  {
    PdfPageWriter writer([&whole](const char* d, size_t n) { return whole.append(d, n), true; }, 595, 842);
    ASSERT_TRUE(writer.Begin());
    begun = whole.size();
    ASSERT_TRUE(writer.AddPage(picture, words, {}));
    paged = whole.size();
    ASSERT_TRUE(writer.Finish());
  }
  // Limits in the header, in the font, in the picture, in the page's words and at the end.
  const size_t inPicture = whole.find(picture) + picture.size() / 2;
  for (const size_t limit : {size_t{8}, begun - 10, inPicture, paged - 10, whole.size() - 10}) {
    SCOPED_TRACE(limit);
    size_t taken = 0, callsAfterRefusal = 0;
    bool refused = false;
    PdfPageWriter writer(
        [&](const char*, size_t n) {
          if (refused) ++callsAfterRefusal;
          if (taken + n > limit) return !(refused = true);
          taken += n;
          return true;
        },
        595, 842);
    const bool begin = writer.Begin();
    const bool page = writer.AddPage(picture, words, {});
    EXPECT_FALSE(writer.Finish());
    EXPECT_TRUE(refused);
    EXPECT_EQ(begin, limit >= begun);
    EXPECT_EQ(page, limit >= paged);
    EXPECT_EQ(writer.Stopped(), PdfWriteStop::Sink);
    EXPECT_EQ(callsAfterRefusal, 0u);
  }
  // A file whose next bytes would pass the largest size its table's offsets can name stops there.
  {
    size_t taken = 0;
    PdfPageWriter writer([&taken](const char*, size_t n) { return taken += n, true; }, 595, 842, paged - 10);
    ASSERT_TRUE(writer.Begin());
    EXPECT_FALSE(writer.AddPage(picture, words, {}));
    EXPECT_FALSE(writer.Finish());
    EXPECT_EQ(writer.Stopped(), PdfWriteStop::TooLarge);
    EXPECT_LE(taken, paged - 10);
  }
  for (const std::string& bad :
       {std::string(), std::string("not a picture"), picture.substr(0, 20), std::string("\xFF\xD8\xFF\xD9", 4)}) {
    size_t taken = 0;
    PdfPageWriter writer([&taken](const char*, size_t n) { return taken += n, true; }, 595, 842);
    ASSERT_TRUE(writer.Begin());
    const size_t begun = taken;
    EXPECT_FALSE(writer.AddPage(bad, {}, {})) << bad.size();
    EXPECT_EQ(writer.Stopped(), PdfWriteStop::BadPicture);
    EXPECT_EQ(taken, begun);
    EXPECT_FALSE(writer.Finish());
  }
}

}  // namespace
