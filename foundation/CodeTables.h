#pragma once
// The built-in code tables, the user code-table files, recoding by table, the detection of a
// text file's Cyrillic code page, the transliterations between Cyrillic and Latin, and the
// Russian letter case. Texts are Windows-1251 bytes unless a table says otherwise.
#include <array>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A code table: byte b is replaced by table[b].
using TCodeTable = std::array<unsigned char, 256>;

extern const TCodeTable TabIdentity;    // every byte to itself
extern const TCodeTable TabWinDos;      // Windows-1251 -> code page 866 (letters А-я, Ё, ё, №)
extern const TCodeTable TabWinKoi;      // Windows-1251 -> KOI8-R (letters А-я, Ё, ё)
extern const TCodeTable TabUpper;       // a-z, ё, а-я to upper case
extern const TCodeTable TabLower;       // A-Z, Ё, А-Я to lower case
extern const TCodeTable TabCyrLat;      // Cyrillic letters to their Latin look-alikes
extern const TCodeTable TabDosWin;      // code page 866 -> Windows-1251
extern const TCodeTable TabKoiWin;      // KOI8-R -> Windows-1251
extern const TCodeTable TabLatCyr;      // Latin look-alikes to Cyrillic letters
extern const TCodeTable TabTranslit;    // Latin letters to Cyrillic by sound (one letter each)
extern const TCodeTable TabCyrLatNoM;   // TabCyrLat without м -> m
extern const TCodeTable TabLatCyrNoM;   // TabLatCyr without m -> м
extern const TCodeTable TabKeysLatCyr;  // key on the English layout -> same key on the Russian one
extern const TCodeTable TabKeysCyrLat;  // the reverse keyboard map (not an exact inverse)
extern const TCodeTable TabUpperComma;  // TabUpper, and "." -> ","
extern const TCodeTable TabLower2;      // the same as TabLower

// The code pages the file editor stores KOI and DOS files in. The page block's runs and the block
// functions keep the letter tables above; a file the editor writes has every Windows-1251
// character that KOI8-R or code page 866 holds at that code page's own place (©, °, ·, the
// no-break space, №, Ў, Є, Ї ...), and the bytes left over on both sides are paired among
// themselves (a byte where both sides have it free stays itself), so that the bytes of a file
// read into Windows-1251 and written back come out as they were.
extern const TCodeTable TabWinKoiStored;  // Windows-1251 -> KOI8-R, every byte
extern const TCodeTable TabKoiWinStored;  // KOI8-R -> Windows-1251, its exact inverse
extern const TCodeTable TabWinDosStored;  // Windows-1251 -> code page 866, every byte
extern const TCodeTable TabDosWinStored;  // code page 866 -> Windows-1251, its exact inverse
// The Windows-1251 character c is one that KOI8-R (or code page 866) has: it maps to that
// character's own place, not to a byte paired with it for the way back.
bool HasKoiPlace(unsigned char c);
bool HasDosPlace(unsigned char c);

// ---- The three Cyrillic code pages, character for character ----
// The letter tables above move the Russian letters only. A text converted between the code pages
// by the characters its bytes stand for keeps every character the target has (punctuation, box
// drawing, №, ©, the no-break space, the Ukrainian and Belarusian letters as well as the Russian
// ones), as the system's own code-page conversion does.
enum class CyrPage { Win, Dos, Koi };  // Windows-1251, code page 866, KOI8-R
// "Win1251", "DOS", "KOI8-R", as the page block names them.
const char* CyrPageName(CyrPage page);

// The character byte b stands for in a code page; 0xFFFF for the one byte Windows-1251 leaves
// undefined (0x98).
char16_t CyrPageChar(CyrPage page, unsigned char b);
// The byte of the character u in a code page, -1 when the code page lacks it (Windows-1251 takes
// U+0098 back as the byte 0x98, as its widgets carry it).
int CyrPageByte(CyrPage page, char16_t u);

// A conversion from one code page to another: a byte whose character the target has becomes that
// character's byte there; one whose character the target lacks (or that the source leaves
// undefined) becomes "?" and is Lost. A code page to itself changes nothing.
struct TPageConversion {
  TCodeTable Bytes{};
  std::array<bool, 256> Lost{};
};
const TPageConversion& PageConversion(CyrPage from, CyrPage to);
// The text converted; lost (when given) grows by the characters written as "?".
std::string ConvertCyrText(const std::string& text, CyrPage from, CyrPage to, int* lost = nullptr);

// A letter-case table of Windows-1251 (TabUpper, LowerCaseTable() ...) carried over to a code
// page: a letter changes as its Windows-1251 form does; a byte whose character Windows-1251
// lacks, or whose changed form the code page lacks, stays as it is.
TCodeTable CaseTableOf(CyrPage page, const TCodeTable& winCase);

// ---- A KOI8-R or 866 file's text read through the stored tables ----
// Every character such a text holds that Windows-1251 also has is that character; the byte of a
// Windows-1251 character the code page lacks stands in for one of the code page's own characters
// that Windows-1251 lacks (box drawing, blocks, some signs). So the editor and the context page
// show, search, change the case of and write such a text by the characters its file holds.

// The Windows-1251 character c has its place in page (always so in Windows-1251 itself): in a
// text read from page it is itself, not a stand-in.
bool HasPagePlace(CyrPage page, unsigned char c);
// The character byte c of a text read from page through the stored tables stands for.
char16_t StoredTextChar(CyrPage page, unsigned char c);
// The byte of such a text that stands for the character u (a stand-in for a character
// Windows-1251 lacks); -1 when the code page lacks u.
int StoredTextByte(CyrPage page, char16_t u);
// A table of Windows-1251 (a letter case, a keyboard map) for a text read from page through the
// stored tables: a byte changes only where both it and what it becomes have their place there, so
// a stand-in neither changes nor is made.
TCodeTable StoredTextTable(CyrPage page, const TCodeTable& winTable);
// The text with every stand-in of page written as "?", as the language tools read it: a box
// character is no letter, whatever Windows-1251 character holds its byte.
std::string StandInsAsUnknown(const std::string& text, CyrPage page);

// The characters a save writes as "?" because the code page it writes lacks them: each once, in
// the order met, and how many there are in all.
struct TLostChars {
  std::u16string Chars;
  int Count = 0;
  void Add(char16_t c) {
    ++Count;
    if (Chars.find(c) == std::u16string::npos) Chars += c;
  }
};

// Every byte of text replaced through the table; the length stays the same.
std::string RecodeByTable(const std::string& text, const TCodeTable& table);
// The one-character text table[code].
std::string RecodeCharByTable(unsigned char code, const TCodeTable& table);

// A table file ("_tabdec.tab", "_tabdrl.tab"): 256 lines "code>r1 r2 ... ", line c + 1 for
// code c by custom; each replacement code 0-255 followed by a blank. Lines after the 256th are
// ignored. The parsed form holds, for each byte, the characters it becomes; a byte that no
// line names is dropped from a recoded text.
struct TCodeTableFile {
  std::array<std::string, 256> Replacement;
  std::array<bool, 256> Present{};
};

// Why a table file could not be used.
enum class TableFileStatus { Ok, Missing, Malformed };

// Parses the lines of a table file. On a malformed table (fewer than 256 lines, a line without
// a decimal code 0-255 before ">", an empty replacement list, a replacement code that is not a
// decimal number 0-255) returns Malformed and sets badLine to the 1-based line at fault.
TableFileStatus ParseCodeTableLines(const std::vector<std::string>& lines, TCodeTableFile& table, int& badLine);

// Reads and parses the table file fileName of the program folder. A missing or malformed file
// is reported once (ShowMsg, error) and the status tells which.
TableFileStatus LoadCodeTableFile(const std::string& fileName, TCodeTableFile& table);

// The text recoded through a loaded table: each byte replaced by its characters.
std::string RecodeByTableFile(const std::string& text, const TCodeTableFile& table);

// Recodes text through the table file fileName of the program folder, read anew on each call.
// A missing or malformed table is reported once and the text comes back unrecoded; ok (when
// given) tells whether the text was recoded.
std::string RecodeByTableFile(const std::string& text, const std::string& fileName, bool* ok = nullptr);

// Code pages a text file is found to be in.
enum CodePageVerdict : int {
  CodePageWin = 0,        // Windows-1251, also a file without Cyrillic letters
  CodePageUndecided = 2,  // the caller asks the user
  CodePageDos = 3,        // code page 866
  CodePageKoi = 4,        // KOI8-R
  CodePageUtf8 = 5,       // UTF-8, none of the three: undecided as well, and the caller says why
};

// The verdict on one line of bytes: 0 Windows-1251, 1 no Cyrillic letters, 2 undecided,
// 3 code page 866, 4 KOI8-R.
int ClassifyCodePageLine(const std::string& line);

// The verdict of the line counts alone (the system's rule): the lines are classified and the
// verdict with the most lines wins as the system's rule weighs them. close tells that the leading
// count is at most one line ahead of another, so that a single line could turn the verdict.
int DetectCodePageByLines(const std::string& bytes, bool& close);

// The whole text read as Windows-1251, as code page 866 and as KOI8-R, each reading scored by the
// letter pairs of Russian (natural logarithms: the higher, the likelier). Verdict is the reading
// that leads both others by the margin its letters ask (CodePageScoreMargin), else
// CodePageUndecided.
struct TCodePageScores {
  double Win = 0, Dos = 0, Koi = 0;
  int Letters = 0;  // the letters of the best reading
  int Verdict = CodePageUndecided;
};
// The lead a reading of so many letters needs over both others. The letters of a word often read
// well in another code page by chance (the KOI8-R "хлебни" is the Windows-1251 capitals "ИМЕВОЙ",
// "хлеб" is "ИМЕВ"): over Russian dictionary words such a wrong reading leads the right one by up
// to some 20 at ten letters and 12 at sixteen, and never from twenty on; so the fewer letters,
// the larger the lead asked, down to kCodePageScoreMargin from 24 letters on.
inline constexpr double kCodePageScoreMargin = 6.0;
double CodePageScoreMargin(int letters);
// A text of fewer letters than kFewLettersToScore tells nothing.
inline constexpr int kFewLettersToScore = 5;
// framedIn CodePageDos or CodePageKoi: the text is framed by that code page's box drawing
// (FindFramedPages), which all three readings then take for blanks between words, so that only
// the letters are scored. The bars of a chart (two or more blocks or shades of 866 or of KOI8-R
// in a row, "████░░░░") are blanks in every text.
TCodePageScores ScoreCodePages(const std::string& bytes, int framedIn = CodePageWin);

// The code pages whose box drawing frames a text: it has a line drawn in that code page as a
// border of a frame or a table (a corner or tee and two of one horizontal line at each end; box
// drawing alone from corner to corner with two horizontal lines, or with one where a top border
// is followed by a bottom one or stands beside others, "┌─┐ ┌─┐") or as a rule (five or more of one horizontal line alone). The
// horizontal lines are "─" and "═" and the half blocks "▀" and "▄"; a full block "█" is a corner
// of any kind. A rule of KOI8-R's "═" is its own mark, KoiRule: its byte is the no-break space of
// Windows-1251, and a line of them is a rule of a KOI8-R text or the blanks of a Windows-1251 one.
struct TFramedPages {
  bool Dos = false, Koi = false, KoiRule = false;
};
TFramedPages FindFramedPages(const std::string& bytes);

// What the bytes above 127 of a text tell of UTF-8: its well-formed sequences and the stretches of
// bytes above 127 between them that form none.
struct TUtf8Evidence {
  long long Sequences = 0, Stretches = 0;
  bool CutAtEnd = false;      // the last stretch is a sequence the text's end cuts short
  bool RussianSeen = false;   // a sequence is a Russian letter
  bool Usual = true;          // every sequence is a Russian letter or a sign beside one (UsualSign)
  long long RussianWords = 0;  // kUtf8RussianWord Russian letters of two bytes in a row, each time
  bool Bom = false;           // the text begins with the byte-order mark (the text's mark: no sequence)
  // A character of more than one byte, or a run of them, stands alone among bytes below 128 (no
  // broken byte beside it) and is one no Russian word of the three code pages writes (Utf8Alone).
  bool AmongAscii = false;
};
// The byte-order mark at the start of a text is the text's mark: no sequence, and no part of the
// text any pass reads. A sequence of two blocks or shades of 866 in a row ("█░", well formed as an
// Arabic digit) is a chart's bar: neither a sequence nor a broken stretch.
TUtf8Evidence Utf8Evidence(std::string_view bytes);
// CodePageUtf8: each byte above 127 is part of a well-formed sequence, and they hold a Russian
// letter, or only the signs beside the letters of a Russian text (quotes, dashes, №, box drawing
// ...), or kUtf8Sequences sequences or more of any script, or the text begins with the byte-order
// mark. Windows-1251, KOI8-R and 866 texts are almost never well formed: their small letters are
// lead bytes that need continuation bytes after them. CodePageUndecided: UTF-8 of other scripts too
// short to tell from a word or two of 866 (its "сапсан" is well formed, of other scripts); or
// damaged UTF-8, or UTF-8 beside another code page: well formed but for a sequence the text's end
// cuts short, or for one or two stretches of bytes among more well-formed sequences than that, or
// kUtf8SequencesPerStretch sequences or more for each stretch, whatever their number (lone no-break
// spaces of Windows-1251 in a UTF-8 text, a line of another code page appended to a UTF-8 log), or
// a Russian word in UTF-8 anywhere, or a character standing alone among the bytes below 128 that no
// Russian word writes (AmongAscii: the "©", "é" or "—" of an English text, whatever the broken
// bytes beside). CodePageWin: no UTF-8, a text for the score of the three (a byte-order mark before
// a single-byte text is no UTF-8).
int Utf8Verdict(const TUtf8Evidence& evidence);
int Utf8Verdict(const std::string& bytes);
// The well-formed sequences of other scripts that tell UTF-8: over the dictionary's words and
// phrases, 866 chains up to five.
inline constexpr int kUtf8Sequences = 8;
// The well-formed sequences for each broken stretch that tell damaged UTF-8. The small letters of
// Windows-1251 and KOI8-R are lead bytes without continuations, and their texts make fewer
// sequences than stretches; 866 chains more ("сапсан" is well formed), over the dictionary's
// texts up to two for each of three stretches and about one from twenty stretches on.
inline constexpr int kUtf8SequencesPerStretch = 4;
// The Russian letters in a row, each of two bytes, that make a Russian word in UTF-8. None of the
// three code pages writes them so: in Windows-1251 they would be "Р" or "С" each followed by a
// quote, dash or sign ("РїСЂ"), in KOI8-R "п" or "я" each followed by box drawing, in 866 "╨" or
// "╤" each followed by a letter; over the dictionary's texts not even two come in a row.
inline constexpr int kUtf8RussianWord = 3;

// What the text looks like where its code page is not told (CodePageUndecided), for the question
// that asks the user.
enum class TUntold {
  Nothing,           // the code page is told
  DamagedUtf8,       // UTF-8 with bytes that are none of it (damaged, or beside another code page)
  FewUtf8,           // a few well-formed characters of other scripts: UTF-8, or a word of 866
  FramedBoth,        // frames of the box drawing of 866 and of KOI8-R
  FramedDos,         // framed by the box drawing of 866, and its letters do not tell that
  FramedKoi,         // the same of KOI8-R
  FewLetters,        // too few letters to tell
  WinOrDos,          // it reads about as well in both
  WinOrKoi,
  DosOrKoi,
};

// The code page of a text (a whole file's bytes): one of CodePageVerdict. A text without bytes
// above 127 is Windows-1251; one that UTF-8 tells (Utf8Verdict) is UTF-8 or undecided. Otherwise
// the whole-text score decides where it tells its reading clearly (enough letters and the lead
// their number asks); elsewhere the verdict is CodePageUndecided: nothing tells, and a conversion
// leaves the file as it is. Box drawing is never read as letters: a text framed in 866 or KOI8-R
// is scored by its letters alone and is in that code page where they tell it (one ruled by
// KOI8-R's "═" alone in KOI8-R or Windows-1251), else undecided; the bars of a chart are blanks
// to the score wherever they stand. The line counts
// neither decide nor veto: on a word or a line they guess (they take a third of one-line KOI8-R
// texts for Windows-1251, a Windows-1251 line of capitals for KOI8-R), and wherever they gainsay a
// clear score of Russian dictionary words, they are the ones that are wrong.
// The text is read once, by TCodePageReader.
int DetectCodePageOfText(std::string_view bytes, TUntold* untold = nullptr);
// The same rule by its plain passes, each over the whole text (Utf8Evidence, FindFramedPages,
// ScoreCodePages): what the one-pass reader is held to.
int DetectCodePageOfTextPlain(const std::string& bytes);
// The code page of a text file open for reading, read from its current position to its end in
// blocks of kCodePageReadBlock bytes; the caller rewinds or closes it after.
inline constexpr size_t kCodePageReadBlock = size_t{1} << 20;
int DetectFileCodePage(std::istream& textFile, size_t block = kCodePageReadBlock, TUntold* untold = nullptr);

// The code page of a text read once, in pieces as they come (a file block by block), at about the
// speed memory gives it: the evidence of Utf8Evidence, FindFramedPages and ScoreCodePages is
// gathered in one pass (the text's lines a block at a time, the letter pairs counted once for all
// three readings), and the verdict is DetectCodePageOfTextPlain's on the whole text. A line is
// held until its line end comes (or the text ends); the rest of a piece is read where it lies.
class TCodePageReader {
 public:
  TCodePageReader();
  ~TCodePageReader();
  TCodePageReader(const TCodePageReader&) = delete;
  TCodePageReader& operator=(const TCodePageReader&) = delete;
  // The text's next bytes; none after Verdict.
  void Add(std::string_view bytes);
  // The code page of all the bytes added (one of CodePageVerdict); untold (when given) says what
  // the text looks like where it is not told.
  int Verdict(TUntold* untold = nullptr);
  // What the pass gathered, once Verdict was asked: a byte above 127 seen, what UTF-8 tells, the
  // frames (gathered until both code pages were found, as FindFramedPages stops), and the scores
  // of the three readings with the box drawing of framedIn as blanks.
  bool EightBit() const;
  const TUtf8Evidence& Utf8() const;
  const TFramedPages& Framed() const;
  TCodePageScores Scores(int framedIn) const;

 private:
  struct TState;
  std::unique_ptr<TState> s_;
};

// Cyrillic to Latin through "_tabdrl.tab" of the program folder (read once per call); a missing
// or malformed table is reported once and the text comes back unchanged.
std::string TranslitCyrToLat(const std::string& text);
// Latin to Cyrillic by the digraph rules (zh, kh, ch, sh, sch, ts, ya, yu, ye, yy ...).
std::string TranslitLatToCyr(const std::string& text);

// Russian letter case by the fixed Windows-1251 case tables (Latin, Cyrillic of the code page:
// А-Я, Ё, Ђ Ѓ Љ Њ Ќ Ћ Џ Ў Ј Ґ Є Ї І Ѕ with their lower forms), never the machine's locale.
std::string LowerCaseRu(const std::string& text);
std::string UpperCaseRu(const std::string& text);
char LowerCharRu(char c);
// The table LowerCaseRu recodes by, for comparisons character by character.
const TCodeTable& LowerCaseTable();
char UpperCharRu(char c);
// The table UpperCaseRu recodes by.
const TCodeTable& UpperCaseTable();

// Mode "LU" through TabUpperComma, "UL" through TabLower2; any other mode leaves text unchanged.
std::string ConvertCaseByTable(const std::string& text, const std::string& mode);

// Some byte is above 191 (А-я). False for an empty text.
bool HasCyrillicLetter(const std::string& text);
// Some byte is A-Z or a-z. False for an empty text.
bool HasLatinLetter(const std::string& text);
// 1-based position of the first А-Я, Ё or A-Z; 0 when there is none.
int FirstCapitalPos(const std::string& text);
