/*
 * Reads a file for display, writes its edited lines back, and builds the texts the user sees
 * around it: status line, warning about lost characters, and properties. Loading fills one
 * TViewedText, whose LineEnd is both what the bytes were split at and what SaveViewedText needs to
 * join them again, and whose Irregular and LineCount fit the parameters of ChooseShowTarget. File
 * errors end here as a false result or a line count of 0, and nothing is kept between calls.
 */
#include "foundation/TextView.h"

#include <QDateTime>
#include <QFileInfo>
#include <cstdio>

#include "foundation/CodeTables.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Regional.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

const char* ViewCodePageName(ViewCodePage cp) {
  switch (cp) {
    case ViewCodePage::Dos:
      return "DOS";
    case ViewCodePage::Koi:
      return "KOI8R";
    case ViewCodePage::Undecided:
      return "WIN1251/KOI8R";
    // Win leaves the switch for the common return, which also serves a value outside the
    // enumeration.
    case ViewCodePage::Win:
      break;
  }
  return "WIN1251";
}

bool LoadTextForView(const std::string& fileName, TViewedText& text) {
  std::string bytes;
  // The file is read twice, here for its bytes and below by the line counter, so LineCount comes
  // from the counter and need not equal Lines.size(). After a false result text must not be used,
  // since it may be partly filled.
  if (!ReadWholeFile(fileName, bytes)) return false;
  try {
    bool noLineEnd = false;
    text.LineCount = CountFileLines(fileName, text.Irregular, noLineEnd);
  } catch (const FileIoError&) {
    return false;
  }
  switch (DetectCodePageOfText(bytes)) {
    case CodePageDos:
      text.CodePage = ViewCodePage::Dos;
      break;
    case CodePageKoi:
      text.CodePage = ViewCodePage::Koi;
      break;
    case CodePageUndecided:
    // UTF-8 has no state of its own: it shares Undecided, which ViewedPage maps to Windows-1251,
    // so its bytes are shown as characters of that page.
    case CodePageUtf8:
      text.CodePage = ViewCodePage::Undecided;
      break;
    default:
      text.CodePage = ViewCodePage::Win;
  }
  // One CR anywhere is enough for CR LF, and so is a file with no line break at all: "a\nb" gives
  // LF, while "a\r\nb\nc" and "abc" give CR LF.
  const bool lfOnly = bytes.find('\r') == std::string::npos && bytes.find('\n') != std::string::npos;
  text.LineEnd = lfOnly ? "\n" : "\r\n";
  text.Lines = SplitLinesAt(bytes, text.LineEnd);
  return true;
}

CyrPage ViewedPage(ViewCodePage cp) {
  return cp == ViewCodePage::Dos ? CyrPage::Dos : cp == ViewCodePage::Koi ? CyrPage::Koi : CyrPage::Win;
}

bool SaveViewedText(const std::string& fileName, const std::vector<std::string>& lines, const std::string& lineEnd) {
  std::string bytes;
  // The last line gets a line end too: "a" and "b" with LF are written as "a\nb\n", and an empty
  // list gives an empty file.
  for (const std::string& line : lines) bytes += line + lineEnd;
  return WriteFileAtomic(fileName, bytes);
}

std::string ViewerStatusText(ViewCodePage cp, std::int64_t lineCount) {
  return TranslateStr("Кодировка: ") + ViewCodePageName(cp) + TranslateStr(", число строк: ") +
         std::to_string(lineCount);
}

bool AskToWriteLostChars(const TLostChars& lost, const std::string& pageName) {
  std::string chars;
  for (char16_t u : lost.Chars) {
    if (!chars.empty()) chars += ' ';
    const QString one(QChar{u});
    // A character Windows-1251 has is shown as itself. Control characters go by number even though
    // they fit, because a raw line break or tab would upset the message.
    if (u >= 0x20 && FitsCp1251(one)) {
      chars += FromQt(one);
    } else {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(u));
      chars += code;
    }
  }
  const std::string text = TranslateStr("Знаков, которых нет в кодировке ") + pageName + ": " +
                           std::to_string(lost.Count) + "\r\n" + chars + "\r\n" +
                           TranslateStr("Они будут записаны как \"?\". Записать файл?");
  return Ui().Ask(text, "", BtnYes | BtnNo, UiAnswer::No) == UiAnswer::Yes;
}

ShowTarget ChooseShowTarget(const std::string& fileName, bool editorExists, bool editorComparing, bool irregular,
                            std::int64_t lineCount) {
  // The debug protocol is tested first because it goes to the editor whatever the other arguments
  // say. Past the next two tests an editor is there and shows no comparison; 4096 lines still go
  // to the viewer, 4097 to the editor.
  const bool debugProtocol = fileName.find("_prototl") != std::string::npos;
  if ((!editorExists || editorComparing) && !debugProtocol) return ShowTarget::Viewer;
  if (debugProtocol) return ShowTarget::Editor;
  if (irregular || lineCount > 4096) return ShowTarget::EditorViewMode;
  return ShowTarget::Viewer;
}

std::string ByteCountWord(std::int64_t size) { return size >= 2 && size <= 4 ? " байта" : " байт"; }

std::string LineCountWord(std::int64_t count) {
  const std::int64_t last = count % 10;
  if (last == 1) return " строка";
  if (last >= 2 && last <= 4) return " строки";
  return " строк";
}

std::string PropertiesDateText(int day, int month, int year, int hour, int minute) {
  static const char* const kMonths[12] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                          "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
  std::string name = month >= 1 && month <= 12 ? TranslateStr(kMonths[month - 1]) : std::string();
  // The padding counts bytes, which are letters in a one-byte code page: "мая" gets six blanks. A
  // month outside 1 to 12 becomes nine blanks, so the year keeps its column.
  if (name.size() < 9) name.append(9 - name.size(), ' ');
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d %s %04d ", day, name.c_str(), year);
  char time[16];
  std::snprintf(time, sizeof time, ", %02d:%02d", hour, minute);
  return buf + TranslateStr("г.") + time;
}

namespace {

std::string DateOf(const QDateTime& utc) {
  // A time the file system does not give leaves its label with nothing after it.
  if (!utc.isValid()) return {};
  const QDateTime t = utc.toLocalTime();
  return PropertiesDateText(t.date().day(), t.date().month(), t.date().year(), t.time().hour(), t.time().minute());
}

}  // namespace

std::vector<std::string> FilePropertiesLines(const std::string& fileName) {
  const QFileInfo fi(QString::fromStdString(ToFsPath(fileName).string()));
  // exists() follows a link, so a link whose target is gone fails it; the second test still lets
  // such a link have its properties shown.
  if (!fi.exists() && !fi.isSymLink()) return {TranslateStr("Файл не существует ") + fileName};
  bool irregular = false, noLineEnd = false;
  std::int64_t lines = 0;
  try {
    lines = CountFileLines(fileName, irregular, noLineEnd);
  } catch (const FileIoError&) {
    // A file that cannot be counted still gets its properties, with 0 lines.
    lines = 0;
  }
  const std::int64_t size = fi.size();
  const size_t slash = fileName.find_last_of('/');
  const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  std::string folder = slash == std::string::npos ? std::string() : fileName.substr(0, slash);
  // For "/a" the part before the slash is empty, yet the folder is the root; a bare "a" keeps an
  // empty folder.
  if (folder.empty() && slash == 0) folder = "/";
  char kb[64];
  std::snprintf(kb, sizeof kb, "%.2f", static_cast<double>(size) / 1024.0);
  std::string kbText = kb;
  // The user's separator is put in after formatting: 1536 bytes become "1.50", then "1,50" where
  // the separator is a comma.
  for (char& c : kbText)
    if (c == '.') c = Regional::DecimalSeparator;
  // Not every file system records a creation time; the time of the last metadata change then
  // stands in for it.
  QDateTime created = fi.birthTime();
  if (!created.isValid()) created = fi.metadataChangeTime();
  // Each label is translated by itself, blanks included, since the glossary matches the whole
  // Russian part. Changing a label's padding here without its glossary line loses the translation.
  return {
      TranslateStr(" Имя файла:    ") + name,
      TranslateStr(" Размещение:   ") + folder,
      TranslateStr(" Размер(бт):   ") + kbText + " " + TranslateStr("КБ") + " (" + std::to_string(size) +
          TranslateStr(ByteCountWord(size)) + ")",
      TranslateStr(" Размер(стр):  ") + std::to_string(lines) + TranslateStr(LineCountWord(lines)),
      " ",
      TranslateStr(irregular ? " Тип файла:    Двоичный" : " Тип файла:    Текстовый"),
      " ",
      TranslateStr(" Создан:       ") + DateOf(created),
      TranslateStr(" Изменен:      ") + DateOf(fi.lastModified()),
      TranslateStr(" Открыт:       ") + DateOf(fi.lastRead()),
  };
}
