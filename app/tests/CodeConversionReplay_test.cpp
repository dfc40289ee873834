// "Замена кодов" and "Замена регистра" replayed by the built program from a script
// ("korvix ALL script"), over files in Windows-1251, code page 866 and KOI8-R: every byte of every
// pair of code pages converts as glibc's iconv converts it (a character the target lacks as "?",
// counted in the protocol), a code page to itself changes nothing, the case change touches letters
// only, and "Auto" reads one-word files by the system's rule or leaves them as they are.
#include <gtest/gtest.h>
#include <iconv.h>

#include <QChar>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandLineReplay.h"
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

// Upper case of an 8-bit text by the characters it stands for (Qt's letter case): a character
// that has no upper form in the code page stays.
std::string UpperByCharacters(const std::string& text, const char* code) {
  std::string out, wide, back;
  for (char b : text) {
    out += b;
    if (!IconvChar(std::string(1, b), code, "UTF-16LE", wide) || wide.size() != 2) continue;
    const char16_t u =
        static_cast<char16_t>(static_cast<unsigned char>(wide[0]) | static_cast<unsigned char>(wide[1]) << 8);
    const char16_t upper = QChar(u).toUpper().unicode();
    const std::string upperWide{static_cast<char>(upper & 0xFF), static_cast<char>(upper >> 8)};
    if (upper != u && IconvChar(upperWide, "UTF-16LE", code, back)) out.back() = back[0];
  }
  return out;
}

// Every byte that is no control code, as one line.
std::string AllPrintableBytes() {
  std::string s;
  for (int b = 0x20; b < 0x100; ++b) s += static_cast<char>(b);
  return s;
}

// A section of a script: a run of the code page (input and output code by index) or the case page
// to upper case (input code by index) over the folder in, writing changed files into out, the
// protocol saved to prot after it.
std::string Section(int page, const std::string& in, const std::string& out, int inCode, int outCode,
                    const std::string& prot) {
  const std::string inCodeText = std::to_string(inCode);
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
                          "/10/только протокол (признак): 0",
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
                          "/9/только протокол (признак): 0",
                          "/10/вид протокола (индекс): 0",
                          "/11/статистика для протокола (признак): 0",
                          "/12/тип преобразования (индекс): 1",
                          "/13/входная кодировка (индекс): " + inCodeText};
  const Lines outputFolder = {"[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]",
                              "/1/запись измененных файлов (индекс): 0",
                              "/2/выходной каталог: " + out,
                              "/3/сохранять копии (признак): 0",
                              "/4/рабочий каталог: " + out,
                              "/5/создать дерево исходного каталога (признак): 0",
                              "/6/копировать в рабочий каталог (индекс): 0",
                              "/7/изменить имя файла (признак): 0",
                              "/8/переименовать после редакции (признак): 0",
                              "/9/постфиксные символы имени файла записи: ",
                              "/10/расширение файла записи: ",
                              ">НАЧАТЬ: 14",
                              ">СОХРАНИТЬ ПРОТОКОЛ: " + prot};
  std::string s;
  for (const Lines* part : {page == 1 ? &codePage : &casePage, &outputFolder})
    for (const std::string& line : *part) s += line + "\r\n";
  return s;
}

// The lines of a saved protocol from the file's line on.
Lines ProtocolFrom(const std::string& protocol, const std::string& fileLine) {
  const Lines lines = SplitLines(protocol);
  auto it = std::find(lines.begin(), lines.end(), fileLine);
  return it == lines.end() ? Lines{} : Lines(it, lines.end());
}

class CodeConversionReplay : public ::testing::Test {
 protected:
  QTemporaryDir home, work;
  std::string root;  // with a trailing "/"

  void SetUp() override {
    ASSERT_TRUE(home.isValid() && work.isValid());
    root = work.path().toStdString() + "/";
  }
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
              UpperByCharacters(AllPrintableBytes(), from.name) + "\r\n");
  }
}

// One-word files: a word the system's rule reads is converted as that code page; one that nothing
// tells is left as it is, and the protocol says so.
TEST_F(CodeConversionReplay, AutoReadsShortFilesByTheSystemsRuleAndNeverGuesses) {
  struct File {
    const char* name;
    const char* word;  // Windows-1251
    const char* code;  // what the file is in
    bool converted;
  } files[] = {
      {"ya.txt", "я", "CP866", true},     {"i.txt", "и", "CP866", true},         {"ezh.txt", "ёж", "CP866", true},
      {"ekh.txt", "эх", "CP866", true},   {"yulya.txt", "Юля", "CP866", true},   {"sesh.txt", "съешь", "CP866", true},
      {"ona.txt", "она", "KOI8-R", true}, {"hleb.txt", "хлеб", "CP1251", false},
  };
  int lost = 0;
  for (const File& f : files) Put(root + "in/" + f.name, ByIconv(f.word, "CP1251", f.code, lost) + "\r\n");
  // Auto in, Windows-1251 out.
  Replay(Section(1, root + "in/", root + "out/", 4, 0, root + "prot.txt"));
  const std::string protocol = Get(root + "prot.txt");
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    if (f.converted) {
      EXPECT_EQ(Get(root + "out/" + f.name), std::string(f.word) + "\r\n");
    } else {
      EXPECT_FALSE(Exists(root + "out/" + f.name));
      EXPECT_NE(protocol.find("~~Кодировка файла не определена, файл оставлен без изменений: " + std::string(f.name)),
                std::string::npos)
          << protocol;
    }
  }
}

}  // namespace
