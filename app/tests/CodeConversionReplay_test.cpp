// "Замена кодов", "Замена регистра" and the context page replayed by the built program from a
// script ("korvix ALL script"), over files in Windows-1251, code page 866 and KOI8-R: every byte of
// every pair of code pages converts as glibc's iconv converts it (a character the target lacks as
// "?", counted in the protocol), a code page to itself changes nothing, the case change touches
// letters only and the code page's case outputs change what the case page changes, "Auto" recodes
// only what it reads clearly and leaves the rest as it is, the context page finds the characters
// of a 866 or KOI8-R file that the conversion reads there, and a file with a link to it beside it
// is converted in place once.
#include <gtest/gtest.h>
#include <iconv.h>

#include <QChar>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "CommandLineReplay.h"
#include "context/ContextTableFile.h"
#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

bool Exists(const std::string& path) { return fs::exists(ToFsPath(path)); }

// One character through glibc's iconv; false when the target lacks it (or the source has none).
bool IconvChar(const std::string& from, const char* fromCode, const char* toCode, std::string& to) {
  iconv_t cd = iconv_open(toCode, fromCode);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char buf[16];
  char* in = const_cast<char*>(from.data());
  size_t inLeft = from.size();
  char* out = buf;
  size_t outLeft = sizeof buf;
  const bool ok = iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
  iconv_close(cd);
  to.assign(buf, sizeof buf - outLeft);
  return ok;
}

// The text as iconv converts it byte by byte, "?" for a character the target lacks.
std::string ByIconv(const std::string& text, const char* from, const char* to, int& lost) {
  std::string out, ch;
  lost = 0;
  for (char b : text) {
    if (IconvChar(std::string(1, b), from, to, ch)) {
      out += ch;
    } else {
      out += '?';
      ++lost;
    }
  }
  return out;
}

// The letter case of an 8-bit text changed by the characters it stands for (Qt's letter case): a
// character whose changed form the code page lacks stays.
std::string CaseByCharacters(const std::string& text, const char* code, bool upper) {
  std::string out, wide, back;
  for (char b : text) {
    out += b;
    if (!IconvChar(std::string(1, b), code, "UTF-16LE", wide) || wide.size() != 2) continue;
    const char16_t u =
        static_cast<char16_t>(static_cast<unsigned char>(wide[0]) | static_cast<unsigned char>(wide[1]) << 8);
    const char16_t changed = upper ? QChar(u).toUpper().unicode() : QChar(u).toLower().unicode();
    const std::string changedWide{static_cast<char>(changed & 0xFF), static_cast<char>(changed >> 8)};
    if (changed != u && IconvChar(changedWide, "UTF-16LE", code, back)) out.back() = back[0];
  }
  return out;
}

// A text given in UTF-16 written in a code page by iconv (ASSERT it has every character).
std::string InCodePage(const char16_t* text, const char* code) {
  const QByteArray utf8 = QString::fromUtf16(text).toUtf8();
  iconv_t cd = iconv_open(code, "UTF-8");
  std::string out(static_cast<size_t>(utf8.size()) * 2 + 8, '\0');
  char* in = const_cast<char*>(utf8.constData());
  size_t inLeft = static_cast<size_t>(utf8.size()), outLeft = out.size();
  char* o = out.data();
  const bool ok =
      cd != reinterpret_cast<iconv_t>(-1) && iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1);
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  EXPECT_TRUE(ok && inLeft == 0) << code << ": " << utf8.constData();
  out.resize(out.size() - outLeft);
  return out;
}

// Every byte that is no control code, as one line.
std::string AllPrintableBytes() {
  std::string s;
  for (int b = 0x20; b < 0x100; ++b) s += static_cast<char>(b);
  return s;
}

// Where a section's run writes: into the output folder, in place, or only its protocol.
enum TOutput { IntoFolder, InPlace, ProtocolOnly };

// A section of a script: a run of the code page (input and output code by index) or the case page
// to upper case (input code by index) over the folder in, writing changed files into out (or as
// output says), the protocol saved to prot after it. The run begins with its command: "Начать" with
// the steps of the run-step dialog, or a continue of its paused run.
std::string Section(int page, const std::string& in, std::string out, int inCode, int outCode, const std::string& prot,
                    TOutput output = IntoFolder, const Lines& command = {">НАЧАТЬ: 14"}) {
  if (output == InPlace) out = in;
  const std::string inCodeText = std::to_string(inCode);
  const std::string protocolOnly = output == ProtocolOnly ? "1" : "0", regWork = output == InPlace ? "1" : "0";
  const Lines codePage = {"#[ЗАМЕНА КОДОВ] {1}",
                          "/1/входной текст (индекс): 0",
                          "/2/выходной текст (индекс): 0",
                          "/3/входной каталог: " + in,
                          "/4/шаблоны входных файлов: *.*",
                          "/5/искать в подкаталогах (признак): 0",
                          "/6/использовать таблицу перекодировки (признак): 0",
                          "/7/режим замены (индекс): 1",
                          "/8/выходной каталог: " + out,
                          "/9/рабочий каталог: ",
                          "/10/только протокол (признак): " + protocolOnly,
                          "/11/вид протокола (индекс): 0",
                          "/12/статистика для протокола (признак): 0",
                          "/13/входная кодировка (индекс): " + inCodeText,
                          "/14/выходная кодировка (индекс): " + std::to_string(outCode)};
  const Lines casePage = {"#[ЗАМЕНА РЕГИСТРА] {1}",
                          "/1/входной текст (индекс): 0",
                          "/2/выходной текст (индекс): 0",
                          "/3/входной каталог: " + in,
                          "/4/шаблоны входных файлов: *.*",
                          "/5/искать в подкаталогах (признак): 0",
                          "/6/режим замены (индекс): 1",
                          "/7/выходной каталог: " + out,
                          "/8/рабочий каталог: ",
                          "/9/только протокол (признак): " + protocolOnly,
                          "/10/вид протокола (индекс): 0",
                          "/11/статистика для протокола (признак): 0",
                          "/12/тип преобразования (индекс): 1",
                          "/13/входная кодировка (индекс): " + inCodeText};
  const Lines outputFolder = {"[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]",
                              "/1/запись измененных файлов (индекс): " + regWork,
                              "/2/выходной каталог: " + out,
                              "/3/сохранять копии (признак): 0",
                              "/4/рабочий каталог: " + out,
                              "/5/создать дерево исходного каталога (признак): 0",
                              "/6/копировать в рабочий каталог (индекс): 0",
                              "/7/изменить имя файла (признак): 0",
                              "/8/переименовать после редакции (признак): 0",
                              "/9/постфиксные символы имени файла записи: ",
                              "/10/расширение файла записи: "};
  Lines run = command;
  run.push_back(">СОХРАНИТЬ ПРОТОКОЛ: " + prot);
  const Lines& ending = run;
  std::string s;
  for (const Lines* part : {page == 1 ? &codePage : &casePage, &outputFolder, &ending})
    for (const std::string& line : *part) s += line + "\r\n";
  return s;
}

// A section of a script: a run of the context page over the folder in by the query file, with its
// input code by index (3 "Auto"), writing changed files into out, the protocol saved to prot after
// it when prot is given; the extra lines of the page's settings after the query file's.
std::string ContextSection(const std::string& in, const std::string& out, int inCode, const std::string& query,
                           const std::string& prot = "", const Lines& extra = {}) {
  Lines section = {"#[ЗАМЕНА КОНТЕКСТОВ] {1}",
                   "/1/входной текст (индекс): 0",
                   "/2/выходной текст (индекс): 0",
                   "/3/входной каталог: " + in,
                   "/4/шаблоны входных файлов: *.*",
                   "/7/режим замены (индекс): 1",
                   "/8/входная кодировка (индекс): " + std::to_string(inCode),
                   "/9/выходной каталог: " + out,
                   "/15/файл запроса: " + query};
  section.insert(section.end(), extra.begin(), extra.end());
  section.insert(section.end(), {"[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]", "/1/запись измененных файлов (индекс): 0",
                                 "/2/выходной каталог: " + out, "/4/рабочий каталог: " + out, ">НАЧАТЬ: 14"});
  if (!prot.empty()) section.push_back(">СОХРАНИТЬ ПРОТОКОЛ: " + prot);
  std::string s;
  for (const std::string& line : section) s += line + "\r\n";
  return s;
}

// The typographic clean-up (quotes, dashes and the ellipsis to ASCII) and one row more.
ContextTable CleanUpQuery(const char* search, const char* replace) {
  ContextTable query;
  query.Titles = {"", "Поиск", "Замена", ""};
  for (const auto& [s, r] : std::vector<std::pair<const char*, const char*>>{
           {"«", "\""}, {"»", "\""}, {"“", "\""}, {"”", "\""}, {"—", "-"}, {"–", "-"}, {"…", "..."}, {search, replace}})
    query.Rows.push_back({std::to_string(query.Rows.size() + 1), s, r, ""});
  return query;
}

// The lines of a saved protocol from the file's line on.
Lines ProtocolFrom(const std::string& protocol, const std::string& fileLine) {
  const Lines lines = SplitLines(protocol);
  auto it = std::find(lines.begin(), lines.end(), fileLine);
  return it == lines.end() ? Lines{} : Lines(it, lines.end());
}

const char* const kUndecided = "~~Кодировка файла не определена, файл оставлен без изменений: ";
const char* const kUtf8 = "~~Файл в кодировке UTF-8 оставлен без изменений: ";

const char* const kUtf8Mark = "\xEF\xBB\xBF";

// A file for "Auto": its text in a code page (iconv's name), or bytes of its own; marked: after the
// byte-order mark of UTF-8, which is the file's and no part of its text.
struct TAutoFile {
  TAutoFile(const char* n, const char* c, const char16_t* t, const char* l, std::string b = {}, bool m = false)
      : name(n), code(c), text(t), left(l), bytes(std::move(b)), marked(m) {}
  const char* name;
  const char* code;
  const char16_t* text;
  const char* left;   // the protocol's line of a file left as it is; nullptr: read in its code page
  std::string bytes;  // empty: the text in its code page and a line end
  bool marked;
  std::string Mark() const { return marked ? kUtf8Mark : ""; }
  std::string Bytes() const { return Mark() + (bytes.empty() ? InCodePage(text, code) + "\r\n" : bytes); }
};

class CodeConversionReplay : public ::testing::Test {
 protected:
  QTemporaryDir home, work;
  std::string root;  // with a trailing "/"

  void SetUp() override {
    ASSERT_TRUE(home.isValid() && work.isValid());
    root = work.path().toStdString() + "/";
  }
  void ReplayAutoOnEveryPage(const std::vector<TAutoFile>& files);
  void Replay(const std::string& script) {
    Put(home.path().toStdString() + "/сценарий.txt", script);
    const TCommandLineReplay r = RunCommandLineScript(home.path(), "сценарий.txt");
    ASSERT_TRUE(r.finished) << r.err;
    ASSERT_EQ(r.rc, 0) << r.err;
  }
};

struct CodePage {
  const char* name;  // iconv's
  int inCode;        // "Win1251", "DOS", "KOI8-R" of the code page's input and of the case page
  int outCode;       // "Win1251", "DOS", "KOI8-R" of its output
};
const CodePage kPages[] = {{"CP1251", 0, 0}, {"CP866", 1, 3}, {"KOI8-R", 2, 4}};

TEST_F(CodeConversionReplay, EveryByteOfEveryPairAsIconvConvertsIt) {
  const std::string text = AllPrintableBytes() + "\r\n";
  std::string script;
  for (const CodePage& from : kPages) {
    Put(root + "in/" + from.name + "/all.txt", text);
    for (const CodePage& to : kPages) {
      const std::string pair = std::string(from.name) + "-" + to.name;
      script += Section(1, root + "in/" + from.name + "/", root + "out/" + pair + "/", from.inCode, to.outCode,
                        root + "prot/" + pair + ".txt");
    }
    // The case change in the same code page.
    if (from.inCode != 0)
      script += Section(2, root + "in/" + from.name + "/", root + "upper/" + from.name + "/", from.inCode, 0,
                        root + "prot/upper-" + from.name + ".txt");
  }
  fs::create_directories(ToFsPath(root + "prot"));
  Replay(script);

  for (const CodePage& from : kPages) {
    for (const CodePage& to : kPages) {
      const std::string pair = std::string(from.name) + "-" + to.name;
      SCOPED_TRACE(pair);
      const Lines protocol =
          ProtocolFrom(Get(root + "prot/" + pair + ".txt"),
                       "~~Файл " + std::string(from.inCode == to.inCode ? "не " : "") + "изменен: all.txt");
      ASSERT_GE(protocol.size(), 2u) << Get(root + "prot/" + pair + ".txt");
      if (from.inCode == to.inCode) {
        // Nothing changes, so nothing is written.
        EXPECT_FALSE(Exists(root + "out/" + pair + "/all.txt"));
        EXPECT_EQ(protocol[1], "") << protocol[1];
        continue;
      }
      int lost = 0;
      const std::string expected = ByIconv(AllPrintableBytes(), from.name, to.name, lost);
      const std::string got = Get(root + "out/" + pair + "/all.txt");
      ASSERT_EQ(got.size(), text.size());
      for (int b = 0x20; b < 0x100; ++b)
        EXPECT_EQ(static_cast<unsigned char>(got[b - 0x20]), static_cast<unsigned char>(expected[b - 0x20]))
            << "byte " << std::hex << b;
      EXPECT_EQ(got.substr(got.size() - 2), "\r\n");
      ASSERT_GT(lost, 0);
      EXPECT_EQ(protocol[1], "~~Знаков, которых нет в выходной кодировке, записано как \"?\": " + std::to_string(lost));
    }
    if (from.inCode == 0) continue;
    SCOPED_TRACE(std::string("upper case of ") + from.name);
    EXPECT_EQ(Get(root + "upper/" + from.name + "/all.txt"),
              CaseByCharacters(AllPrintableBytes(), from.name, true) + "\r\n");
  }
}

// "Auto" recodes a file only where its code page is clear: words of a few letters, which the
// line counts take for whatever their bytes suggest (a Windows-1251 "и" for the 866 "ш"), are
// left as they are, and the protocol says so; texts of a few lines are read and converted.
TEST_F(CodeConversionReplay, AutoRecodesOnlyWhatIsClearAndLeavesTheRestAsItIs) {
  struct File {
    const char* name;
    const char16_t* text;
    const char* code;  // what the file is in
    bool clear;
  } files[] = {
      {"w-i.txt", u"и", "CP1251", false},
      {"w-ne.txt", u"не", "CP1251", false},
      {"w-year.txt", u"(с 1453)", "CP1251", false},
      {"w-hleb.txt", u"хлеб", "CP1251", false},
      {"w-text.txt", u"Поезд уходит в семь часов утра.\r\nГде ты был вчера вечером?", "CP1251", true},
      {"k-ao.txt", u"АО", "KOI8-R", false},
      {"k-kgb.txt", u"КГБ", "KOI8-R", false},
      {"k-ona.txt", u"она", "KOI8-R", false},
      {"k-hlebni.txt", u"хлебни", "KOI8-R", false},
      {"k-text.txt", u"Завтра мы поедем на дачу к бабушке.\r\nЦены выросли на десять процентов.", "KOI8-R", true},
      {"d-ya.txt", u"я", "CP866", false},
      {"d-ezh.txt", u"ёж", "CP866", false},
      {"d-sesh.txt", u"съешь", "CP866", false},
      {"d-text.txt", u"Он долго смотрел в окно и молчал.\r\nСъешь ещё этих мягких булок.", "CP866", true},
  };
  for (const File& f : files) Put(root + "in/" + f.name, InCodePage(f.text, f.code) + "\r\n");
  // Auto in; Windows-1251 out, and KOI8-R out.
  Replay(Section(1, root + "in/", root + "win/", 4, 0, root + "prot-win.txt") +
         Section(1, root + "in/", root + "koi/", 4, 4, root + "prot-koi.txt"));
  const struct {
    const char* folder;
    const char* code;
  } outputs[] = {{"win/", "CP1251"}, {"koi/", "KOI8-R"}};
  for (const auto& out : outputs) {
    const std::string protocol = Get(root + "prot-" + std::string(out.folder, 3) + ".txt");
    for (const File& f : files) {
      SCOPED_TRACE(std::string(out.folder) + f.name);
      const std::string leftLine =
          "~~Кодировка файла не определена, файл оставлен без изменений: " + std::string(f.name);
      EXPECT_EQ(protocol.find(leftLine) == std::string::npos, f.clear) << protocol;
      if (f.clear && std::string(f.code) != out.code)
        EXPECT_EQ(Get(root + out.folder + f.name), InCodePage(f.text, out.code) + "\r\n");
      else EXPECT_FALSE(Exists(root + out.folder + f.name));
    }
  }
}

// The context page in "Auto": a short file of box drawing, whose code page its text cannot tell,
// is never read in a guessed one (Windows-1251 would make its box drawing quotes for the clean-up
// to change): the unattended replay leaves it as it is, with the protocol line, and asks nothing.
// A text that tells its code page is read in it, its box drawing kept.
TEST_F(CodeConversionReplay, TheContextPageLeavesAFileWhoseCodePageCannotBeToldAsItIs) {
  ASSERT_TRUE(SaveContextTable(CleanUpQuery("Кот", "Пёс"), root + "query.txt", false).Ok());
  const struct {
    const char* name;
    const char* code;
    const char16_t* text;
    const char16_t* result;  // nullptr: left as it is
  } files[] = {
      {"koi-frame.txt", "KOI8-R", u"╚════╝", nullptr},
      {"dos-frame.txt", "CP866", u"╔══╗ Кот №1", nullptr},
      {"koi-text.txt", "KOI8-R", u"Кот сидел у окна и смотрел на улицу.\r\n╔══╗ Завтра мы поедем на дачу к бабушке.",
       u"Пёс сидел у окна и смотрел на улицу.\r\n╔══╗ Завтра мы поедем на дачу к бабушке."},
  };
  for (const auto& f : files) Put(root + "in/" + f.name, InCodePage(f.text, f.code) + "\r\n");
  Replay(ContextSection(root + "in/", root + "out/", 3, root + "query.txt", root + "prot.txt"));
  const std::string protocol = Get(root + "prot.txt");
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::string leftLine =
        "~~Кодировка файла не определена, файл оставлен без изменений: " + std::string(f.name) + "\r\n";
    EXPECT_EQ(protocol.find(leftLine) != std::string::npos, f.result == nullptr) << protocol;
    if (f.result) EXPECT_EQ(Get(root + "out/" + f.name), InCodePage(f.result, f.code) + "\r\n");
    else EXPECT_FALSE(Exists(root + "out/" + f.name));
  }
  EXPECT_EQ(Get(home.path().toStdString() + "/_protscr.txt").find("Установка кодировки файла"), std::string::npos);
}

// The code page's outputs "Win1251 (нижний регистр)" and "(верхний регистр)" change every letter
// that the case page changes (Ђ Ѓ Є Ї Ў ... with the Russian and Latin ones), from each code page.
TEST_F(CodeConversionReplay, CaseOutputsChangeWhatTheCasePageChanges) {
  const std::string text = AllPrintableBytes() + "\r\n";
  std::string script;
  for (const CodePage& from : kPages) {
    Put(root + "in/" + from.name + "/all.txt", text);
    for (int outCode : {1, 2})
      script +=
          Section(1, root + "in/" + from.name + "/", root + "out" + std::to_string(outCode) + "/" + from.name + "/",
                  from.inCode, outCode, root + "prot.txt");
  }
  script += Section(2, root + "in/CP1251/", root + "upper/", 0, 0, root + "prot.txt");
  Replay(script);
  int lost = 0;
  const std::string upper = Get(root + "upper/all.txt");
  EXPECT_EQ(upper, CaseByCharacters(AllPrintableBytes(), "CP1251", true) + "\r\n");
  for (const CodePage& from : kPages) {
    SCOPED_TRACE(from.name);
    // Windows-1251 to itself changes nothing (its undefined 0x98 too).
    const std::string win =
        from.inCode == 0 ? AllPrintableBytes() : ByIconv(AllPrintableBytes(), from.name, "CP1251", lost);
    EXPECT_EQ(Get(root + "out1/" + from.name + "/all.txt"), CaseByCharacters(win, "CP1251", false) + "\r\n");
    EXPECT_EQ(Get(root + "out2/" + from.name + "/all.txt"), CaseByCharacters(win, "CP1251", true) + "\r\n");
  }
  // As the case page writes it.
  EXPECT_EQ(Get(root + "out2/CP1251/all.txt"), upper);
}

// The context page reads a 866 or KOI8-R file by the characters its bytes stand for, as the
// conversion does (°, ©, Ї are found there), and writes it back in its code page with every other
// byte as it was (box drawing that Windows-1251 lacks).
TEST_F(CodeConversionReplay, ContextPageFindsTheCharactersTheConversionReads) {
  ContextTable query;
  query.Titles = {"", "Поиск", "Замена", ""};
  query.Rows.push_back({"1", "°", "гр", ""});
  query.Rows.push_back({"2", "©", "(c)", ""});
  query.Rows.push_back({"3", "Ї", "I", ""});
  ASSERT_TRUE(SaveContextTable(query, root + "query.txt", false).Ok());
  const struct {
    const char* code;
    int inCode;  // of the context page
    const char16_t* text;
    const char16_t* replaced;
  } files[] = {
      {"CP866", 1, u"Ївга │ 20° · ок", u"Iвга │ 20гр · ок"},
      {"KOI8-R", 2, u"© 2024 │ 20°\u00A0ок ≤", u"(c) 2024 │ 20гр\u00A0ок ≤"},
  };
  std::string script;
  for (const auto& f : files) {
    Put(root + "in/" + f.code + "/a.txt", InCodePage(f.text, f.code) + "\r\n");
    script += ContextSection(root + "in/" + f.code + "/", root + "out/" + f.code + "/", f.inCode, root + "query.txt");
  }
  Replay(script);
  for (const auto& f : files) {
    SCOPED_TRACE(f.code);
    EXPECT_EQ(Get(root + "out/" + f.code + "/a.txt"), InCodePage(f.replaced, f.code) + "\r\n");
  }
}

// The replay of "Auto" over the files on every page that reads it: the context page's typographic
// clean-up (and "№" to "N"), the code page to KOI8-R and to Windows-1251, the case page to
// capitals. A file read in its code page is written as the page writes it from there (a file's
// byte-order mark kept before the text the context and the case page write back in the file's code
// page, and dropped by a conversion into another single-byte code page); one left as it is is
// written by none, and each protocol says why with the file's line.
void CodeConversionReplay::ReplayAutoOnEveryPage(const std::vector<TAutoFile>& files) {
  const ContextTable query = CleanUpQuery("№", "N");
  ASSERT_TRUE(SaveContextTable(query, root + "query.txt", false).Ok());
  for (const auto& f : files) Put(root + "in/" + f.name, f.Bytes());
  Replay(ContextSection(root + "in/", root + "ctx/", 3, root + "query.txt", root + "prot-ctx.txt") +
         Section(1, root + "in/", root + "koi/", 4, 4, root + "prot-koi.txt") +
         Section(1, root + "in/", root + "win/", 4, 0, root + "prot-win.txt") +
         Section(2, root + "in/", root + "case/", 3, 0, root + "prot-case.txt"));
  for (const auto& f : files) {
    const std::string bytes = f.Bytes(), text = bytes.substr(f.Mark().size());
    QString cleaned = QString::fromUtf16(f.text);
    for (const ContextRow& row : query.Rows) cleaned.replace(ToQt(row.Search), ToQt(row.Replace));
    int lost = 0;
    const struct {
      const char* folder;
      std::string written;  // by the page from the file read in its code page; empty: nothing
    } pages[] = {
        {"ctx", f.left ? "" : f.Mark() + InCodePage(reinterpret_cast<const char16_t*>(cleaned.utf16()), f.code) + "\r\n"},
        {"koi", f.left || std::string(f.code) == "KOI8-R" ? "" : ByIconv(text, f.code, "KOI8-R", lost)},
        {"win", f.left || std::string(f.code) == "CP1251" ? "" : ByIconv(text, f.code, "CP1251", lost)},
        {"case", f.left ? "" : f.Mark() + CaseByCharacters(text, f.code, true)},
    };
    for (const auto& page : pages) {
      SCOPED_TRACE(std::string(page.folder) + "/" + f.name);
      const std::string protocol = Get(root + "prot-" + page.folder + ".txt");
      const std::string path = root + page.folder + "/" + f.name;
      if (page.written.empty() || page.written == bytes) EXPECT_FALSE(Exists(path)) << Get(path);
      else EXPECT_EQ(Get(path), page.written);
      for (const char* left : {kUndecided, kUtf8})
        EXPECT_EQ(protocol.find(left + std::string(f.name) + "\r\n") != std::string::npos, f.left == left) << protocol;
    }
  }
  EXPECT_EQ(Get(home.path().toStdString() + "/_protscr.txt").find("Установка кодировки файла"), std::string::npos);
}

// "Auto" over the forms and frames of box drawing that DOS programs wrote, in 866 and KOI8-R, and
// over a UTF-8 file, on every page that reads it. A form whose letters tell its code page is read
// in it; a frame whose letters are too few to tell, and the UTF-8 file, are left as they are with
// the protocol's line that says why. No file is rewritten as the characters of another code page:
// the frame's corners are no quotes, its lines no capitals.
TEST_F(CodeConversionReplay, AutoReadsFramedFormsInTheirOwnCodePageAndLeavesUtf8AsItIs) {
  ReplayAutoOnEveryPage({
      {"dos-form.txt", "CP866",
       u"╔══════════════════╤════════╗\r\n"
       u"║ Самарская область│ № 12   ║\r\n"
       u"║ каталоги         │      3 ║\r\n"
       u"╚══════════════════╧════════╝",
       nullptr},
      {"koi-form.txt", "KOI8-R",
       u"┌──────────────┬──────┐\r\n"
       u"│ Наименование │ Цена │\r\n"
       u"├──────────────┼──────┤\r\n"
       u"│ Ручка        │   15 │\r\n"
       u"│ Тетрадь      │   40 │\r\n"
       u"└──────────────┴──────┘",
       nullptr},
      {"koi-ruled.txt", "KOI8-R",
       u"═══════════════════════\r\n"
       u" ПРАЙС-ЛИСТ 7\r\n"
       u"═══════════════════════\r\n"
       u" Ручка шариковая    15\r\n"
       u" Тетрадь в клетку   40\r\n"
       u"═══════════════════════",
       nullptr},
      {"dos-blocks.txt", "CP866",
       u"█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█\r\n"
       u"█ Каталоги Самарской области █\r\n"
       u"█ на складе, № 12            █\r\n"
       u"█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█",
       nullptr},
      {"dos-frame.txt", "CP866", u"╔═════╗\r\n╚═════╝", kUndecided},
      {"koi-frame.txt", "KOI8-R", u"╔═════════╗\r\n║ Итог    ║\r\n╚═════════╝", kUndecided},
      {"utf8.txt", "UTF-8", u"Мы получили «каталоги» — все три.\r\nСамарская область, № 5.", kUtf8},
  });
}

// "Auto" over UTF-8 of other languages, Russian UTF-8 cut short or with a stray byte, the boxes
// of a form's choices side by side, and charts of blocks and shades, on every page that reads it.
// UTF-8 of many accented letters is UTF-8 whatever its language; damaged UTF-8 and a text of box
// drawing or bars alone are left as the text cannot tell them; a form or chart whose words tell
// its code page is read in it. None is rewritten as the characters of another code page.
TEST_F(CodeConversionReplay, AutoLeavesUtf8OfAnyLanguageAndReadsChoicesAndChartsInTheirCodePage) {
  const char16_t* const russian = u"Съешь же ещё этих мягких французских булок, да выпей чаю";
  const std::string whole = InCodePage(russian, "UTF-8");
  std::string stray = whole + "\r\n";
  stray.insert(whole.find(InCodePage(u"булок", "UTF-8")), 1, '\xD0');
  const char16_t* const chart =
      u"Продажи за полугодие\r\n"
      u"Январь   ▓▓▓▓▓▓░░░░ 60%\r\n"
      u"Февраль  ▓▓▓▓░░░░░░ 40%\r\n"
      u"Март     ▓▓▓▓▓▓▓░░░ 70%\r\n"
      u"Апрель   ▓▓▓░░░░░░░ 30%\r\n"
      u"Май      ▓▓▓▓▓▓▓▓░░ 80%\r\n"
      u"Июнь     ▓▓▓▓▓░░░░░ 50%";
  ReplayAutoOnEveryPage({
      {"latin.txt", "UTF-8", u"José and Zoë met in Zürich at the café — “résumé”", kUtf8},
      {"french.txt", "UTF-8", u"Noël à la crèche : le père François a préféré l'église du côté de la rivière, où l'été dure.",
       kUtf8},
      // Cut inside its last letter, "ю"; a byte put in before "булок".
      {"cut.txt", "UTF-8", russian, kUndecided, whole.substr(0, whole.size() - 1)},
      {"stray.txt", "UTF-8", russian, kUndecided, stray},
      {"koi-choices.txt", "KOI8-R", u"Анкета\r\n┌─┐ ┌─┐\r\n│X│ Да │ │ Нет\r\n└─┘ └─┘", nullptr},
      {"dos-boxes.txt", "CP866", u"┌─┐ ┌─┐", kUndecided},
      {"koi-boxes.txt", "KOI8-R", u"┌─┐ ┌─┐\r\n│ │ │ │\r\n└─┘ └─┘", kUndecided},
      {"dos-chart.txt", "CP866", chart, nullptr},
      {"koi-chart.txt", "KOI8-R", chart, nullptr},
      {"koi-stage.txt", "KOI8-R", u"Этап ████░░░░ 50%", kUndecided},
  });
}

// "Auto" over UTF-8 damaged in three places and more, and over texts of two code pages, on every
// page that reads it: a Russian and a Greek text with three no-break spaces of Windows-1251 (a lone
// A0 where UTF-8 writes C2 A0), a UTF-8 log with a line of three Windows-1251 words appended, the
// same with the byte-order mark, and a Windows-1251 text with a line of UTF-8. The good sequences
// outweigh the broken bytes however many these are: each file is left as it is, with the protocol
// line of a code page not told (the clean-up would change the letters whose last byte is a quote
// or a dash, the case page every letter).
TEST_F(CodeConversionReplay, AutoLeavesUtf8DamagedInSeveralPlacesAndTextsOfTwoCodePagesAsTheyAre) {
  // Three spaces of a UTF-8 text made lone A0 bytes.
  auto nbsp = [](const char16_t* text) {
    std::string bytes = InCodePage(text, "UTF-8") + "\r\n";
    for (size_t at = 0, k = 0; k < 3; ++k) {
      at = bytes.find(' ', at + 7);
      bytes[at] = '\xA0';
    }
    return bytes;
  };
  const char16_t* const russian =
      u"Мы получили «каталоги» — все три, и Самарская область № 5 их прислала.\r\n"
      u"Съешь же ещё этих мягких французских булок, да выпей чаю… Хорошо!";
  const char16_t* const greek = u"Καλημέρα σας, πώς είστε; Η γλώσσα μου έδωσαν ελληνική — «το σπίτι φτωχικό».";
  const char16_t* const log =
      u"2026-03-01 10:00:01 Запуск службы «каталоги»\r\n"
      u"2026-03-01 10:00:02 Загружено 15 файлов — проверка завершена\r\n"
      u"2026-03-01 10:00:03 Соединение установлено, ждём запросов…";
  const std::string appended = InCodePage(log, "UTF-8") + "\r\n" + InCodePage(u"Ошибка записи файла", "CP1251") + "\r\n";
  const std::string winWithUtf8 = InCodePage(u"Поезд уходит в семь часов утра.\r\nГде ты был вчера вечером?", "CP1251") +
                                  "\r\n" + InCodePage(u"Привет — «мир»", "UTF-8") + "\r\n";
  ReplayAutoOnEveryPage({
      {"ru-nbsp.txt", "UTF-8", russian, kUndecided, nbsp(russian)},
      {"el-nbsp.txt", "UTF-8", greek, kUndecided, nbsp(greek)},
      {"log.txt", "UTF-8", log, kUndecided, appended},
      {"log-bom.txt", "UTF-8", log, kUndecided, "\xEF\xBB\xBF" + appended},
      {"win-utf8.txt", "CP1251", u"", kUndecided, winWithUtf8},
  });
}

// The same on the context page with a summary file of the edited lines, and with "Только протокол":
// the damaged UTF-8 file is left with its protocol line and gives the summary none of its lines,
// while the Windows-1251 file beside it is cleaned up as ever.
TEST_F(CodeConversionReplay, AutoLeavesDamagedUtf8OutOfTheSummaryFileAndTheProtocolOnlyRun) {
  ASSERT_TRUE(SaveContextTable(CleanUpQuery("№", "N"), root + "query.txt", false).Ok());
  std::string damaged = InCodePage(u"Мы получили «каталоги» — все три, и Самарская область № 5 их прислала.", "UTF-8");
  for (size_t at = 0, k = 0; k < 3; ++k) damaged[at = damaged.find(' ', at + 7)] = '\xA0';
  Put(root + "in/ru-nbsp.txt", damaged + "\r\n");
  Put(root + "in/w.txt", InCodePage(u"Поезд «Самара» уходит в семь часов утра — № 5.", "CP1251") + "\r\n");
  Replay(ContextSection(root + "in/", root + "sum/", 3, root + "query.txt", root + "prot-sum.txt",
                        {"/11/сводный файл строк редакции (признак): 1", "/16/выходной сводный файл: сводка.txt"}) +
         ContextSection(root + "in/", root + "only/", 3, root + "query.txt", root + "prot-only.txt",
                        {"/12/только протокол (признак): 1"}));
  const std::string summary = Get(root + "sum/сводка.txt");
  EXPECT_NE(summary.find(InCodePage(u"Поезд \"Самара\" уходит в семь часов утра - N 5.", "CP1251")), std::string::npos)
      << summary;
  EXPECT_EQ(summary.find(InCodePage(u"получили", "UTF-8")), std::string::npos) << summary;
  EXPECT_FALSE(Exists(root + "only/w.txt"));
  EXPECT_FALSE(Exists(root + "only/ru-nbsp.txt"));
  for (const char* prot : {"prot-sum.txt", "prot-only.txt"}) {
    SCOPED_TRACE(prot);
    const std::string protocol = Get(root + prot);
    EXPECT_NE(protocol.find(kUndecided + std::string("ru-nbsp.txt\r\n")), std::string::npos) << protocol;
    EXPECT_EQ(protocol.find("~~Файл изменен: ru-nbsp.txt"), std::string::npos) << protocol;
    EXPECT_NE(protocol.find("~~Файл изменен: w.txt"), std::string::npos) << protocol;
  }
  EXPECT_EQ(Get(root + "in/ru-nbsp.txt"), damaged + "\r\n");
}

// "Auto" over UTF-8 of few characters of more than one byte, damaged in three places, on every page
// that reads it: an English licence with "©", "é", "ö" and "Åsmund" whose three spaces became the
// no-break space of Windows-1251 (a lone A0), and an English log with "—" and "…" to which a line
// of three Windows-1251 words was appended. However many broken bytes stand beside the few good
// characters, each file is left as it is with the protocol line of a code page not told: no page
// reads its letters as Windows-1251 (the case page would change the bytes of "é", the clean-up
// those of "—").
TEST_F(CodeConversionReplay, AutoLeavesUtf8OfFewCharactersDamagedInSeveralPlaces) {
  const char16_t* const licence =
      u"Copyright © 2019-2024 Åsmund Ødegård and René Müller\r\n"
      u"Permission is hereby granted, free of charge, to any person obtaining a copy\r\n"
      u"of this software, to deal in the Software without restriction, including the rights\r\n"
      u"to use, copy, modify, merge and publish it; the café at Zürich is not liable.";
  std::string damaged = InCodePage(licence, "UTF-8") + "\r\n";
  for (size_t at = 0, k = 0; k < 3; ++k) damaged[at = damaged.find(' ', at + 40)] = '\xA0';
  const char16_t* const log =
      u"2026-03-01 10:00:01 service started — waiting for requests\r\n"
      u"2026-03-01 10:00:02 loaded 15 files…\r\n"
      u"2026-03-01 10:00:03 connection established";
  ReplayAutoOnEveryPage({
      {"licence.txt", "UTF-8", licence, kUndecided, damaged},
      {"log.txt", "UTF-8", log, kUndecided,
       InCodePage(log, "UTF-8") + "\r\n" + InCodePage(u"Файл успешно изменен", "CP1251") + "\r\n"},
  });
}

// "Auto" over single-byte texts that begin with the byte-order mark of UTF-8 and over a 866 chart
// whose bars draw their two blocks in turn ("█░█░", well-formed UTF-8 pair by pair), on every
// page that reads it: each is read in its code page. The mark is the file's: the context and the
// case page keep it before the text they write back, a conversion into another single-byte code
// page drops it.
TEST_F(CodeConversionReplay, AutoReadsSingleByteTextsAfterAByteOrderMarkAndChartsDrawnInTurn) {
  const char16_t* const text = u"Поезд «Самара» уходит в семь часов утра.\r\nГде ты был вчера вечером? Съешь ещё булок.";
  ReplayAutoOnEveryPage({
      {"win-mark.txt", "CP1251", text, nullptr, {}, true},
      {"koi-mark.txt", "KOI8-R", u"Поезд уходит в семь часов утра.\r\nГде ты был вчера вечером? Съешь ещё булок.",
       nullptr, {}, true},
      {"dos-mark.txt", "CP866", u"Поезд уходит в семь часов утра, № 5.\r\nГде ты был вчера вечером?", nullptr, {}, true},
      {"dos-chart.txt", "CP866",
       u"Продажи за полугодие\r\n"
       u"Январь   █░█░█░█░█░█░█░█░█░█░█░█░█░█░█░█░█░█░         60%\r\n"
       u"Февраль  █░█░█░█░█░█░█░█░█░█░█░█░                 40%\r\n"
       u"Март     █░█░█░█░█░█░█░█░█░█░█░█░█░█░█░█░█░█░█░█░█░ 70%\r\n"
       u"Апрель   █░█░█░█░█░█░█░█░█░                       30%\r\n"
       u"Май      █░█░█░█░█░█░█░█░█░█░█░█░█░█░█░█░█░█░█░█░█░█░█░█░ 80%",
       nullptr},
  });
}

// Conversions of Unicode files through the built program, one replay into each kind of output:
// into an output folder, in place, and "Только протокол". UTF-8 with a byte-order mark to
// Windows-1251 and 866 begins with its text, not with "?" (no sign is counted lost for the mark),
// and to UTF-16 carries one mark; UTF-16 with a mark and without keeps every blank line and its
// line ends, CR LF, LF or a lone CR, a last one too. UTF-16 whose mark (FE FF) says big-endian is
// read in that order. UTF-16 written holds the text's characters and line ends and nothing after
// them (no end mark U+001A), so Windows-1251 taken there and back is what it was.
TEST_F(CodeConversionReplay, UnicodeFilesKeepTheirTextAndLineEndsInEveryOutput) {
  // The units of a text, little-endian or big-endian, after the mark in that order.
  auto wide = [](const char16_t* text, bool marked, bool big = false) {
    const std::u16string units = (marked ? std::u16string(u"\xFEFF") : std::u16string()) + text;
    std::string bytes(reinterpret_cast<const char*>(units.data()), units.size() * 2);
    for (size_t i = 0; big && i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
  };
  const std::string csv = std::string(kUtf8Mark) + InCodePage(u"Имя;Цена\r\nЧай;15\r\n", "UTF-8");
  struct TFile {
    const char* name;
    std::string bytes;
    int inCode, outCode;  // the items of the page's choices
    std::string want;     // what the conversion writes
  };
  const std::vector<TFile> files = {
      {"csv-win.txt", csv, 6, 10, InCodePage(u"Имя;Цена\r\nЧай;15\r\n", "CP1251")},
      {"csv-dos.txt", csv, 6, 11, InCodePage(u"Имя;Цена\r\nЧай;15\r\n", "CP866")},
      {"csv-wide.txt", csv, 6, 8, wide(u"Имя;Цена\r\nЧай;15\r\n", true)},
      {"win-wide.txt", InCodePage(u"кот\r\n", "CP1251"), 7, 8, wide(u"кот\r\n", true)},
      {"be-win.txt", wide(u"Привет\r\n\r\nмир", true, true), 5, 10, InCodePage(u"Привет\r\n\r\nмир", "CP1251")},
      {"be-utf8.txt", wide(u"Привет\r\n", true, true), 5, 9, kUtf8Mark + InCodePage(u"Привет\r\n", "UTF-8")},
      {"be-wide.txt", wide(u"Привет\nмир\n", true, true), 5, 8, wide(u"Привет\nмир\n", true)},
      // The form of the program's own UTF-16 files of before: FE FF before little-endian units.
      {"old-win.txt", "\xFE\xFF" + wide(u"Привет\r\nмир\r\n", false), 5, 10, InCodePage(u"Привет\r\nмир\r\n", "CP1251")},
      {"blank.txt", wide(u"Привет\r\n\r\n\r\n", true), 5, 10, InCodePage(u"Привет\r\n\r\n\r\n", "CP1251")},
      {"blank-bare.txt", wide(u"Привет\r\n\r\nмир\r\n\r\n", false), 5, 9, InCodePage(u"Привет\r\n\r\nмир\r\n\r\n", "UTF-8")},
      {"lf.txt", wide(u"Привет\nмир\n\n", true), 5, 11, InCodePage(u"Привет\nмир\n\n", "CP866")},
      {"cr.txt", wide(u"Привет\rмир\r", false), 5, 10, InCodePage(u"Привет\rмир\r", "CP1251")},
  };
  const char* const kinds[] = {"folder", "in-place", "protocol"};
  std::string script;
  for (int k = 0; k < 3; ++k) {
    for (const TFile& f : files) {
      const std::string in = root + kinds[k] + "/" + f.name + "/";
      Put(in + f.name, f.bytes);
      script += Section(1, in, root + "out/" + kinds[k] + "/" + f.name + "/", f.inCode, f.outCode,
                        root + "prot/" + kinds[k] + "-" + f.name, static_cast<TOutput>(k));
    }
  }
  fs::create_directories(ToFsPath(root + "prot"));
  Replay(script);
  for (const char* kind : kinds) {
    for (const TFile& f : files) {
      SCOPED_TRACE(std::string(kind) + " " + f.name);
      const std::string in = root + kind + "/" + f.name + "/" + f.name, out = root + "out/" + kind + "/" + f.name + "/" + f.name;
      const Lines protocol = ProtocolFrom(Get(root + "prot/" + kind + "-" + f.name), std::string("~~Файл изменен: ") + f.name);
      ASSERT_GE(protocol.size(), 2u);
      EXPECT_EQ(protocol[1].find("\"?\""), std::string::npos) << protocol[1];
      if (kind == std::string("folder")) {
        EXPECT_EQ(Get(out), f.want);
        EXPECT_EQ(Get(in), f.bytes);
      } else if (kind == std::string("in-place")) {
        EXPECT_EQ(Get(in), f.want);
      } else {
        EXPECT_EQ(Get(in), f.bytes);
        EXPECT_FALSE(Exists(out));
      }
    }
  }
}

// The context page over files in Windows-1251, 866 and KOI8-R read by "Auto", writing the summary
// file of the edited lines: one file in one code page, Windows-1251, whatever code page each line
// came from; what Windows-1251 lacks (the box drawing of 866 and KOI8-R) is "?".
TEST_F(CodeConversionReplay, AutoWritesOneSummaryFileInOneCodePage) {
  ASSERT_TRUE(SaveContextTable(CleanUpQuery("Кот", "Пёс"), root + "query.txt", false).Ok());
  const char16_t* const line = u"Кот сидел у окна и смотрел на улицу, где шёл дождь.";
  Put(root + "in/d.txt", InCodePage(line, "CP866") + "\r\n" + InCodePage(u"╔══╗ Кот", "CP866") + "\r\n");
  Put(root + "in/k.txt", InCodePage(line, "KOI8-R") + "\r\n");
  Put(root + "in/w.txt", InCodePage(line, "CP1251") + "\r\n");
  Replay(ContextSection(root + "in/", root + "sum/", 3, root + "query.txt", root + "prot.txt",
                        {"/11/сводный файл строк редакции (признак): 1", "/16/выходной сводный файл: сводка.txt"}));
  const std::string pes = InCodePage(u"Пёс сидел у окна и смотрел на улицу, где шёл дождь.", "CP1251") + "\r\n";
  EXPECT_EQ(Get(root + "sum/сводка.txt"), pes + "????" + InCodePage(u" Пёс", "CP1251") + "\r\n" + pes + pes);
  const Lines protocol = ProtocolFrom(Get(root + "prot.txt"), "~~Файл изменен: d.txt");
  ASSERT_GE(protocol.size(), 2u);
  EXPECT_EQ(protocol[1], "~~Знаков, которых нет в выходной кодировке, записано как \"?\": 4");
}

// The summary file of the edited lines ("Сводный файл строк редакции") is every edited line of every
// file, in the walk's order, each ended by CR LF, in the code page the run writes (Windows-1251
// under "Auto"): also where the files are read as DOS, KOI8-R or "Auto" and the middle one ends
// without its line end (the page takes it for a binary file), and where the table has a row that
// searches a line end and finds nothing. Lines without a find stay out of it.
TEST_F(CodeConversionReplay, TheSummaryFileHoldsTheEditedLinesOfEveryFile) {
  const char16_t* const texts[] = {u"Кот сидел у окна и смотрел на улицу, где шёл дождь.\r\nНичего не случилось.\r\n",
                                   u"Кот долго молчал, а потом ушёл спать на тёплую печку.",
                                   u"Утром соседи видели, как Кот ловил рыбу в пруду.\r\n"};
  const char16_t* const edited =
      u"Кит сидел у окна и смотрел на улицу, где шёл дождь.\r\nКит долго молчал, а потом ушёл спать на тёплую печку.\r\n"
      u"Утром соседи видели, как Кит ловил рыбу в пруду.\r\n";
  ContextTable query;
  query.Titles = {"", "Поиск", "Замена", ""};
  query.Rows = {{"1", "Кот", "Кит", ""}};
  ASSERT_TRUE(SaveContextTable(query, root + "query.txt", false).Ok());
  query.Rows.push_back({"2", "zzz\\0d\\0a", "y", ""});
  ASSERT_TRUE(SaveContextTable(query, root + "ends.txt", false).Ok());
  const struct {
    const char* folder;
    const char* code;  // the files'
    int inCode;        // the page's "Win1251", "DOS", "KOI8-R", "Auto"
    const char* query;
    const char* summaryCode;
  } runs[] = {
      {"dos", "CP866", 1, "query.txt", "CP866"},          {"koi", "KOI8-R", 2, "query.txt", "KOI8-R"},
      {"dos-auto", "CP866", 3, "query.txt", "CP1251"},    {"koi-auto", "KOI8-R", 3, "query.txt", "CP1251"},
      {"win-ends", "CP1251", 0, "ends.txt", "CP1251"},    {"win-auto-ends", "CP1251", 3, "ends.txt", "CP1251"},
  };
  std::string script;
  for (const auto& run : runs) {
    const std::string in = root + "in/" + run.folder + "/";
    for (int k = 0; k < 3; ++k) Put(in + "abc"[k] + ".txt", InCodePage(texts[k], run.code));
    script += ContextSection(in, root + "sum/" + run.folder + "/", run.inCode, root + run.query, "",
                             {"/11/сводный файл строк редакции (признак): 1", "/16/выходной сводный файл: сводка.txt"});
  }
  Replay(script);
  for (const auto& run : runs) {
    SCOPED_TRACE(run.folder);
    EXPECT_EQ(Get(root + "sum/" + run.folder + "/сводка.txt"), InCodePage(edited, run.summaryCode));
  }
}

// With "Только протокол" the summary file is the run's one output: it holds every edited line of
// the walk whatever the last file holds (a find, or none), it goes into its output folder as an
// ordinary run's does (made when it is not there yet), and the inputs stay as they are.
TEST_F(CodeConversionReplay, TheSummaryFileOfAProtocolOnlyRunHoldsTheEditedLinesWhateverTheLastFileHolds) {
  ContextTable query;
  query.Titles = {"", "Поиск", "Замена", ""};
  query.Rows = {{"1", "кот", "кит", ""}};
  ASSERT_TRUE(SaveContextTable(query, root + "query.txt", false).Ok());
  const struct {
    const char* folder;
    const char* last;  // the text of the walk's last file
    bool outMade;      // the output folder is there before the run
    std::string summary;
  } runs[] = {
      {"none-last", "нет", true, "кит один\r\nкит два\r\n"},
      {"find-last", "кот три", false, "кит один\r\nкит два\r\nкит три\r\n"},
  };
  std::string script;
  for (const auto& run : runs) {
    const std::string in = root + "in/" + run.folder + "/";
    if (run.outMade) fs::create_directories(ToFsPath(root + "sum/" + run.folder));
    Put(in + "a.txt", "кот один\r\n");
    Put(in + "b.txt", "кот два\r\n");
    Put(in + "c.txt", std::string(run.last) + "\r\n");
    script += ContextSection(in, root + "sum/" + run.folder + "/", 0, root + "query.txt",
                             root + "prot-" + run.folder + ".txt",
                             {"/11/сводный файл строк редакции (признак): 1", "/12/только протокол (признак): 1",
                              "/16/выходной сводный файл: sum.txt"});
  }
  Replay(script);
  for (const auto& run : runs) {
    SCOPED_TRACE(run.folder);
    EXPECT_EQ(Get(root + "sum/" + run.folder + "/sum.txt"), run.summary) << Get(root + "prot-" + run.folder + ".txt");
    EXPECT_EQ(Get(root + "in/" + run.folder + "/a.txt"), "кот один\r\n");
    EXPECT_FALSE(Exists(root + "sum/" + run.folder + "/a.txt"));
  }
}

// A UTF-16 input paused in the run-step dialog ("Приостановить") after its first line and continued
// at the paused position writes what the run without the pause writes: every line end and blank
// line in UTF-16, and no line end the file did not have in Windows-1251 or UTF-8.
TEST_F(CodeConversionReplay, AUtf16InputPausedAndContinuedAtTheFindKeepsItsLineEnds) {
  auto wide = [](const char16_t* text) {
    const std::u16string units = std::u16string(u"\xFEFF") + text;
    return std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2);
  };
  const struct {
    const char* name;
    const char16_t* text;
    int outCode;  // "Unicode_(UTF16)", "CP_65001_(UTF8)", "CP_1251_(WIN)"
    std::string want;
  } files[] = {
      {"three.txt", u"один\r\nдва\r\nтри\r\n", 8, wide(u"один\r\nдва\r\nтри\r\n")},
      {"blank.txt", u"один\r\n\r\nтри\r\n", 8, wide(u"один\r\n\r\nтри\r\n")},
      {"lf.txt", u"один\nдва\n", 8, wide(u"один\nдва\n")},
      {"open-win.txt", u"один\r\nдва", 10, InCodePage(u"один\r\nдва", "CP1251")},
      {"open-utf8.txt", u"один\r\nдва", 9, kUtf8Mark + InCodePage(u"один\r\nдва", "UTF-8")},
  };
  // Line 1 taken ("Единичная замена"), the pause at line 2; the rest after the continue.
  const Lines paused = {">НАЧАТЬ: 11: 3"};
  const Lines continued = {"[ПРОДОЛЖЕНИЕ РЕДАКТИРОВАНИЯ]", "/1/начало редактирования (индекс): 0", ">ПРОДОЛЖИТЬ: 14"};
  std::string script;
  for (const auto& f : files) {
    const std::string in = root + "in/" + f.name + "/", out = root + "out/" + f.name + "/";
    Put(in + f.name, wide(f.text));
    for (const Lines* command : {&paused, &continued})
      script += Section(1, in, out, 5, f.outCode, root + "prot.txt", IntoFolder, *command);
  }
  Replay(script);
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(Get(root + "out/" + f.name + "/" + f.name), f.want);
  }
}

// A file and a symbolic link to it beside it (a "current" name, as versioned folders keep one),
// converted in place from Windows-1251 to KOI8-R: the file is converted once, whichever name the
// walk meets first, the link stays a link, every backup the replay keeps holds the original, and
// the protocol says the other name was the same file.
TEST_F(CodeConversionReplay, AFileAndALinkToItBesideItAreConvertedInPlaceOnce) {
  const std::string in = root + "in/", original = InCodePage(u"Привет, мир\r\n", "CP1251");
  Put(in + "report.txt", original);
  fs::create_symlink("report.txt", ToFsPath(in + "current.txt"));
  Replay(Section(1, in, "", 0, 4, root + "prot.txt", InPlace));
  EXPECT_EQ(Get(in + "report.txt"), InCodePage(u"Привет, мир\r\n", "KOI8-R"));
  EXPECT_TRUE(fs::is_symlink(ToFsPath(in + "current.txt")));
  for (const auto& entry : fs::directory_iterator(ToFsPath(in))) {
    if (entry.path().extension() == ".bak") {
      EXPECT_EQ(Get(entry.path().string()), original) << entry.path();
    }
  }
  const std::string protocol = Get(root + "prot.txt");
  EXPECT_NE(protocol.find(", повторно не редактируется: " + in), std::string::npos) << Cp1251ToUtf8(protocol);
}

// A file whose mark says UTF-16 (FF FE, or FE FF for big-endian units) is never read as single
// bytes: the case page under a named code page and under "Auto", the code page from Windows-1251
// and from "Auto", and the context page under "Auto" each leave it as it is, with the protocol's
// line that says why, and convert the Windows-1251 file beside it.
TEST_F(CodeConversionReplay, AFileMarkedAsUtf16IsLeftByEveryRunThatReadsSingleBytes) {
  auto wide = [](const char16_t* text, bool big) {
    const std::u16string units = std::u16string(u"\xFEFF") + text;
    std::string bytes(reinterpret_cast<const char*>(units.data()), units.size() * 2);
    for (size_t i = 0; big && i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
  };
  const char16_t* const text = u"Привет, это текст о том, как Кот сидел у окна и смотрел на улицу.\r\n";
  Put(root + "in/le.txt", wide(text, false));
  Put(root + "in/be.txt", wide(text, true));
  Put(root + "in/w.txt", InCodePage(text, "CP1251"));
  ContextTable query;
  query.Titles = {"", "Поиск", "Замена", ""};
  query.Rows = {{"1", "Кот", "Кит", ""}};
  ASSERT_TRUE(SaveContextTable(query, root + "query.txt", false).Ok());
  const char* const runs[] = {"case", "case-auto", "dos", "auto-koi", "ctx-auto"};
  Replay(Section(2, root + "in/", root + "out/case/", 0, 0, root + "prot-case.txt") +
         Section(2, root + "in/", root + "out/case-auto/", 3, 0, root + "prot-case-auto.txt") +
         Section(1, root + "in/", root + "out/dos/", 0, 3, root + "prot-dos.txt") +
         Section(1, root + "in/", root + "out/auto-koi/", 4, 4, root + "prot-auto-koi.txt") +
         ContextSection(root + "in/", root + "out/ctx-auto/", 3, root + "query.txt", root + "prot-ctx-auto.txt"));
  for (const char* run : runs) {
    SCOPED_TRACE(run);
    const std::string protocol = Get(root + "prot-" + run + ".txt");
    for (const char* name : {"le.txt", "be.txt"}) {
      EXPECT_FALSE(Exists(root + "out/" + run + "/" + name));
      EXPECT_NE(protocol.find("~~Файл в кодировке UTF-16 оставлен без изменений: " + std::string(name) + "\r\n"),
                std::string::npos)
          << protocol;
      EXPECT_EQ(protocol.find("~~Файл изменен: " + std::string(name)), std::string::npos) << protocol;
    }
    EXPECT_TRUE(Exists(root + "out/" + run + "/w.txt"));
  }
  EXPECT_EQ(Get(root + "in/le.txt"), wide(text, false));
  EXPECT_EQ(Get(root + "in/be.txt"), wide(text, true));
}

// UTF-16 without a mark, and marked UTF-16 of odd size, are no single-byte texts: under "Auto" the
// context page, the code page and the case page leave each as it is with the protocol's line that
// says why (read as single bytes their units are Latin letters the case page would change), and so
// does the case page under a named code page with the marked one. A Windows-1251 text that begins
// with the mark's bytes ("яю") is still read as one. The code page's "Unicode_(UTF16)" reads the
// marked file of odd size and says in the protocol that its last byte was no character.
TEST_F(CodeConversionReplay, Utf16WithoutAMarkOrOfOddSizeIsLeftAsItIsAndAnOddByteIsSaid) {
  auto wide = [](const char16_t* text, bool marked) {
    const std::u16string units = (marked ? std::u16string(u"\xFEFF") : std::u16string()) + text;
    return std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2);
  };
  const std::vector<std::pair<const char*, std::string>> left = {
      {"bare-ru.txt", wide(u"Привет, мир! Съешь же ещё этих мягких французских булок.\r\n", false)},
      {"bare-en.txt", wide(u"Hello, world! The quick brown fox jumps over the lazy dog.\r\n", false)},
      {"odd.txt", wide(u"Привет, мир!\r\nПока.\r\n", true) + "X"},
  };
  const std::string win = InCodePage(u"Поезд уходит в семь часов утра.\r\nГде ты был вчера вечером?\r\n", "CP1251");
  const std::string yayu = "\xFF\xFEх\r\n";
  for (const auto& [name, bytes] : left) Put(root + "in/" + name, bytes);
  Put(root + "in/w.txt", win);
  Put(root + "in/yayu.txt", yayu);
  Put(root + "odd/odd.txt", left[2].second);
  ContextTable query;
  query.Titles = {"", "Поиск", "Замена", ""};
  query.Rows = {{"1", "Поезд", "Поезда", ""}};
  ASSERT_TRUE(SaveContextTable(query, root + "query.txt", false).Ok());
  Replay(ContextSection(root + "in/", root + "out/ctx/", 3, root + "query.txt", root + "prot-ctx.txt") +
         Section(1, root + "in/", root + "out/koi/", 4, 4, root + "prot-koi.txt") +
         Section(2, root + "in/", root + "out/case/", 3, 0, root + "prot-case.txt") +
         Section(2, root + "in/", root + "out/case-win/", 0, 0, root + "prot-case-win.txt") +
         Section(1, root + "odd/", root + "out/wide/", 5, 10, root + "prot-wide.txt"));
  for (const char* run : {"ctx", "koi", "case", "case-win"}) {
    SCOPED_TRACE(run);
    const std::string protocol = Get(root + "prot-" + run + ".txt");
    for (const auto& [name, bytes] : left) {
      // The case page under a named code page reads a file without a mark as it is told.
      if (run == std::string("case-win") && std::string(name).rfind("bare", 0) == 0) continue;
      SCOPED_TRACE(name);
      EXPECT_FALSE(Exists(root + "out/" + run + "/" + name)) << Get(root + "out/" + run + "/" + name);
      EXPECT_NE(protocol.find("~~Файл в кодировке UTF-16 оставлен без изменений: " + std::string(name) + "\r\n"),
                std::string::npos)
          << protocol;
      EXPECT_EQ(Get(root + "in/" + name), bytes);
    }
    EXPECT_TRUE(Exists(root + "out/" + run + "/w.txt"));
  }
  EXPECT_EQ(Get(root + "out/case-win/yayu.txt"), "\xDF\xDEХ\r\n");
  EXPECT_EQ(Get(root + "out/wide/odd.txt"), InCodePage(u"Привет, мир!\r\nПока.\r\n", "CP1251"));
  const Lines protocol = ProtocolFrom(Get(root + "prot-wide.txt"), "~~Файл изменен: odd.txt");
  ASSERT_GE(protocol.size(), 2u) << Get(root + "prot-wide.txt");
  EXPECT_EQ(protocol[1], "~~Последний байт файла в кодировке UTF-16 (нечетное число байт) не прочитан");
}

// UTF-16 marked big-endian (FE FF) is read big-endian whatever its characters, also where many of
// them end in 00 or 04 as Latin and Cyrillic letters do read the other way ("ค" U+0E04, "가"
// U+AC00, "一" U+4E00, "各" U+5404, "退" U+9000, an emoji's second half): Thai, Korean, Chinese and
// Japanese lines, a single "一" ("N" read the other way), emoji lines — each converted to UTF-8 as
// iconv converts it. The program's own UTF-16 files of before (FE FF before
// little-endian units of Latin and Cyrillic text) are read little-endian as ever.
TEST_F(CodeConversionReplay, BigEndianUtf16OfAnyScriptIsReadInItsOrder) {
  auto units = [](const char16_t* text, bool big) {
    const std::u16string u = std::u16string(u"\xFEFF") + text;
    std::string bytes(reinterpret_cast<const char*>(u.data()), u.size() * 2);
    for (size_t i = 0; big && i < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
  };
  const struct {
    const char* name;
    const char16_t* text;
    bool big;  // false: FE FF before little-endian units
  } files[] = {
      {"thai.txt", u"สวัสดีครับ ขอบคุณมาก\r\n", true},
      {"thai-k.txt", u"คุณครูคนเก่ง", true},
      {"korean.txt", u"가가호호 가가\r\n", true},
      {"chinese.txt", u"各退一步", true},
      {"japanese.txt", u"一つ一つ確認する", true},
      {"one.txt", u"一", true},
      {"ka.txt", u"가", true},
      {"emoji.txt", u"Привет 😀🎉\r\n", true},
      {"emoji-only.txt", u"😀😀", true},
      {"old-en.txt", u"Hello world\r\n", false},
      {"old-ru.txt", u"Привет, мир\r\n", false},
      {"old-word.txt", u"кот", false},
  };
  std::string script;
  for (const auto& f : files) {
    const std::string in = root + "in/" + f.name + "/";
    Put(in + f.name, units(f.text, f.big));
    script += Section(1, in, root + "out/" + f.name + "/", 5, 9, root + "prot.txt");
  }
  Replay(script);
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(Get(root + "out/" + f.name + "/" + f.name), kUtf8Mark + InCodePage(f.text, "UTF-8"));
  }
}

}  // namespace
