#include "pageblock/LineConvert.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <map>
#include <vector>

#include "context/StepDialogFill.h"
#include "foundation/CodeTables.h"
#include "foundation/FileUtils.h"
#include "foundation/FindMask.h"
#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "foundation/EditRec.h"
#include "foundation/ProgramWorkFiles.h"
#include "pageblock/RunOptions.h"
#include "pageblock/UserCodeTable.h"

namespace fs = std::filesystem;

TConvertStepView* ConvertStepView = nullptr;

namespace {

const char* const kCrLf = "\r\n";

// ---- iconv, one descriptor per direction, kept for the life of the process ----

iconv_t Converter(const std::string& from, const std::string& to) {
  static std::map<std::pair<std::string, std::string>, iconv_t> open;
  const auto key = std::make_pair(from, to);
  auto it = open.find(key);
  if (it != open.end()) {
    iconv(it->second, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    return it->second;
  }
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  open.emplace(key, cd);
  return cd;
}

// The whole input converted, as the system converts text: a character the target cannot hold
// becomes "?" (U+FFFD in UTF-16), and so does a byte sequence the source does not know; the
// rest of the text goes on. replaced (when given) grows by the units so replaced, a U+FFFD of
// the source not counted again. False only when the code-page pair is unknown.
bool Iconv(const std::string& from, const std::string& to, const char* data, size_t size, std::string& out,
           int* replaced = nullptr) {
  out.clear();
  iconv_t cd = Converter(from, to);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  const bool wideIn = from.rfind("UTF-16", 0) == 0;
  const std::string bad = to.rfind("UTF-16LE", 0) == 0 ? std::string("\xFD\xFF", 2) : std::string("?");
  char* in = const_cast<char*>(data);
  size_t inLeft = size;
  std::vector<char> buf(size * 4 + 16);
  while (inLeft > 0) {
    char* dst = buf.data();
    size_t dstLeft = buf.size();
    const size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
    out.append(buf.data(), buf.size() - dstLeft);
    if (r != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: one unit of the source is replaced and passed over.
    out += bad;
    const size_t skip = std::min(inLeft, wideIn ? size_t(2) : size_t(1));
    const bool markedBefore =
        wideIn && skip == 2 && static_cast<unsigned char>(in[0]) == 0xFD && static_cast<unsigned char>(in[1]) == 0xFF;
    if (replaced && !markedBefore) ++*replaced;
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* dst = buf.data();
  size_t dstLeft = buf.size();
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  out.append(buf.data(), buf.size() - dstLeft);
  return true;
}

// The number of a "CP_" item text; -1 after reporting a text that holds none (the run stops).
int TypedCodePage(const std::string& itemText) {
  const std::string digits = CodePageNumberText(itemText);
  if (!IsDigits(digits) || digits.size() > 9) {
    ShowMsg(TranslateStr("Поставьте числовой номер Кодовой страницы"), 2);
    return -1;
  }
  return std::stoi(digits);
}

// The code page number of an input code (0 for the wide input, 1251 for the built-in tables),
// or -1 after the error.
int InputCodePage(int code) {
  switch (code) {
    case InCodeUtf16: return 0;
    case InCodeUtf8: return 65001;
    case InCodeCp1251: return 1251;
    case InCodeCp866: return 866;
    case InCodeCpTyped: return TypedCodePage(PageRunOptions.InputCodeText);
    default: return 1251;
  }
}

int OutputCodePage(int code) {
  switch (code) {
    case OutCodeUtf8: return 65001;
    case OutCodeCp1251: return 1251;
    case OutCodeCp866: return 866;
    case OutCodeCpTyped: return TypedCodePage(PageRunOptions.OutputCodeText);
    default: return 1251;
  }
}

std::u16string FromUtf16Le(const std::string& bytes) {
  std::u16string w(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < w.size(); ++i)
    w[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) | (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return w;
}

std::string ToUtf16Le(const std::u16string& w) {
  std::string b(w.size() * 2, '\0');
  for (size_t i = 0; i < w.size(); ++i) {
    b[2 * i] = static_cast<char>(w[i] & 0xFF);
    b[2 * i + 1] = static_cast<char>(w[i] >> 8);
  }
  return b;
}

std::string Part(const TEditRec& e, int i) {
  return e.CurrentFileParts && e.CurrentFileParts->Count() > i ? (*e.CurrentFileParts)[i] : std::string();
}

// The line in hand is the first of its file.
bool FirstLine(const TEditRec& e) { return e.PrevLineNumber <= 1; }

// The byte-order mark of a Unicode code page (UTF-8, UTF-16 in either byte order); none for the
// others.
std::string UnicodeMark(int codePage) {
  switch (codePage) {
    case 65001: return "\xEF\xBB\xBF";
    case 1200: return std::string("\xFF\xFE", 2);
    case 1201: return std::string("\xFE\xFF", 2);
    default: return {};
  }
}

// The units of the line end the wide line ends with (CR LF or LF), 0 for none.
size_t WideLineEndAt(const std::u16string& w) {
  if (w.size() >= 2 && w.compare(w.size() - 2, 2, u"\r\n") == 0) return 2;
  return !w.empty() && w.back() == u'\n' ? 1 : 0;
}

// ---- The lines as the run-step dialog shows them ----

std::u16string FromWin1251(const std::string& text) {
  std::u16string wide;
  AnsiToWideCP(text, 1251, wide, true);
  return wide;
}

// The number of a "CP_" item that the run's check has let through; -1 when it holds none.
int CheckedCodePage(const std::string& itemText) {
  const std::string digits = CodePageNumberText(itemText);
  return IsDigits(digits) && digits.size() <= 9 ? std::stoi(digits) : -1;
}

// 8-bit text of a numbered code page as it reads; Windows-1251 when the number is not known.
std::u16string FromCodePage(const std::string& text, int codePage) {
  std::u16string wide;
  if (codePage < 0 || AnsiToWideCP(text, codePage, wide, true) < 0) return FromWin1251(text);
  return wide;
}

// The case page writes in the code it reads: Windows-1251, DOS or KOI8-R.
bool CasePage(const TEditRec& e) { return e.PageIndex == 2; }

std::u16string CasePageText(const TEditRec& e, const std::string& text) {
  if (e.InputCode == InCodeDos) return FromCodePage(text, 866);
  if (e.InputCode == InCodeKoi) return FromCodePage(text, 20866);
  return FromWin1251(text);
}

// The input line as it reads in the code it was read in.
std::u16string ReadableInput(const TEditRec& e) {
  const std::string& line = e.InputLine;
  if (e.UseUserTable) return FromWin1251(line);
  if (CasePage(e)) return CasePageText(e, line);
  switch (e.InputCode) {
    case InCodeDos:
      return FromCodePage(line, 866);
    case InCodeKoi:
      return FromCodePage(line, 20866);
    case InCodeUtf16: return e.WideInputLine;
    case InCodeUtf8: return FromCodePage(line, 65001);
    case InCodeCp866: return FromCodePage(line, 866);
    case InCodeCpTyped: return FromCodePage(line, CheckedCodePage(PageRunOptions.InputCodeText));
    default: return FromWin1251(line);  // Windows-1251, the look-alike Latin letters, "Auto" unresolved
  }
}

// The converted line as it reads in the code it is written in.
std::u16string ReadableOutput(const TEditRec& e, const std::string& output) {
  if (e.UseUserTable) return FromWin1251(output);
  if (CasePage(e)) return CasePageText(e, output);
  switch (e.OutputCode) {
    case OutCodeDos:
      return FromCodePage(output, 866);
    case OutCodeKoi:
      return FromCodePage(output, 20866);
    case OutCodeUtf16: {
      // The wide line without the mark and the line end the conversion put around it.
      std::u16string w = e.WideOutputLine;
      if (!w.empty() && w.front() == u'\xFEFF') w.erase(0, 1);
      w.resize(w.size() - WideLineEndAt(w));
      return w;
    }
    case OutCodeUtf8: return FromCodePage(output, 65001);
    case OutCodeCp866: return FromCodePage(output, 866);
    case OutCodeCpTyped: return FromCodePage(output, CheckedCodePage(PageRunOptions.OutputCodeText));
    default: return FromWin1251(output);  // the Windows-1251 outputs and the Latin letters
  }
}

// A line as a line box shows it: as it stands, unless it holds control codes or is longer than
// a preview takes; then its preview (Windows-1251, beginning "<!>" where it is not the line's
// start), and whole is false.
std::u16string ShownLine(const std::u16string& text, const std::u16string& reference, bool& whole) {
  constexpr size_t kPreviewWidth = 4096;
  whole = text.size() <= kPreviewWidth;
  for (char16_t c : text)
    if (c < 0x20 && c != u'\t') whole = false;
  if (whole) return text;
  std::string narrow, ref;
  WideToAnsiCP(text, 1251, narrow, true);
  WideToAnsiCP(reference, 1251, ref, true);
  return FromWin1251(TextPreview(narrow, ref, static_cast<int>(kPreviewWidth), 30));
}

// Steps shared by both conversions: the result, and the run-step dialog.
bool Finish(const std::string& input, const std::string& output, std::string& out) {
  TEditRec& e = *EDR;
  out = output;
  e.OutputLine = output;
  e.LinePos = static_cast<int>(output.size()) + 1;
  const bool changed = input != output;
  if (ConvertStepView) {
    ConvertStepView->Clear();
    // The dialog shows a line it asks about: one the conversion changes, while the run asks.
    // Filling it for every line left as it is would cost that line's run many times over.
    if (changed && (e.StepMode == StepStart || e.StepMode == StepReplaceOnce || e.StepMode == StepSkipOnce)) {
      TConvertStepFill f;
      const std::string dir = Part(e, 0).empty() ? GetCurrentFileDir(true) : Part(e, 0);
      f.Directory = dir;
      f.FileName = Part(e, 1).empty() ? e.CurrentFileName : Part(e, 1);
      ShownFileOfRun(e, f.Directory, f.FileName);
      f.LineText = Part(e, 2).empty() ? std::to_string(e.LineNumber) : Part(e, 2);
      f.Masks = ShownMasksOfRun(e, e.MaskText);
      const std::u16string in = ReadableInput(e), converted = ReadableOutput(e, output);
      bool inputWhole = false;
      f.InputText = ShownLine(in, converted, inputWhole);
      f.OutputText = ShownLine(converted, in, f.OutputWhole);
      ConvertStepView->Show(f);
    }
  }
  return changed;
}

}  // namespace

std::string CodePageNumberText(const std::string& itemText) {
  if (itemText.size() < 4 || itemText.compare(0, 3, "CP_") != 0) return {};
  const size_t end = itemText.find("_(", 3);
  return Trim(itemText.substr(3, end == std::string::npos ? std::string::npos : end - 3));
}

std::string CodePageName(int cp) {
  static const std::map<int, const char*> names = {
      {65001, "UTF-8"},      {1200, "UTF-16LE"},    {1201, "UTF-16BE"},    {866, "CP866"},
      {20866, "KOI8-R"},     {21866, "KOI8-U"},     {10007, "MAC-CYRILLIC"}, {437, "CP437"},
      {850, "CP850"},        {852, "CP852"},        {855, "CP855"},        {28603, "ISO-8859-13"},
      {28605, "ISO-8859-15"},
  };
  if (auto it = names.find(cp); it != names.end()) return it->second;
  if (cp >= 1250 && cp <= 1258) return "CP" + std::to_string(cp);
  if (cp >= 28591 && cp <= 28599) return "ISO-8859-" + std::to_string(cp - 28590);
  return {};
}

bool CheckRunCodePages() {
  if (!EDR || EDR->PageIndex != 1 || EDR->UseUserTable) return true;
  auto check = [](bool typed, const std::string& text) {
    if (!typed) return true;
    const int cp = TypedCodePage(text);
    if (cp < 0) return false;
    const std::string name = CodePageName(cp);
    if (name.empty() || Converter(name, "UTF-16LE") == reinterpret_cast<iconv_t>(-1)) {
      ShowMsg(TranslateStr("Неизвестная кодовая страница") + kCrLf + std::to_string(cp), 2);
      return false;
    }
    return true;
  };
  return check(EDR->InputCode == InCodeCpTyped, PageRunOptions.InputCodeText) &&
         check(EDR->OutputCode == OutCodeCpTyped, PageRunOptions.OutputCodeText);
}

int AnsiToWideCP(const std::string& text, int codePage, std::u16string& wide, bool dropTerminator, int* lost) {
  wide.clear();
  const std::string name = CodePageName(codePage);
  std::string bytes;
  if (name.empty() || !Iconv(name, "UTF-16LE", text.data(), text.size(), bytes, lost)) return -1;
  wide = FromUtf16Le(bytes);
  if (!dropTerminator) wide.push_back(u'\0');
  return static_cast<int>(wide.size());
}

int WideToAnsiCP(const std::u16string& wide, int codePage, std::string& text, bool dropTerminator, int* lost) {
  text.clear();
  const std::string name = CodePageName(codePage);
  const std::string bytes = ToUtf16Le(wide);
  if (name.empty() || !Iconv("UTF-16LE", name, bytes.data(), bytes.size(), text, lost)) {
    text.clear();
    return -1;
  }
  if (!dropTerminator) text.push_back('\0');
  return static_cast<int>(text.size());
}

void ConvertCodePage(const std::string& text, int source, int target, std::string& result, int* lost) {
  std::u16string wide;
  if (AnsiToWideCP(text, source, wide, true, lost) < 0 || WideToAnsiCP(wide, target, result, true, lost) < 0)
    result.clear();
}

bool DecodeEditLine(std::string& out) {
  if (!EDR) return false;
  TEditRec& e = *EDR;
  std::string input = e.InputLine;  // the copy the output is compared with
  std::string output;
  if (e.UseUserTable) return Finish(input, RecodeByRunUserTable(e.InputLine), out);

  // The built-in codes read the line in one of the three Cyrillic code pages (the look-alike
  // Latin letters first turned into the Cyrillic ones), and write it by the characters it holds.
  // A byte-order mark at the head of the file is the file's, not a character of its text: the
  // reader reads line 1 without it, and only an output of a Unicode code page gets a mark (UTF-16
  // always, as it writes one; UTF-8 where the input had one).
  int lost = 0;  // characters of the line that the output's code page lacks
  const int inCode = e.InputCode;
  const bool wideIn = inCode == InCodeUtf16;
  const std::string& text = e.InputLine;
  const bool marked = FirstLine(e) && (wideIn ? e.WideInputMarked : !e.FileMark.empty());
  const CyrPage page = inCode == InCodeDos ? CyrPage::Dos : inCode == InCodeKoi ? CyrPage::Koi : CyrPage::Win;
  const std::string read = inCode == InCodeLat1 ? RecodeByTable(text, TabLatCyr) : text;
  auto to = [&](CyrPage target) { return ConvertCyrText(read, page, target, &lost); };
  // A code page to itself changes nothing.
  auto as = [&](CyrPage target) { return target == page && inCode != InCodeLat1 ? e.InputLine : to(target); };
  const int sourceCp = InputCodePage(inCode);
  if (sourceCp < 0) {
    e.StepMode = StepStop;
    return false;
  }
  // The line's own end as the file had it: the input's line end after every line but a last one
  // that had none.
  const bool hasEnd = e.PrevLineNumber < e.FileLineCount || !e.NoFinalLineEnd;

  const int outCode = e.OutputCode;
  switch (outCode) {
    case OutCodeWin:
      output = as(CyrPage::Win);
      break;
    case OutCodeLower:
      output = RecodeByTable(to(CyrPage::Win), LowerCaseTable());  // as the case page changes letters
      break;
    case OutCodeUpper:
      output = RecodeByTable(to(CyrPage::Win), UpperCaseTable());
      break;
    case OutCodeDos:
      output = as(CyrPage::Dos);
      break;
    case OutCodeKoi:
      output = as(CyrPage::Koi);
      break;
    case OutCodeLat1:
      output = RecodeByTable(to(CyrPage::Win), TabCyrLat);
      break;
    case OutCodeTranslit:
      output = TranslitCyrToLat(to(CyrPage::Win));
      break;
    case OutCodeRus: output = TranslitLatToCyr(text); break;
    case OutCodeUtf16: {
      // The line as UTF-16 with the line end it had in the input, and nothing after the last
      // line: a text's characters and its line ends. The first line starts with the mark FF FE.
      std::u16string w;
      if (wideIn) w = e.WideInputLine;
      else if (AnsiToWideCP(text, sourceCp, w, true, &lost) < 0) w.clear();
      if (hasEnd) w += e.InputLineEnd == "\n" ? u"\n" : u"\r\n";
      if (FirstLine(e)) w.insert(w.begin(), u'\xFEFF');
      e.WideOutputLine = w;
      output = e.InputLine + '\0';  // the line counts as changed; the wide line is what is written
      break;
    }
    default: {
      const int targetCp = OutputCodePage(outCode);
      if (targetCp < 0) {
        e.StepMode = StepStop;
        return false;
      }
      if (sourceCp == targetCp && !wideIn) {
        output = e.InputLine;  // a code page to itself changes nothing
        break;
      }
      if (wideIn) {
        // Every line of a UTF-16 file changes as it is written in 8 bits, an empty one too; its
        // line end is the writer's.
        WideToAnsiCP(e.WideInputLine, targetCp, output, true, &lost);
        input += '\0';
      } else {
        ConvertCodePage(text, sourceCp, targetCp, output, &lost);
      }
      if (marked) output.insert(0, UnicodeMark(targetCp));
    }
  }
  // They count once the line is written as converted (the run-step dialog may keep it as read).
  e.LineLostChars = lost;
  if (lost > 0) e.LineLostOutput = output;
  return Finish(input, output, out);
}

void TakeTypedConvertedLine(const std::u16string& typed) {
  if (!EDR) return;
  TEditRec& e = *EDR;
  std::u16string text;
  for (char16_t c : typed) {
    if (c == u'\n') text += u'\r';
    text += c;
  }
  std::string win;
  WideToAnsiCP(text, 1251, win, true);
  std::string output;
  auto toCodePage = [&](int codePage) {
    if (codePage < 0 || WideToAnsiCP(text, codePage, output, true) < 0) output = win;
  };
  if (e.UseUserTable) {
    output = win;
  } else if (CasePage(e)) {
    if (e.InputCode == InCodeDos) toCodePage(866);
    else if (e.InputCode == InCodeKoi) toCodePage(20866);
    else output = win;
  } else {
    switch (e.OutputCode) {
      case OutCodeDos:
        toCodePage(866);
        break;
      case OutCodeKoi:
        toCodePage(20866);
        break;
      case OutCodeUtf16: {
        // The typed text between the mark and the line end the conversion gave the line.
        const std::u16string& w = e.WideOutputLine;
        const size_t head = !w.empty() && w.front() == u'\xFEFF' ? 1 : 0;
        const size_t tail = WideLineEndAt(w.substr(head));
        e.WideOutputLine = w.substr(0, head) + text + w.substr(w.size() - tail);
        output = e.InputLine + '\0';  // the line counts as changed; the wide line is what is written
        break;
      }
      case OutCodeUtf8: toCodePage(65001); break;
      case OutCodeCp866: toCodePage(866); break;
      case OutCodeCpTyped: toCodePage(CheckedCodePage(PageRunOptions.OutputCodeText)); break;
      default: output = win;
    }
  }
  e.OutputLine = output;
  e.LinePos = static_cast<int>(output.size()) + 1;
  e.OutputEditedByHand = true;
}

std::string SwapCaseRu(const std::string& text) {
  std::string s = text;
  for (char& ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case 168: ch = static_cast<char>(184); continue;
      case 184: ch = static_cast<char>(168); continue;
      case 215: ch = static_cast<char>(247); continue;
      case 247: ch = static_cast<char>(215); continue;
      case 223: ch = static_cast<char>(255); continue;
      case 255: ch = static_cast<char>(223); continue;
      default: break;
    }
    const char lower = LowerCharRu(ch);
    ch = lower != ch ? lower : UpperCharRu(ch);
  }
  return s;
}

namespace {

// The case table of a case work in a code page of the case page, made once.
const TCodeTable& CaseWorkTable(CyrPage page, int work) {
  static const auto tables = [] {
    TCodeTable swap{};
    for (int c = 0; c < 256; ++c)
      swap[static_cast<size_t>(c)] = static_cast<unsigned char>(SwapCaseRu(std::string(1, static_cast<char>(c)))[0]);
    const TCodeTable* works[3] = {&LowerCaseTable(), &UpperCaseTable(), &swap};
    std::array<std::array<TCodeTable, 3>, 3> all{};
    for (int p = 0; p < 3; ++p)
      for (int w = 0; w < 3; ++w)
        all[static_cast<size_t>(p)][static_cast<size_t>(w)] = CaseTableOf(static_cast<CyrPage>(p), *works[w]);
    return all;
  }();
  const int w = work == CaseToLower ? 0 : work == CaseToUpper ? 1 : 2;
  return tables[static_cast<size_t>(page)][static_cast<size_t>(w)];
}

}  // namespace

bool ConvertLineCase(std::string& out) {
  if (!EDR) return false;
  TEditRec& e = *EDR;
  e.OutputCode = e.InputCode;
  // The letters change in the code the file is in; every other character stays as it is.
  const CyrPage page = e.InputCode == 1 ? CyrPage::Dos : e.InputCode == 2 ? CyrPage::Koi : CyrPage::Win;
  return Finish(e.InputLine, RecodeByTable(e.InputLine, CaseWorkTable(page, PageRunOptions.CaseWork)), out);
}

// ---- ConvertNamesCase ----

namespace {

enum class Rename { Done, Failed, Unchanged };

// Renames dir + name to dir + newName, never over another entry (the file system tells names
// apart by case; two names that are one entry are the same file).
bool RenameEntry(const std::string& dir, const std::string& name, const std::string& newName) {
  const fs::path from = ToFsPath(dir + name), to = ToFsPath(dir + newName);
  std::error_code ec;
  // Two names of one entry: nothing to rename.
  if (fs::exists(fs::symlink_status(to, ec))) return fs::equivalent(from, to, ec);
  return RenameAsNew(from, to, ec);
}

// One name: renamed (or not, in protocol-only mode), logged, asked about when it fails. False
// when the user ends the renaming.
bool ConvertOneName(const std::string& dir, const std::string& name, std::string& newName, int mode, bool protocolOnly,
                    bool isDir) {
  newName = mode == 0 ? LowerCaseRu(name) : UpperCaseRu(name);
  if (newName == name) return true;
  bool ok = false;
  if (!protocolOnly) {
    ok = RenameEntry(dir, name, newName);
    if (!ok) {
      const std::string what = isDir ? "Не удалось переименовать каталог" : "Не удалось переименовать файл";
      const std::string q = TranslateStr(what) + kCrLf + dir + name + "," + kCrLf +
                            TranslateStr("Продолжить процесс редактирования?");
      if (Ui().Ask(q, "Korvix", BtnYes | BtnNo, UiAnswer::Yes) != UiAnswer::Yes) {
        ShowMsg(TranslateStr(what) + kCrLf + dir + name, 1);
        return false;
      }
      newName = name;
    }
  }
  // The protocol names the entry as its folder lists it: the folder's own line comes before.
  AppendProtocolLine(TranslateStr(isDir ? "Имя директории: " : "Имя файла: ", KeepRussianTexts) + name +
                     "  (RET_CODE: " + (ok ? "1" : "0") + " )");
  if (!ok) newName = name;
  return true;
}

// False when the renaming is to end.
bool ConvertNamesIn(const std::string& dir, const std::string& mask, int mode, bool protocolOnly, bool subdirs) {
  std::vector<fs::path> entries;
  std::error_code ec;
  if (!ListFolder(ToFsPath(DelBackslash(dir)), entries, ec)) {
    ShowMsg(TranslateStr("Каталог не доступен") + kCrLf + dir + " (IO=" + std::to_string(IoResultCode(ec.value(), dir)) + ")",
            2);
    return false;
  }
  bool filesDone = false;
  for (const fs::path& p : entries) {
    std::string name;
    if (!FromFsPath(p.filename(), name)) continue;
    if (fs::is_directory(fs::symlink_status(p, ec))) {
      std::string newName;
      if (!ConvertOneName(dir, name, newName, mode, protocolOnly, true)) return false;
      if (subdirs && !ConvertNamesIn(dir + newName + "/", mask, mode, protocolOnly, subdirs)) return false;
      continue;
    }
    if (filesDone) continue;
    filesDone = true;
    // The files of the folder, from the same listing: renamed names are never met again.
    for (const fs::path& f : entries) {
      std::string file;
      if (!FromFsPath(f.filename(), file) || !MatchesFindMask(file, mask)) continue;
      if (!fs::is_regular_file(fs::symlink_status(f, ec))) continue;
      std::string newName;
      if (!ConvertOneName(dir, file, newName, mode, protocolOnly, false)) return false;
    }
  }
  return true;
}

}  // namespace

void ConvertNamesCase(const std::string& dir, const std::string& mask, int mode, bool protocolOnly, bool includeSubdirs) {
  ConvertNamesIn(AddBackslash(dir), mask.empty() || mask == "*.*" ? "?*.?*" : mask, mode, protocolOnly, includeSubdirs);
}
