// Every pair of the code page's own code pages ("Замена кодов"), taken from the page's lists of
// choices, converts texts of every shape of line ends as glibc's iconv converts their characters:
// UTF-8 and UTF-16 with a byte-order mark and without, the three single-byte code pages, and "Auto"
// over each of them (a UTF-8 byte-order mark before a single-byte text too). A byte-order mark is
// the file's, not a character of its text: a single-byte output has none, UTF-16 one, UTF-8 one
// where the input had one. Every line end stays as it was, blank lines and a last line without
// one too; a character the output lacks is "?" and counted in the protocol; a code page to itself
// changes nothing. The runs are started as the page's "Начать" starts them (StartPageRun), each
// into an output folder, and in place or with "Только протокол" in turn. On the context page "Auto" gives
// one summary file in one code page, whatever code pages its files are in.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "context/ContextState.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"
#include "pageblock/LineConvert.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/PageRun.h"
#include "pageblock/RunDriver.h"

namespace {

using Lines = std::vector<std::string>;

// One character through glibc's iconv, from UTF-16LE; false when the target lacks it.
bool IconvChar(char16_t c, const std::string& to, std::string& out) {
  static std::map<std::string, iconv_t> converters;
  auto [it, added] = converters.try_emplace(to);
  if (added) it->second = iconv_open(to.c_str(), "UTF-16LE");
  iconv_t cd = it->second;
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  char buf[16];
  char* ip = in;
  char* op = buf;
  size_t inLeft = 2, outLeft = sizeof buf;
  const bool ok = iconv(cd, &ip, &inLeft, &op, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
  out.assign(buf, sizeof buf - outLeft);
  return ok;
}

// Characters written in an encoding by iconv, one by one: one it lacks is "?" (counted in lost) or,
// with leaveOut, left out.
std::string Encode(const std::u16string& chars, const std::string& code, int* lost = nullptr, bool leaveOut = false) {
  std::string out, one;
  for (char16_t c : chars) {
    if (IconvChar(c, code, one)) {
      out += one;
    } else if (!leaveOut) {
      out += '?';
      if (lost) ++*lost;
    }
  }
  return out;
}

const char* const kUtf8Mark = "\xEF\xBB\xBF";
const std::string kUtf16Mark("\xFF\xFE", 2);

// The code page an item of the page's choices names: iconv's name, "Auto" for the detection, ""
// for an item that names no code page (a case output, the look-alike Latin letters, the
// transliterations). The last item's dots are typed over with a number, as a user does.
const char* const kTypedItem = "CP_20866_(KOI8-R)";
std::string ItemCode(std::string item) {
  if (item.starts_with("CP_")) {
    if (!IsDigits(CodePageNumberText(item))) item = kTypedItem;
    return CodePageName(std::stoi(CodePageNumberText(item)));
  }
  if (item == "Unicode_(UTF16)") return "UTF-16LE";
  if (item == "Win1251") return "CP1251";
  if (item == "DOS") return "CP866";
  if (item == "KOI8-R") return "KOI8-R";
  if (item.starts_with("Auto")) return "Auto";
  return "";
}
bool Unicode(const std::string& code) { return code == "UTF-8" || code == "UTF-16LE"; }
// The items that write a code page's text through a number ("CP_") or as Unicode; the page never
// pairs one of them with an item of the built-in tables.
bool NumberedItem(const std::string& item) { return item.starts_with("CP_") || item.starts_with("Unicode_"); }

// The two lines of every text: Russian words, and signs that some of the code pages lack.
const std::u16string kWords = u"Съешь же ещё этих мягких французских булок, да выпей чаю";
const std::u16string kSigns = u"«Кот» — №5, 20° ┌─┐ ЁЖ ©";

// The shapes of line ends: A and B stand for the two lines.
struct TShape {
  const char* name;
  const char16_t* text;
};
const TShape kShapes[] = {
    {"crlf.txt", u"A\r\nB\r\n"},
    {"lf.txt", u"A\nB\n"},
    {"cr.txt", u"A\rB\r"},
    {"mixed.txt", u"A\r\nB\nA\rB\r\n"},
    {"blank.txt", u"A\r\n\r\nB\r\n"},
    {"blanks.txt", u"A\r\n\r\n\r\nB\r\n\r\n\r\n"},
    {"lf-blanks.txt", u"A\n\n\nB\n\n"},
    {"open.txt", u"A\r\nB"},
    {"lf-open.txt", u"A\nB"},
};
std::u16string ShapeText(const TShape& shape) {
  std::u16string text;
  for (const char16_t* c = shape.text; *c; ++c) text += *c == u'A' ? kWords : *c == u'B' ? kSigns : std::u16string(1, *c);
  return text;
}

// An input file: the shape's characters in the file's encoding (those it lacks left out), with a
// mark or without (before a single-byte text the mark of UTF-8: the file's, the text single-byte);
// and what a conversion reads of it.
struct TInput {
  std::string code;  // the file's encoding (iconv's name)
  bool marked = false;
  std::u16string chars;  // the characters it holds
  std::string bytes;
};
TInput InputFile(const TShape& shape, const std::string& code, bool marked) {
  TInput in{code, marked, {}, {}};
  for (char16_t c : ShapeText(shape)) {
    std::string one;
    if (IconvChar(c, code, one)) in.chars += c;
  }
  in.bytes = Encode(in.chars, code);
  if (marked) in.bytes.insert(0, code == "UTF-16LE" ? kUtf16Mark : std::string(kUtf8Mark));
  return in;
}

// What the conversion writes of an input into an encoding: the characters and line ends (a
// character the output lacks as "?", counted in lost); UTF-16 starts with its mark and after an
// 8-bit input ends with U+001A, UTF-8 has the mark the input had. A code page to itself: the file
// as it was.
std::string Converted(const TInput& in, const std::string& to, int& lost) {
  lost = 0;
  if (in.code == to && to != "UTF-16LE") return in.bytes;
  if (to == "UTF-16LE") {
    std::string out = kUtf16Mark + Encode(in.chars, to);
    if (in.code != "UTF-16LE") out += std::string("\x1A\0", 2);
    return out;
  }
  std::string out = Encode(in.chars, to, &lost);
  if (to == "UTF-8" && in.marked) out.insert(0, kUtf8Mark);
  return out;
}

// A text file the page takes for a binary one: control characters beside a broken line structure
// (the page's own rule, which asks whether to pass such files over).
bool Binary(const std::string& bytes) {
  bool irregular = false, noLineEnd = false;
  CountTextLines(bytes, irregular, noLineEnd);
  return irregular;
}

enum class TOutput { Folder, InPlace, ProtocolOnly };

class CodePagePairs : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    ResetContextStateForTests();
    SetRunEventInterval(std::chrono::milliseconds(0));
    ShowStepDialogModal = [] { RunEditStep(StepReplaceAll); };
  }
  void TearDown() override {
    ShowStepDialogModal = nullptr;
    FreeEditRecWhenIdle();
  }

  // "Начать" of the page over the folder in, its results into out (or in place, or only the
  // protocol); false when the page refused to start.
  static bool Start(TPageSnapshot p, const TempTree& in, const TempTree& out, TOutput kind) {
    ActivateOutdirPage(p.Page);
    OutdirOptions = TOutdirOptions{};
    OutdirOptions.Outdir = OutdirOptions.Rabdir = kind == TOutput::InPlace ? in.Root() : out.Root();
    if (kind == TOutput::InPlace) OutdirOptions.RegWorkInd = RegWorkToSourceDir;
    SaveOutdirOptions(false);
    PageRunStarted = true;
    p.Input = in.Root();
    p.Output = OutdirOptions.Outdir;
    p.ProtocolOnly = kind == TOutput::ProtocolOnly;
    return StartPageRun(p, {});
  }

  static Lines Protocol() {
    std::string bytes;
    ReadWholeFile(ProgramFile("_protoc.txt"), bytes);
    return SplitLines(bytes);
  }
};

// One conversion of the table: an input item over its files into an output item.
struct TPair {
  int inItem, outItem;
  std::string inText, outText;  // the items as the boxes show them
  std::string from, to;         // their code pages; from "Auto"
};

TEST_F(CodePagePairs, EveryPairOfThePagesCodePagesConvertsEveryShapeOfLineEndsAsIconvDoes) {
  // The items that name no code page; every other item of both lists is paired.
  const std::vector<std::string> transforms = {"Lat1 (1русская как 1латинская)", "Win1251 (нижний регистр)",
                                               "Win1251 (верхний регистр)", "LatN (транслитерирование)",
                                               "Rus (детранслитерирование)"};
  std::vector<TPair> pairs;
  for (int i = 0; i < static_cast<int>(std::size(kInputCodeItems)); ++i) {
    const std::string inText = kInputCodeItems[i];
    const std::string from = ItemCode(inText);
    if (from.empty()) {
      EXPECT_NE(std::find(transforms.begin(), transforms.end(), inText), transforms.end()) << inText;
      continue;
    }
    for (int o = 0; o < static_cast<int>(std::size(kOutputCodeItems)); ++o) {
      const std::string outText = kOutputCodeItems[o];
      const std::string to = ItemCode(outText);
      if (to.empty()) {
        EXPECT_NE(std::find(transforms.begin(), transforms.end(), outText), transforms.end()) << outText;
        continue;
      }
      ASSERT_NE(to, "Auto") << "an output item reads no code page";
      pairs.push_back({i, o, inText.starts_with("CP_..") ? kTypedItem : inText,
                       outText.starts_with("CP_..") ? kTypedItem : outText, from, to});
    }
  }
  ASSERT_EQ(pairs.size(), 9u * 8u);

  int k = 0, converted = 0;
  for (const TPair& pair : pairs) {
    SCOPED_TRACE(pair.inText + " -> " + pair.outText);
    TPageSnapshot p;
    p.Page = 1;
    p.Masks = "*.*";
    p.InputCode = pair.inItem;
    p.OutputCode = pair.outItem;
    p.InputCodeText = pair.inText;
    p.OutputCodeText = pair.outText;
    TestUi().Clear();
    if (NumberedItem(pair.inText) != NumberedItem(pair.outText)) {
      // The page refuses to mix its two groups before anything is read.
      TempTree in, out;
      in.Write("a.txt", "x\r\n");
      EXPECT_FALSE(Start(p, in, out, TOutput::Folder));
      const Lines shown = TestUi().Texts("message");
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].rfind("Неверно задана входная/выходная кодовая", 0), 0u) << shown[0];
      EXPECT_EQ(out.List(), Lines{});
      continue;
    }
    // The files of the input's encoding, with a mark and without where the encoding has one; under
    // "Auto", a single-byte text in each code page with a UTF-8 mark and without, and a UTF-8 file.
    std::vector<std::pair<std::string, bool>> encodings;
    if (pair.from == "Auto") {
      for (const char* code : {"CP1251", "CP866", "KOI8-R"})
        for (bool marked : {false, true}) encodings.push_back({code, marked});
    } else {
      encodings.push_back({pair.from, false});
      if (Unicode(pair.from)) encodings.push_back({pair.from, true});
    }
    // Each into an output folder, and in place or with "Только протокол" in turn.
    for (const auto& [code, marked] : encodings)
    for (const TOutput kind : {TOutput::Folder, k++ % 2 ? TOutput::InPlace : TOutput::ProtocolOnly}) {
      SCOPED_TRACE(code + (marked ? " with its mark" : ""));
      TempTree in, out;
      std::vector<std::pair<std::string, TInput>> files;
      for (const TShape& shape : kShapes) {
        const TInput input = InputFile(shape, code, marked);
        in.Write(shape.name, input.bytes);
        files.push_back({shape.name, input});
      }
      const std::string utf8 = Encode(kWords + u"\r\n" + kSigns + u"\r\n", "UTF-8");
      if (pair.from == "Auto") in.Write("u8.txt", utf8);
      TestUi().Clear();
      // "Только протокол" goes on; a file the page takes for a binary one (a last line without its
      // line end beside signs above 127, a lone CR) is converted as well ("Игнорировать ...?": no).
      if (kind == TOutput::ProtocolOnly) TestUi().answers.push_back(UiAnswer::Yes);
      if (pair.from != "UTF-16LE" && std::any_of(files.begin(), files.end(), [](const auto& f) { return Binary(f.second.bytes); }))
        TestUi().answers.push_back(UiAnswer::No);
      ASSERT_TRUE(Start(p, in, out, kind)) << TestUi().Texts("message").size();
      EXPECT_TRUE(TestUi().answers.empty());
      const Lines protocol = Protocol();
      for (const auto& [name, input] : files) {
        SCOPED_TRACE(name + std::string(kind == TOutput::Folder    ? " into a folder"
                                        : kind == TOutput::InPlace ? " in place"
                                                                   : " protocol only"));
        int lost = 0;
        const std::string want = Converted(input, pair.to, lost);
        const bool changed = want != input.bytes;
        std::string written;
        if (kind == TOutput::InPlace) written = in.Read(name);
        else if (out.Exists(name)) written = out.Read(name);
        if (kind == TOutput::ProtocolOnly) {
          EXPECT_FALSE(out.Exists(name));
          EXPECT_EQ(in.Read(name), input.bytes);
        } else if (kind == TOutput::Folder && !out.Exists(name)) {
          EXPECT_FALSE(changed) << "not written; the model's " << want.size() << " bytes";
        } else {
          EXPECT_EQ(written, want);
          if (written == want) ++converted;
        }
        const auto at = std::find(protocol.begin(), protocol.end(), "~~Файл изменен: " + name);
        EXPECT_EQ(at != protocol.end(), changed || pair.to == "UTF-16LE");
        const std::string lostLine = "~~Знаков, которых нет в выходной кодировке, записано как \"?\": " + std::to_string(lost);
        if (at != protocol.end() && lost > 0) {
          EXPECT_TRUE(at + 1 != protocol.end() && at[1] == lostLine);
        }
        if (at != protocol.end() && lost == 0) {
          EXPECT_TRUE(at + 1 == protocol.end() || at[1].find("\"?\"") == std::string::npos);
        }
      }
      if (pair.from == "Auto") {
        EXPECT_NE(std::find(protocol.begin(), protocol.end(), "~~Файл в кодировке UTF-8 оставлен без изменений: u8.txt"),
                  protocol.end());
        EXPECT_EQ(in.Read("u8.txt"), utf8);
        EXPECT_FALSE(out.Exists("u8.txt"));
      }
    }
  }
  EXPECT_GT(converted, 500);
}

// The context page over files in Windows-1251, 866 and KOI8-R read by "Auto", with the summary
// file of the edited lines: one file in one code page, Windows-1251, the program's own, each line
// by its characters (box drawing, which Windows-1251 lacks, as "?", counted with its file).
TEST_F(CodePagePairs, AutoGivesOneSummaryFileInOneCodePage) {
  TempTree in, out;
  const std::u16string text = kWords + u"\r\n" + kSigns + u"\r\n";
  const struct {
    const char* name;
    const char* code;
  } files[] = {{"d.txt", "CP866"}, {"k.txt", "KOI8-R"}, {"w.txt", "CP1251"}};
  for (const auto& f : files) in.Write(f.name, Encode(text, f.code, nullptr, true));
  TPageSnapshot p;
  p.Page = 0;
  p.Masks = "*.txt";
  p.InputCode = 3;  // "Auto"
  p.Summary = true;
  p.Table.Rows = {{"1", "булок", "булочек", ""}, {"2", "ЁЖ", "ёж", ""}};
  TestUi().inputs.push_back(std::string("summary.txt"));  // "Задайте краткое имя сводного файла записи"
  ASSERT_TRUE(Start(p, in, out, TOutput::Folder));
  const std::string summary = out.Read("summary.txt");
  std::string want;
  const Lines protocol = Protocol();
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    std::u16string words = kWords, signs;
    words.replace(words.find(u"булок"), 5, u"булочек");
    for (char16_t c : kSigns) {
      std::string one;
      if (IconvChar(c, f.code, one)) signs += c;
    }
    signs.replace(signs.find(u"ЁЖ"), 2, u"ёж");
    int lost = 0;
    want += Encode(words, "CP1251", &lost) + "\r\n" + Encode(signs, "CP1251", &lost) + "\r\n";
    const auto at = std::find(protocol.begin(), protocol.end(), "~~Файл изменен: " + std::string(f.name));
    ASSERT_NE(at, protocol.end());
    if (lost > 0) {
      EXPECT_EQ(at[1], "~~Знаков, которых нет в выходной кодировке, записано как \"?\": " + std::to_string(lost));
    }
  }
  EXPECT_EQ(summary, want);
}

}  // namespace
