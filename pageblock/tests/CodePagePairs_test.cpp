// Every pair of the code page's own code pages ("Замена кодов"), taken from the page's lists of
// choices, converts texts of every shape of line ends as glibc's iconv converts their characters:
// UTF-8 and UTF-16 with a byte-order mark and without, the three single-byte code pages, and "Auto"
// over each of them (a UTF-8 byte-order mark before a single-byte text too). A byte-order mark is
// the file's, not a character of its text: a single-byte output has none, UTF-16 one, UTF-8 one
// where the input had one. Every line end stays as it was, blank lines and a last line without
// one too; a character the output lacks is "?" and counted in the protocol; a code page to itself
// changes nothing. UTF-16 is read in the byte order its mark says (FE FF: big-endian), and a file
// whose mark says UTF-16 is left as it is, with the protocol's line that says why, by a run that
// reads single bytes. The runs are started as the page's "Начать" starts them (StartPageRun), each
// into an output folder, and in place or with "Только протокол" in turn, and once more paused
// ("Приостановить") at a find drawn at random and continued ("Продолжить") at the paused position:
// every output is the model's, whether or not the run paused. The context page writes each file
// back in its own code page, or gathers the edited lines of every file in the summary file ("Сводный
// файл строк редакции"): each line ended by CR LF, in the file's code page, or under "Auto" in one
// code page, Windows-1251, whatever code pages its files are in.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <map>
#include <random>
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
#include "pageblock/PageContinue.h"
#include "pageblock/PageRun.h"
#include "pageblock/PauseFiles.h"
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
const std::string kUtf16BigMark("\xFE\xFF", 2);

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
bool Wide(const std::string& code) { return code.starts_with("UTF-16"); }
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
    // Words alone: no sign a code page reads as a control character, so no binary file.
    {"words-open.txt", u"A\r\nA"},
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
  if (marked) in.bytes.insert(0, code == "UTF-16LE" ? kUtf16Mark : code == "UTF-16BE" ? kUtf16BigMark : std::string(kUtf8Mark));
  return in;
}

// What the conversion writes of an input into an encoding: the characters and line ends (a
// character the output lacks as "?", counted in lost), nothing else; UTF-16 (little-endian) starts
// with its mark, UTF-8 has the mark the input had. A code page to itself: the file as it was.
std::string Converted(const TInput& in, const std::string& to, int& lost) {
  lost = 0;
  if (in.code == to && to != "UTF-16LE") return in.bytes;
  if (to == "UTF-16LE") return kUtf16Mark + Encode(in.chars, to);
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

// The questions of the runs: a file the page takes for a binary one is converted as well
// ("Игнорировать поиск по двоичным файлам?": no), in the run and in its continue alike; every other
// question takes the queue's answer or its default.
class PairsPort : public QueuedUiPort {
 public:
  UiAnswer Ask(const std::string& text, const std::string& caption, unsigned buttons, UiAnswer def) override {
    if (text.find("Игнорировать поиск по двоичным файлам?") != std::string::npos) {
      ++binaryAsked;
      return UiAnswer::No;
    }
    return QueuedUiPort::Ask(text, caption, buttons, def);
  }
  int binaryAsked = 0;
};

class CodePagePairs : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUiPort(std::make_unique<PairsPort>());
    InitSharedState();
    ResetContextStateForTests();
    SetRunEventInterval(std::chrono::milliseconds(0));
    WritePauseFiles = [this] { return WriteRunPauseFiles(&table_); };
    // The run-step dialog: every find taken at once; in a run to be paused, one at a time up to the
    // find it is paused at, and every find at once after the continue.
    ShowStepDialogModal = [this] {
      while (EDR && EDR->LDir && !EDR->LDir->Empty() && EDR->StepMode != StepStop && EDR->StepMode != StepFinish) {
        if (pauseAt_ < 0 || paused_) {
          RunEditStep(StepReplaceAll);
        } else if (finds_++ == pauseAt_) {
          paused_ = PauseEditRun(false);
          return;
        } else {
          RunEditStep(StepReplaceOnce);
        }
      }
    };
  }
  void TearDown() override {
    ShowStepDialogModal = nullptr;
    WritePauseFiles = nullptr;
    FreeEditRecWhenIdle();
  }

  // "Начать" of the page over the folder in, its results into out (or in place, or only the
  // protocol); false when the page refused to start. With pauseAt, the run is paused at its
  // pauseAt-th find (from 0; not at all when it has fewer) and continued at the paused position.
  bool Start(TPageSnapshot p, const TempTree& in, const TempTree& out, TOutput kind, int pauseAt = -1) {
    ActivateOutdirPage(p.Page);
    OutdirOptions = TOutdirOptions{};
    OutdirOptions.Outdir = OutdirOptions.Rabdir = kind == TOutput::InPlace ? in.Root() : out.Root();
    if (kind == TOutput::InPlace) OutdirOptions.RegWorkInd = RegWorkToSourceDir;
    SaveOutdirOptions(false);
    PageRunStarted = true;
    p.Input = in.Root();
    p.Output = OutdirOptions.Outdir;
    p.ProtocolOnly = kind == TOutput::ProtocolOnly;
    table_ = p.Table;
    pauseAt_ = pauseAt;
    finds_ = 0;
    paused_ = false;
    if (!StartPageRun(p, {})) return false;
    if (!paused_) return true;
    TContinueHost host;
    host.Ask = [](const TContinueRequest&, TContinueChoice& choice) {
      choice = TContinueChoice{};
      choice.Start = ContinueAtPausedPosition;
      return true;
    };
    TestUi().answers.push_front(UiAnswer::Yes);  // "Будут восстановлены параметры редактирования ..."
    return ContinuePageRun(p, host);
  }
  // Whether the last run was paused (and continued).
  bool Paused() const { return paused_; }

  static Lines Protocol() {
    std::string bytes;
    ReadWholeFile(ProgramFile("_protoc.txt"), bytes);
    return SplitLines(bytes);
  }

 private:
  ContextTable table_;
  int pauseAt_ = -1, finds_ = 0;
  bool paused_ = false;
};

// A run of the page: where it writes, and whether it is paused at a find drawn at random.
struct TRunKind {
  TOutput output;
  bool paused;
};
std::string RunName(const TRunKind& run) {
  return std::string(run.output == TOutput::Folder    ? "into a folder"
                     : run.output == TOutput::InPlace ? "in place"
                                                      : "protocol only") +
         (run.paused ? ", paused and continued" : "");
}

// The files a run that reads single bytes leaves: UTF-16 with its mark, little-endian and
// big-endian.
struct TWideFile {
  const char* name;
  std::string bytes;
};
std::vector<TWideFile> MarkedWideFiles() {
  std::vector<TWideFile> files;
  for (const char* code : {"UTF-16LE", "UTF-16BE"})
    files.push_back({code == std::string("UTF-16LE") ? "w16le.txt" : "w16be.txt", InputFile(kShapes[0], code, true).bytes});
  return files;
}

// The input folder of a run: a file of every shape in an encoding, and beside them a UTF-8 file
// ("u8.txt", under "Auto") and the marked UTF-16 files (for a run that reads single bytes), which
// the run leaves as they are.
struct TInputFolder {
  std::vector<std::pair<std::string, TInput>> files;
  std::string utf8;  // the UTF-8 file's bytes; empty: none
  std::vector<TWideFile> wide;
};
TInputFolder WriteInputs(const TempTree& in, const std::string& code, bool marked, bool utf8, bool wide) {
  TInputFolder f;
  for (const TShape& shape : kShapes) {
    const TInput input = InputFile(shape, code, marked);
    in.Write(shape.name, input.bytes);
    f.files.push_back({shape.name, input});
  }
  if (utf8) in.Write("u8.txt", f.utf8 = Encode(kWords + u"\r\n" + kSigns + u"\r\n", "UTF-8"));
  if (wide) f.wide = MarkedWideFiles();
  for (const TWideFile& w : f.wide) in.Write(w.name, w.bytes);
  return f;
}
// The files the run left, as they were, unwritten, each with the protocol's line that says why.
void ExpectLeft(const TInputFolder& f, const TempTree& in, const TempTree& out, const Lines& protocol) {
  auto told = [&](const std::string& line) { return std::find(protocol.begin(), protocol.end(), line) != protocol.end(); };
  if (!f.utf8.empty()) {
    EXPECT_TRUE(told("~~Файл в кодировке UTF-8 оставлен без изменений: u8.txt"));
    EXPECT_EQ(in.Read("u8.txt"), f.utf8);
    EXPECT_FALSE(out.Exists("u8.txt"));
  }
  for (const TWideFile& w : f.wide) {
    SCOPED_TRACE(w.name);
    EXPECT_TRUE(told(std::string("~~Файл в кодировке UTF-16 оставлен без изменений: ") + w.name));
    EXPECT_EQ(in.Read(w.name), w.bytes);
    EXPECT_FALSE(out.Exists(w.name));
  }
}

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

  // The find a paused run is paused at, drawn at random (the same draws every time).
  std::mt19937 random(20260317);
  int k = 0, converted = 0, paused = 0;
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
    // The files of the input's encoding, with a mark and without where the encoding has one (UTF-16
    // with its mark in either byte order); under "Auto", a single-byte text in each code page with a
    // UTF-8 mark and without, and a UTF-8 file.
    std::vector<std::pair<std::string, bool>> encodings;
    if (pair.from == "Auto") {
      for (const char* code : {"CP1251", "CP866", "KOI8-R"})
        for (bool marked : {false, true}) encodings.push_back({code, marked});
    } else {
      encodings.push_back({pair.from, false});
      if (Unicode(pair.from)) encodings.push_back({pair.from, true});
      if (Wide(pair.from)) encodings.push_back({"UTF-16BE", true});
    }
    // Each into an output folder, in place or with "Только протокол" in turn, and into a folder and
    // in place paused at a find and continued.
    for (const auto& [code, marked] : encodings)
    for (const TRunKind run : {TRunKind{TOutput::Folder, false}, TRunKind{k++ % 2 ? TOutput::InPlace : TOutput::ProtocolOnly, false},
                               TRunKind{TOutput::Folder, true}, TRunKind{TOutput::InPlace, true}}) {
      SCOPED_TRACE(code + (marked ? " with its mark, " : ", ") + RunName(run));
      const TOutput kind = run.output;
      TempTree in, out;
      const TInputFolder inputs = WriteInputs(in, code, marked, pair.from == "Auto", !Wide(pair.from));
      const auto& files = inputs.files;
      TestUi().Clear();
      // "Только протокол" goes on; a file the page takes for a binary one (a last line without its
      // line end beside signs above 127, a lone CR) is converted as well.
      if (kind == TOutput::ProtocolOnly) TestUi().answers.push_back(UiAnswer::Yes);
      auto& port = static_cast<PairsPort&>(TestUi());
      port.binaryAsked = 0;
      ASSERT_TRUE(Start(p, in, out, kind, run.paused ? static_cast<int>(random() % 32) : -1))
          << TestUi().Texts("message").size();
      EXPECT_TRUE(TestUi().answers.empty());
      paused += Paused();
      if (!Paused() && !Wide(pair.from)) {
        EXPECT_EQ(port.binaryAsked > 0,
                  std::any_of(files.begin(), files.end(), [](const auto& f) { return Binary(f.second.bytes); }));
      }
      const Lines protocol = Protocol();
      for (const auto& [name, input] : files) {
        SCOPED_TRACE(name);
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
          EXPECT_TRUE(at + 1 != protocol.end() && at[1] == lostLine) << (at + 1 != protocol.end() ? at[1] : "");
        }
        if (at != protocol.end() && lost == 0) {
          EXPECT_TRUE(at + 1 == protocol.end() || at[1].find("\"?\"") == std::string::npos);
        }
      }
      ExpectLeft(inputs, in, out, protocol);
    }
  }
  EXPECT_GT(converted, 1200);
  // Runs of a code page to itself find nothing to pause at.
  EXPECT_GT(paused, 40);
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

// The lines of a text as the page reads them: CR LF ends a line (LF in a text that holds no CR at
// all), and a last line without its line end is a line.
std::vector<std::u16string> TextLines(const std::u16string& text) {
  const std::u16string end = text.find(u'\r') == std::u16string::npos ? u"\n" : u"\r\n";
  std::vector<std::u16string> lines;
  size_t from = 0;
  for (size_t at; (at = text.find(end, from)) != std::u16string::npos; from = at + end.size())
    lines.push_back(text.substr(from, at - from));
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

// Every replacement of the rows in a line, left to right; false when none found anything.
bool Replaced(std::u16string& line, const std::vector<std::pair<std::u16string, std::u16string>>& rows) {
  bool found = false;
  for (size_t at = 0; at < line.size();) {
    bool hit = false;
    for (const auto& [search, replace] : rows)
      if (line.compare(at, search.size(), search) == 0) {
        line.replace(at, search.size(), replace);
        at += replace.size();
        hit = found = true;
        break;
      }
    if (!hit) ++at;
  }
  return found;
}

// Every output of the context page's runs beside its model, over every code page the page reads
// (Windows-1251, DOS, KOI8-R, and "Auto" over each of them, a UTF-8 byte-order mark before the text
// too) and every shape of line ends, with a table that searches line ends (and finds none) and
// without, each run once as it goes and once paused at a find drawn at random and continued at
// the paused position: each file written back in its own code page (the mark before it kept), or,
// with the summary file of the edited lines, nothing but that file, which is every edited line of
// every file in the walk's order, each ended by CR LF, in the file's code page (the run's output
// code page), under "Auto" in Windows-1251 with what it lacks as "?". A file "Auto" does not read
// (UTF-8, UTF-16 with its mark in either byte order) is left, and its protocol line says why.
TEST_F(CodePagePairs, EveryOutputOfTheContextPageIsItsModelInEveryCodePagePausedOrNot) {
  const std::vector<std::pair<std::u16string, std::u16string>> rows = {{u"булок", u"булочек"}, {u"ЁЖ", u"ёж"}};
  const struct {
    int item;  // the context page's input code: "Win1251", "DOS", "KOI8-R", "Auto (WIN-DOS-KOI)"
    const char* code;
  } inputs[] = {{0, "CP1251"}, {1, "CP866"}, {2, "KOI8-R"}, {3, "Auto"}};
  std::mt19937 random(20260318);
  int runs = 0, paused = 0;
  for (const auto& input : inputs) {
    const bool automatic = input.code == std::string("Auto");
    std::vector<std::pair<std::string, bool>> encodings;
    for (const char* code : {"CP1251", "CP866", "KOI8-R"})
      if (automatic || code == std::string(input.code))
        for (bool marked : {false, true})
          if (automatic || !marked) encodings.push_back({code, marked});
    for (const auto& [code, marked] : encodings)
      for (const bool summary : {false, true})
        for (const bool ends : {false, true})
          for (const bool pause : {false, true}) {
            SCOPED_TRACE(std::string(input.code) + " over " + code + (marked ? " with a mark" : "") +
                         (summary ? ", the summary file" : "") + (ends ? ", a row that searches line ends" : "") +
                         (pause ? ", paused and continued" : ""));
            TempTree in, out;
            const TInputFolder inputs = WriteInputs(in, code, marked, automatic, automatic);
            std::vector<std::pair<std::string, TInput>> files = inputs.files;
            TPageSnapshot p;
            p.Page = 0;
            p.Masks = "*.txt";
            p.InputCode = input.item;
            p.Summary = summary;
            p.Table.Rows = {{"1", "булок", "булочек", ""}, {"2", "ЁЖ", "ёж", ""}};
            if (ends) p.Table.Rows.push_back({"3", "zzz\\0d\\0a", "y", ""});
            TestUi().Clear();
            if (summary) TestUi().inputs.push_back(std::string("summary.txt"));  // "Задайте краткое имя сводного файла записи"
            ASSERT_TRUE(Start(p, in, out, TOutput::Folder, pause ? static_cast<int>(random() % 14) : -1));
            ++runs;
            paused += Paused();
            // The model: the files in the walk's order (by name), each line by the rows.
            std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            std::string wantSummary;
            int summaryLost = 0;
            Lines written;
            for (const auto& [name, file] : files) {
              SCOPED_TRACE(name);
              std::u16string text;
              for (std::u16string line : TextLines(file.chars)) {
                if (Replaced(line, rows))
                  wantSummary += Encode(line, automatic ? "CP1251" : code, &summaryLost) + "\r\n";
              }
              std::u16string whole = file.chars;
              Replaced(whole, rows);
              const std::string want = (marked ? std::string(kUtf8Mark) : std::string()) + Encode(whole, code);
              if (!summary) {
                EXPECT_EQ(out.Exists(name) ? out.Read(name) : std::string("(not written)"), want);
                written.push_back(name);
              }
              EXPECT_EQ(in.Read(name), file.bytes);
            }
            if (summary) {
              EXPECT_EQ(out.Exists("summary.txt") ? out.Read("summary.txt") : std::string("(not written)"), wantSummary);
              written = {"summary.txt"};
            }
            EXPECT_EQ(out.List(), written);
            ExpectLeft(inputs, in, out, Protocol());
          }
  }
  EXPECT_EQ(runs, 3 * 8 + 6 * 8);
  EXPECT_EQ(paused, runs / 2);
}

}  // namespace
