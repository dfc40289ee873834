// The edit operations and their history: random edit scripts on generated Windows-1251, KOI8-R
// and LF-only files (small pieces, small cache blocks) checked after every step against a plain
// byte string; undo back through what the history keeps gives each earlier state, redo the
// edited one, and the saved file equals the string. Then the cases a user meets one by one.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "editor/EditOps.h"
#include "editor/EditorRunText.h"
#include "foundation/CodeTables.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/testing/TestSupport.h"

namespace {

// The text as the user sees it: lines between line ends (the empty text after a final line end
// is no line of its own).
struct Model {
  std::string bytes;
  std::string eol;
  std::string codes{};  // the style code of each byte (0 plain)

  // The one change of the text: characters written over one for one keep their codes, new ones
  // are plain.
  void Rep(size_t at, size_t len, const std::string& text) {
    if (codes.size() != bytes.size()) codes.assign(bytes.size(), '\0');
    const std::string keep = codes.substr(at, std::min(len, text.size()));
    codes.replace(at, len, keep + std::string(text.size() - keep.size(), '\0'));
    bytes.replace(at, len, text);
  }
  std::string Codes() const { return codes.size() == bytes.size() ? codes : std::string(bytes.size(), '\0'); }

  struct L {
    size_t start, textLen, endLen;
  };
  std::vector<L> Lines() const {
    std::vector<L> out;
    size_t at = 0;
    while (true) {
      size_t e = bytes.find(eol, at);
      if (e == std::string::npos) {
        if (at < bytes.size() || out.empty()) out.push_back({at, bytes.size() - at, 0});
        return out;
      }
      out.push_back({at, e - at, eol.size()});
      at = e + eol.size();
      if (at == bytes.size()) return out;
    }
  }
  L Pad(size_t line, size_t col) {
    L l = Lines()[line - 1];
    if (col > l.textLen + 1) {
      Rep(l.start + l.textLen, 0, std::string(col - 1 - l.textLen, ' '));
      l = Lines()[line - 1];
    }
    return l;
  }
  void Type(size_t line, size_t col, const std::string& text, bool insert) {
    L l = Pad(line, col);
    size_t at = l.start + col - 1;
    size_t over = insert ? 0 : std::min(text.size(), l.textLen >= col - 1 ? l.textLen - (col - 1) : 0);
    Rep(at, over, text);
  }
  void Split(size_t line, size_t col) {
    L l = Pad(line, col);
    Rep(l.start + col - 1, 0, eol);
  }
  void DeleteRange(size_t l1, size_t c1, size_t l2, long c2) {
    auto ls = Lines();
    L a = ls[l1 - 1], b = ls[l2 - 1];
    size_t from = a.start + std::min(c1 == 0 ? 0 : c1 - 1, a.textLen);
    size_t to = c2 <= 0 ? b.start + b.textLen + b.endLen : b.start + std::min<size_t>(static_cast<size_t>(c2), b.textLen);
    if (to <= from) return;
    if (from == 0 && to == bytes.size())
      Rep(0, bytes.size(), bytes.substr(b.start + b.textLen, b.endLen));
    else
      Rep(from, to - from, "");
  }
  void InsertLine(size_t line, const std::string& text) {
    auto ls = Lines();
    if (line <= ls.size()) {
      Rep(ls[line - 1].start, 0, text + eol);
    } else {
      Rep(bytes.size(), 0, (!bytes.empty() && ls.back().endLen == 0 ? eol : "") + text + eol);
    }
  }
  void DeleteColumns(size_t line, size_t c1, size_t c2, size_t lineCount) {
    L l = Pad(line, c1);
    if (c1 > l.textLen) {
      if (l.endLen && line < lineCount) Rep(l.start + l.textLen, l.endLen, "");
      return;
    }
    Rep(l.start + c1 - 1, std::min(c2, l.textLen) - c1 + 1, "");
  }
  // Codes (digits) from the column of the line, cut at its text.
  void Style(size_t line, size_t col, const std::string& digits) {
    if (codes.size() != bytes.size()) codes.assign(bytes.size(), '\0');
    L l = Lines()[line - 1];
    for (size_t k = 0; k < digits.size() && col + k <= l.textLen; ++k) codes[l.start + col - 1 + k] = static_cast<char>(digits[k] - '0');
  }
  std::string List(size_t line) const {
    L l = Lines()[line - 1];
    std::string out = Codes().substr(l.start, l.textLen);
    if (out.find_first_not_of('\0') == std::string::npos) return {};
    for (char& c : out) c = static_cast<char>('0' + c);
    return out;
  }
};

std::string GeneratedText(std::mt19937& rng, const std::string& eol, int lines) {
  std::string s;
  std::uniform_int_distribution<int> len(0, 30), letter(0, 31), pick(0, 3);
  for (int i = 0; i < lines; ++i) {
    for (int k = len(rng); k > 0; --k) s += pick(rng) == 0 ? ' ' : static_cast<char>(0xE0 + letter(rng));
    s += eol;
  }
  return s;
}

class EditOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBlockCacheSize(128, 8);
    InitStrucRec(rec);
    rec.MaxLineSizeOpt = 12;
  }
  void TearDown() override { SetBlockCacheSize(1 << 16, 128); }
  void Open(const std::string& bytes) {
    path = ProgramDir() + "edited.txt";
    ASSERT_TRUE(WriteFileAtomic(path, bytes));
    ResetEditState(rec);
    TPos size = 0;
    ASSERT_TRUE(LoadFileIntoPieces(rec, path, size, false));
    rec.Pieces.SetCheckpointBytes(64);
    AdvanceIndex(rec, 0);
  }
  std::string Text() const { return rec.Pieces.Read(0, rec.Pieces.Size()); }
  // The style code of every byte.
  std::string Styles() const {
    std::string codes = rec.CharStyles.Codes(0, rec.Pieces.Size());
    return codes.empty() ? std::string(static_cast<size_t>(rec.Pieces.Size()), '\0') : codes;
  }
  TStrucRec rec;
  std::string path;
};

TEST_F(EditOpsTest, RandomScriptsAgainstAByteString) {
  std::mt19937 rng(2024);
  struct Kind {
    const char* name;
    std::string eol;
    const TCodeTable* table;
  } kinds[] = {{"Windows-1251", "\r\n", nullptr}, {"KOI8-R", "\r\n", &TabWinKoi}, {"LF only", "\n", nullptr}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::string start = GeneratedText(rng, kind.eol, 40);
    if (kind.table) start = RecodeByTable(start, *kind.table);
    Open(start);
    Model model{start, kind.eol};
    std::string disk = start;  // what the file holds
    bool savedOnce = false;
    const char* words[] = {"a", "\xC0\xC1", "word ", "     ", "\xEF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0"};
    for (int step = 0; step < 300; ++step) {
      const auto lines = model.Lines();
      ASSERT_EQ(rec.LineCount, static_cast<std::int64_t>(lines.size())) << "step " << step;
      std::uniform_int_distribution<size_t> anyLine(1, lines.size());
      std::uniform_int_distribution<size_t> anyCol(1, 40);
      const size_t line = anyLine(rng), col = anyCol(rng);
      const std::string word = words[std::uniform_int_distribution<int>(0, 4)(rng)];
      const int op = std::uniform_int_distribution<int>(0, 11)(rng);
      std::string replaced;
      switch (op) {
        case 0:
        case 1:  // typing, inserting or overwriting
          rec.InsertMode = op == 0;
          TypeTextAtColumn(rec, static_cast<std::int64_t>(line), static_cast<TPos>(col), word, replaced);
          model.Type(line, col, word, op == 0);
          RecordTextEdit(rec, word, static_cast<std::int64_t>(line), static_cast<TPos>(col), false,
                         static_cast<TPos>(col + word.size() - 1));
          break;
        case 2:
          SplitLineAtColumn(rec, static_cast<std::int64_t>(line), static_cast<TPos>(col));
          model.Split(line, col);
          RecordCharEdit(rec, 0, static_cast<std::int64_t>(line), static_cast<TPos>(col), false);
          break;
        case 3: {  // a range of lines and columns
          const size_t last = std::min(lines.size(), line + std::uniform_int_distribution<size_t>(0, 3)(rng));
          const long lastCol = std::uniform_int_distribution<long>(-1, 20)(rng);
          DeleteTextRange(rec, static_cast<std::int64_t>(line), static_cast<TPos>(col % 5), static_cast<std::int64_t>(last), lastCol);
          model.DeleteRange(line, col % 5, last, lastCol);
          RecordTextEdit(rec, "x", static_cast<std::int64_t>(line), static_cast<TPos>(col % 5), true, lastCol);
          break;
        }
        case 4: {
          rec.SelKind = 1;
          std::string deleted;
          DeleteColumnRange(rec, static_cast<std::int64_t>(line), static_cast<TPos>(col), static_cast<TPos>(col + 2), deleted);
          model.DeleteColumns(line, col, col + 2, lines.size());
          RecordTextEdit(rec, deleted, static_cast<std::int64_t>(line), static_cast<TPos>(col), true, static_cast<TPos>(col + 2));
          break;
        }
        case 5:
          InsertTextAt(rec, static_cast<std::int64_t>(line + (col % 3 == 0 ? lines.size() : 0)), false, word);
          model.InsertLine(line + (col % 3 == 0 ? lines.size() : 0), word);
          RecordTextEdit(rec, word, static_cast<std::int64_t>(line), 0, false, 0);
          break;
        case 6: {  // a HEX byte
          if (model.bytes.empty()) break;
          const size_t at = std::uniform_int_distribution<size_t>(0, model.bytes.size() - 1)(rng);
          if (model.bytes[at] == '\r' || model.bytes[at] == '\n') break;  // the model knows no lone line-end bytes
          unsigned char old = 0;
          ASSERT_TRUE(ReplaceCharAtOffset(rec, static_cast<TPos>(at), 'Z', old));
          EXPECT_EQ(old, static_cast<unsigned char>(model.bytes[at]));
          model.Rep(at, 1, "Z");
          RecordByteOverwrite(rec, old, 1, 0, 0);
          break;
        }
        case 7: {  // a HEX constant
          if (model.bytes.size() < 2) break;
          const size_t at = std::uniform_int_distribution<size_t>(0, model.bytes.size() - 2)(rng);
          if (model.bytes.find_first_of("\r\n", at) < at + 2) break;
          ASSERT_TRUE(WriteHexConstant(rec, " UInt2", "$5958", static_cast<TPos>(at)));
          model.Rep(at, 2, "XY");
          RecordTextEdit(rec, "", 0, static_cast<TPos>(at), false, 0);
          break;
        }
        case 8: {  // a stream paste of three lines
          TestUi().clipboard = word + "\r\n" + "mid" + "\r\n" + "end";
          rec.SelKind = 1;
          TPos c = static_cast<TPos>(col);
          const int added = PasteClipboardText(rec, static_cast<std::int64_t>(line), c);
          EXPECT_EQ(added, 2);
          model.Split(line, col);
          model.Type(line, col, word, true);
          model.Type(line + 1, 1, "end", true);
          model.InsertLine(line + 1, "mid");
          RecordTextEdit(rec, "p", static_cast<std::int64_t>(line), static_cast<TPos>(col), false, 3);
          break;
        }
        case 10:
        case 11: {  // styles over a stretch of a line
          const std::string digits(std::uniform_int_distribution<size_t>(1, 8)(rng), static_cast<char>('0' + (op == 10 ? col % 7 : 2)));
          const std::string oldList = LineStyleList(rec, static_cast<std::int64_t>(line));
          ASSERT_EQ(oldList, model.List(line));
          const std::string lineText = rec.Pieces.LineText(static_cast<std::int64_t>(line), false);
          if (SetLineStyles(rec, static_cast<std::int64_t>(line), static_cast<TPos>(col % 12 + 1), digits)) {
            model.Style(line, col % 12 + 1, digits);
            RecordStyleChange(rec, lineText, false, 1, static_cast<std::int64_t>(line));
            ASSERT_EQ(rec.History.back().Styles, std::vector<std::string>{oldList});
          }
          ASSERT_EQ(LineStyleList(rec, static_cast<std::int64_t>(line)), model.List(line));
          break;
        }
        default: {  // typed characters, merged into one entry
          rec.InsertMode = true;
          for (int k = 0; k < 3; ++k) {
            TypeTextAtColumn(rec, static_cast<std::int64_t>(line), static_cast<TPos>(col + k), "q", replaced);
            model.Type(line, col + k, "q", true);
            RecordCharEdit(rec, 'q', static_cast<std::int64_t>(line), static_cast<TPos>(col + k), false);
          }
          break;
        }
      }
      ASSERT_EQ(Text(), model.bytes) << "step " << step << " op " << op;
      ASSERT_EQ(Styles(), model.Codes()) << "step " << step << " op " << op;
      // Saved in place now and then: the text goes on from the saved file, and the history
      // reaches back across the save.
      if (step % 60 == 41) {
        ASSERT_TRUE(SaveEditorFile(rec, path, path, -1));
        rec.Modified = false;  // as the save command does
        savedOnce = true;
        std::string why;
        ReadWholeFile(path, disk);
        ASSERT_EQ(disk, model.bytes);
        ASSERT_TRUE(rec.Pieces.SelfCheck(&why)) << why;
        ASSERT_EQ(Text(), model.bytes);
        // The save is the clean point: one undo leaves it, the redo comes back to it.
        if (UndoEdit(rec)) {
          EXPECT_TRUE(rec.Modified);
          ASSERT_TRUE(RedoEdit(rec));
          EXPECT_FALSE(rec.Modified);
          ASSERT_EQ(Text(), model.bytes);
        }
      }
      // Undo back through what the history keeps and redo forward, every few steps: bytes and
      // styles alike.
      if (step % 25 == 24) {
        const std::string edited = Text() + '|' + Styles();
        ASSERT_EQ(edited, model.bytes + '|' + model.Codes());
        std::vector<std::string> back;
        // The file counts as unmodified only where the text is what the file holds.
        auto checkModified = [&] {
          if (!rec.Modified) {
            ASSERT_EQ(Text(), disk);
          }
        };
        while (UndoEdit(rec)) {
          back.push_back(Text() + '|' + Styles());
          checkModified();
        }
        EXPECT_LE(back.size(), 7u);
        if (!savedOnce) {
          EXPECT_FALSE(rec.Modified == (back.size() == 0));
        }
        for (size_t k = 0; k < back.size(); ++k) ASSERT_TRUE(RedoEdit(rec));
        ASSERT_EQ(Text() + '|' + Styles(), edited);
        // Each undo step gave a state the redo walks through again.
        for (size_t k = back.size(); k > 0; --k) {
          ASSERT_TRUE(UndoEdit(rec));
          ASSERT_EQ(Text() + '|' + Styles(), back[back.size() - k]) << k;
        }
        while (RedoEdit(rec)) checkModified();
        ASSERT_EQ(Text() + '|' + Styles(), edited);
      }
    }
    ASSERT_TRUE(SaveEditorFile(rec, path, path, -1));
    std::string saved;
    ReadWholeFile(path, saved);
    EXPECT_EQ(saved, model.bytes);
  }
}

// Files the process holds open that were deleted (a former file replaced by a save).
int DeletedFilesOpen(const std::string& name) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(e.path(), ec).string();
    if (!ec && target.find(name) != std::string::npos && target.find("(deleted)") != std::string::npos) ++n;
  }
  return n;
}

// A save in place bases the text on the saved file (the former one is let go); editing and
// saving again, then undoing back across both saves and redoing, gives every state's bytes.
TEST_F(EditOpsTest, AfterASaveTheTextReadsTheSavedFile) {
  std::mt19937 rng(5);
  Open(GeneratedText(rng, "\r\n", 200));
  std::vector<std::string> states{Text()};
  DeleteTextRange(rec, 5, 3, 60, 4);
  RecordTextEdit(rec, "x", 5, 3, true, 4);
  states.push_back(Text());
  rec.InsertMode = true;
  std::string replaced;
  TypeTextAtColumn(rec, 2, 4, "\xEF\xF0\xE8\xE2\xE5\xF2", replaced);
  RecordTextEdit(rec, "\xEF\xF0\xE8\xE2\xE5\xF2", 2, 4, false, 9);
  states.push_back(Text());

  ASSERT_TRUE(SaveEditorFile(rec, path, path, -1));
  EXPECT_EQ(DeletedFilesOpen("edited.txt"), 0);
  EXPECT_FALSE(rec.Pieces.FileChanged());
  rec.Modified = false;  // as the save command does
  // An unedited stretch comes from the saved file, not from memory.
  EXPECT_FALSE(rec.Pieces.IsEdited(rec.Pieces.PieceAt(rec.Pieces.Size() - 500)));
  std::string why;
  ASSERT_TRUE(rec.Pieces.SelfCheck(&why)) << why;

  DeleteTextRange(rec, 10, 0, 30, -1);
  RecordTextEdit(rec, "y", 10, 0, true, -1);
  states.push_back(Text());
  InsertTextAt(rec, 3, false, "new line");
  RecordTextEdit(rec, "new line", 3, 0, false, 0);
  states.push_back(Text());
  ASSERT_TRUE(SaveEditorFile(rec, path, path, -1));
  EXPECT_EQ(DeletedFilesOpen("edited.txt"), 0);
  std::string saved;
  ReadWholeFile(path, saved);
  EXPECT_EQ(saved, states.back());

  for (size_t k = states.size() - 1; k > 0; --k) {
    ASSERT_TRUE(UndoEdit(rec));
    ASSERT_EQ(Text(), states[k - 1]) << k;
    ASSERT_TRUE(rec.Pieces.SelfCheck(&why)) << why;
  }
  EXPECT_FALSE(UndoEdit(rec));
  EXPECT_TRUE(rec.Modified);  // the file on disk holds the last save
  for (size_t k = 1; k < states.size(); ++k) {
    ASSERT_TRUE(RedoEdit(rec));
    ASSERT_EQ(Text(), states[k]) << k;
  }
  EXPECT_FALSE(rec.Modified);
  ASSERT_TRUE(UndoEdit(rec));
  ASSERT_TRUE(UndoEdit(rec));
  ASSERT_TRUE(SaveEditorFile(rec, path, path, -1));
  ReadWholeFile(path, saved);
  EXPECT_EQ(saved, states[2]);
  ASSERT_TRUE(RedoEdit(rec));
  EXPECT_EQ(Text(), states[3]);
  ASSERT_TRUE(rec.Pieces.SelfCheck(&why)) << why;
}

TEST_F(EditOpsTest, TheHistoryKeepsSevenAndKnowsTheCleanPoint) {
  Open("one\r\ntwo\r\n");
  rec.InsertMode = true;
  std::string replaced;
  for (int k = 0; k < 7; ++k) {
    TypeTextAtColumn(rec, 1, 1, "x", replaced);
    HistoryNoMerge = true;
    RecordCharEdit(rec, 'x', 1, 1, false);
  }
  EXPECT_EQ(rec.History.size(), 7u);
  // Undo to the start: the text is the file's again and not modified.
  for (int k = 0; k < 7; ++k) ASSERT_TRUE(UndoEdit(rec));
  EXPECT_EQ(Text(), "one\r\ntwo\r\n");
  EXPECT_FALSE(rec.Modified);
  for (int k = 0; k < 7; ++k) ASSERT_TRUE(RedoEdit(rec));
  // The eighth edit drops the oldest four: undo can no longer reach the file's text, so the
  // text stays modified however far undo goes.
  TypeTextAtColumn(rec, 2, 1, "y", replaced);
  RecordCharEdit(rec, 'y', 2, 1, false);
  EXPECT_EQ(rec.History.size(), 4u);
  while (UndoEdit(rec)) {
  }
  EXPECT_EQ(Text(), "xxxxone\r\ntwo\r\n");
  EXPECT_TRUE(rec.Modified);
  // A save makes a new clean point.
  while (RedoEdit(rec)) {
  }
  ASSERT_TRUE(SaveEditorFile(rec, path, path, -1));
  rec.Modified = false;
  TypeTextAtColumn(rec, 1, 1, "z", replaced);
  RecordCharEdit(rec, 'z', 1, 1, false);
  EXPECT_TRUE(rec.Modified);
  ASSERT_TRUE(UndoEdit(rec));
  EXPECT_FALSE(rec.Modified);
}

TEST_F(EditOpsTest, TypedCharactersMerge) {
  Open("line\r\n");
  rec.InsertMode = true;
  std::string replaced;
  for (int col = 5; col <= 7; ++col) {
    TypeTextAtColumn(rec, 1, col, std::string(1, static_cast<char>('a' + col - 5)), replaced);
    RecordCharEdit(rec, static_cast<unsigned char>('a' + col - 5), 1, col, false);
  }
  ASSERT_EQ(rec.History.size(), 1u);
  EXPECT_EQ(rec.History[0].Text, std::vector<std::string>{"abc"});
  // A character typed elsewhere on the line is an entry of its own.
  TypeTextAtColumn(rec, 1, 1, "Z", replaced);
  RecordCharEdit(rec, 'Z', 1, 1, false);
  EXPECT_EQ(rec.History.size(), 2u);
  UndoEdit(rec);
  UndoEdit(rec);
  EXPECT_EQ(Text(), "line\r\n");
}

TEST_F(EditOpsTest, TypingPaddingAndLineEndsOfTheFile) {
  Open("short\nnext\n");
  rec.InsertMode = false;
  std::string replaced;
  TypeTextAtColumn(rec, 1, 20, "X", replaced);  // pads with blanks, keeps the line end
  EXPECT_EQ(Text(), "short              X\nnext\n");
  SplitLineAtColumn(rec, 2, 3);  // an LF file stays one
  EXPECT_EQ(Text(), "short              X\nne\nxt\n");
  InsertTextAt(rec, 1, false, std::string(30, 'w'));
  EXPECT_EQ(rec.Pieces.Read(0, 31), std::string(30, 'w') + "\n");
  // Deleting the whole text leaves one empty line with the last line's end.
  DeleteTextRange(rec, 3, 0, rec.LineCount, -1);  // the last lines whole
  EXPECT_EQ(rec.LineCount, 2);
  DeleteTextRange(rec, 1, 0, rec.LineCount, -1);
  EXPECT_EQ(Text(), "\n");
  EXPECT_EQ(rec.LineCount, 1);
}

TEST_F(EditOpsTest, HexConstantsAreCheckedBeforeAnythingIsWritten) {
  Open("0123456789abcdef");
  ASSERT_TRUE(WriteHexConstant(rec, " Int2", "258", 10));
  EXPECT_EQ(Text().substr(10, 2), std::string("\x02\x01", 2));
  struct Case {
    const char* type;
    const char* value;
    TPos offset;
  } bad[] = {{" UInt1", "abc", 0}, {" UInt1", "300", 0}, {" Int2", "-40000", 0}, {" Float8", "1.5", 15}, {" UInt4", "-1", 0}};
  for (const auto& c : bad) {
    TestUi().Clear();
    const std::string before = Text();
    EXPECT_FALSE(WriteHexConstant(rec, c.type, c.value, c.offset)) << c.type << " " << c.value;
    EXPECT_EQ(Text(), before);
    ASSERT_EQ(TestUi().Texts("message").size(), 1u);
    EXPECT_EQ(TestUi().Texts("message")[0].rfind("Тип HEX-константы для замены недопустим", 0), 0u);
  }
  ASSERT_TRUE(WriteHexConstant(rec, " Float4", "1.5", 0));
  float f = 0;
  std::memcpy(&f, Text().data(), 4);
  EXPECT_EQ(f, 1.5f);
}

// The recorders that keep a selection, a HEX constant and a style change, and the styles a line
// keeps through typing, deleting, splitting and their undo.
TEST_F(EditOpsTest, SelectionHexConstantAndStyleEntries) {
  Open("abcdef\r\nghijkl\r\n0123456789\r\n");
  // A selection removed: its bounds are the entry's positions, undo brings the text back.
  rec.SelKind = 1;
  rec.SelFirstLine = 1, rec.SelLastLine = 2, rec.SelFirstCol = 3, rec.SelLastCol = 2;
  std::string cut;
  ASSERT_TRUE(CopyRangeText(rec, 1, 3, 2, 2, false, false, cut));
  DeleteTextRange(rec, 1, 3, 2, 2);
  RecordSelectionEdit(rec, cut, true);
  const Trestore& sel = rec.History.back();
  EXPECT_EQ(sel.Text, (std::vector<std::string>{"cdef", "gh"}));
  EXPECT_TRUE(sel.Deleted);
  EXPECT_EQ(std::vector<std::int64_t>({sel.Pos1, sel.Pos2, sel.Pos3, sel.Pos4}), std::vector<std::int64_t>({1, 2, 3, 2}));
  EXPECT_EQ(Text(), "abijkl\r\n0123456789\r\n");
  ASSERT_TRUE(UndoEdit(rec));
  EXPECT_EQ(Text(), "abcdef\r\nghijkl\r\n0123456789\r\n");

  // A HEX constant: two lines, old and new value; undo writes the old bytes back.
  ASSERT_TRUE(WriteHexConstant(rec, " UInt2", "$4241", 16));
  RecordHexConstantEdit(rec, "UInt2:12337\r\nUInt2:16961", 16);
  EXPECT_EQ(rec.History.back().Text, (std::vector<std::string>{"UInt2:12337", "UInt2:16961"}));
  EXPECT_EQ(rec.History.back().Pos3, 16);
  EXPECT_EQ(Text().substr(16, 2), "AB");
  ASSERT_TRUE(UndoEdit(rec));
  EXPECT_EQ(Text().substr(16, 2), "01");

  // Styles: bold "cde" on line 1; typing inside keeps them on their characters and the typed
  // ones plain; a HEX byte written over keeps its character's style.
  ASSERT_TRUE(SetLineStyles(rec, 1, 3, "222"));
  RecordStyleChange(rec, "abcdef\r\n", false, 1, 1);
  EXPECT_TRUE(rec.HasStyles);
  EXPECT_EQ(rec.History.back().Styles, std::vector<std::string>{""});
  EXPECT_EQ(LineStyleList(rec, 1), "002220");
  EXPECT_EQ(LineStyleList(rec, 2), "");
  rec.InsertMode = true;
  std::string replaced;
  TypeTextAtColumn(rec, 1, 4, "XY", replaced);
  RecordTextEdit(rec, "XY", 1, 4, false, 5);
  EXPECT_EQ(LineStyleList(rec, 1), "00200220");
  // Typed text is plain already; making it so again changes nothing.
  InsertPlainStyleCodes(rec, 1, 4, 2);
  EXPECT_TRUE(rec.PendingStyleEdits.empty());
  unsigned char old = 0;
  ASSERT_TRUE(ReplaceCharAtOffset(rec, 2, 'C', old));
  RecordByteOverwrite(rec, old, 1, 2, 0);
  EXPECT_EQ(LineStyleList(rec, 1), "00200220");
  // Split inside the run: each half keeps its characters' codes; joined again by undo.
  SplitLineAtColumn(rec, 1, 7);
  RecordCharEdit(rec, 0, 1, 7, false);
  EXPECT_EQ(LineStyleList(rec, 1), "002002");
  EXPECT_EQ(LineStyleList(rec, 2), "20");
  // A style change over lines whose text changed (letters spaced out): the entry keeps the old
  // line's list.
  const std::string before = rec.Pieces.LineText(1, false);
  DeleteTextRange(rec, 1, 0, 1, -1);
  InsertTextAt(rec, 1, false, "a b C X Y d");
  SetLineStyles(rec, 1, 5, "2222222");
  RecordStyleChange(rec, before, true, 1, 1);
  EXPECT_EQ(rec.History.back().Styles, std::vector<std::string>{"002002"});
  EXPECT_EQ(LineStyleList(rec, 1), "00002222222");
  // Undo walks back through all of it, styles with the bytes.
  std::vector<std::string> lists;
  while (UndoEdit(rec)) lists.push_back(LineStyleList(rec, 1) + "/" + LineStyleList(rec, 2));
  EXPECT_EQ(lists, (std::vector<std::string>{"002002/20", "00200220/", "00200220/", "002220/", "/"}));
  EXPECT_EQ(Text(), "abcdef\r\nghijkl\r\n0123456789\r\n");
  while (RedoEdit(rec)) {
  }
  EXPECT_EQ(LineStyleList(rec, 1), "00002222222");
  EXPECT_EQ(Text(), "a b C X Y d\r\nef\r\nghijkl\r\n0123456789\r\n");
  // A file loaded anew has no styles.
  Open("a b C X Y d\r\n");
  EXPECT_FALSE(rec.HasStyles);
  EXPECT_EQ(LineStyleList(rec, 1), "");
}

TEST_F(EditOpsTest, CopyingAndPasting) {
  Open(std::string("abc\r\nde\0f\r\nghij\r\n", 17));
  std::string text;
  // A column block pads short lines.
  ASSERT_TRUE(CopyRangeText(rec, 1, 2, 3, 5, true, true, text));
  EXPECT_EQ(TestUi().clipboard, std::string("bc  \r\ne\0f \r\nhij ", 16));
  EXPECT_EQ(TestUi().Texts("ask").size(), 1u);  // the #0 question, answered No
  TestUi().Clear();
  TestUi().answers = {UiAnswer::Yes};
  rec.SelFirstLine = 1;
  EXPECT_FALSE(CopyRangeText(rec, 1, 1, 2, -1, false, true, text));
  EXPECT_EQ(TestUi().clipboard, "");
  EXPECT_EQ(rec.SelFirstLine, 0);
  // A stream from the first column to the last.
  ASSERT_TRUE(CopyRangeText(rec, 1, 2, 3, 2, false, false, text));
  EXPECT_EQ(text, std::string("bc\r\nde\0f\r\ngh", 12));

  // Pastes: whole lines, a column block below the last line, and the paste limit.
  TestUi().clipboard = "L1\r\nL2";
  rec.SelKind = 0;
  TPos col = 1;
  EXPECT_EQ(PasteClipboardText(rec, 2, col), 2);
  EXPECT_EQ(rec.Pieces.LineText(2, true), "L1");
  EXPECT_EQ(rec.Pieces.LineText(3, true), "L2");
  TestUi().clipboard = "P\r\nQ";
  rec.SelKind = 2;
  col = 3;
  const std::int64_t lines = rec.LineCount;
  EXPECT_EQ(PasteClipboardText(rec, lines, col), 2);
  EXPECT_EQ(rec.Pieces.LineText(lines + 1, true), "  Q") << rec.Pieces.Read(0, 100);
  rec.PasteLimit = 4;
  TestUi().clipboard = "123456";
  rec.SelKind = 1;
  col = 1;
  PasteClipboardText(rec, 1, col);
  EXPECT_EQ(rec.Pieces.LineText(1, true), "1234abc");

  std::int64_t chars = 0, selLines = 0;
  rec.SelKind = 1;
  rec.SelFirstLine = 1;
  rec.SelFirstCol = 2;
  rec.SelLastLine = 2;
  rec.SelLastCol = 1;
  MeasureSelection(rec, chars, selLines);
  EXPECT_EQ(selLines, 2);
  EXPECT_EQ(chars, 6 + 1);
}

TEST_F(EditOpsTest, JumpMarkersFollowTheirText) {
  Open("first line\r\nsecond line\r\nthird\r\nfourth\r\n");
  std::vector<TJumpMarker> marks{{1, 7, ""}, {2, 3, ""}, {3, 2, ""}, {4, 1, ""}};
  // Two lines inserted before line 2: the markers from line 2 on move down.
  InsertTextAt(rec, 2, false, "new a");
  InsertTextAt(rec, 2, false, "new b");
  UpdateJumpMarkers(rec, marks, 1, 0, 2, 0);
  ASSERT_EQ(marks.size(), 4u);
  EXPECT_EQ(marks[0].Line, 1);
  EXPECT_EQ(marks[1].Line, 4);
  EXPECT_EQ(marks[1].Item, "  4: 3:cond line");
  // Three characters typed at column 2 of line 1: the marker after them moves right.
  UpdateJumpMarkers(rec, marks, 1, 2, 0, 3);
  EXPECT_EQ(marks[0].Column, 10);
  // Two lines removed after line 3 (lines 4 and 5): their markers go, the one below moves up.
  UpdateJumpMarkers(rec, marks, 3, 1, -2, 0);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[1].Line, 4);
  // A long text is cut with the ellipsis.
  EXPECT_EQ(JumpMarkerItem(1234, 5, std::string(60, 'x')), "1234: 5:" + std::string(21, 'x') + "\x85");
}

TEST_F(EditOpsTest, EditorDrivenRunsReadAndChangeTheChain) {
  std::mt19937 rng(5);
  const std::string win = GeneratedText(rng, "\r\n", 20000);
  Open(RecodeByTable(win, TabWinKoi));
  rec.CodePage = "KOI";
  auto run = BeginEditorRun(rec);
  ASSERT_TRUE(run);
  EXPECT_EQ(EditorRunText, run.get());
  // Lines in order, in Windows-1251, with and without their ends.
  std::string joined;
  for (int n = 1; n <= run->LineCount(); ++n) joined += run->Line(n, true);
  EXPECT_EQ(joined, win);
  EXPECT_EQ(run->Line(2, false) + "\r\n", run->Line(2, true));
  // A patch and a whole line, given in Windows-1251, are written in the file's code page.
  run->PatchLine(1, 1, 0, "\xC0\xC1");
  EXPECT_EQ(rec.Pieces.Read(0, 2), RecodeByTable("\xC0\xC1", TabWinKoi));
  run->ReplaceLine(3, "\xDF");
  EXPECT_EQ(rec.Pieces.LineText(3, false), RecodeByTable("\xDF", TabWinKoi) + "\r\n");
  run->ReplaceLine(3, "two\r\nlines\r\n");
  EXPECT_EQ(rec.Pieces.LineText(4, false), "lines\r\n");
  rec.Modified = false;
  run->MarkChanged();
  EXPECT_TRUE(rec.Modified);
  run.reset();
  EXPECT_EQ(EditorRunText, nullptr);
}

// Every line read with its end through the run interface gives the file's bytes exactly, whatever
// the file's last line looks like (the benchmark once reported 2 bytes more: its own two typed
// characters, not the reading).
TEST_F(EditOpsTest, EveryLineWithItsEndGivesTheFilesBytes) {
  for (const std::string bytes : {"ab\r\ncd", "ab\r\ncd\r\n", "ab\r\n\r\n", "\r\n", "", "ab\ncd\n", "ab\ncd", "a\rb\r\nc"}) {
    Open(bytes);
    auto run = BeginEditorRun(rec);
    ASSERT_TRUE(run);
    std::string joined;
    for (int n = 1; n <= run->LineCount(); ++n) joined += run->Line(n, true);
    EXPECT_EQ(joined, bytes) << run->LineCount() << " lines";
  }
}

// A plain stand-in for the foundation's line cutter: words joined by single blanks, a line as
// soon as they fill the width, no spreading; list markers "N." only. It shows which lines the
// justification takes, removes and inserts.
void PlainCut(const std::string& text, int width, int, int, int, int, int, std::string& carry, std::string& line) {
  std::vector<std::string> words;
  std::string all = carry + " " + text, w;
  for (char c : all + " ") {
    if (c == ' ') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  std::string joined;
  for (const auto& x : words) joined += (joined.empty() ? "" : " ") + x;
  line.clear();
  carry = joined;
  if (static_cast<int>(joined.size()) < width) return;
  size_t k = 0;
  for (; k < words.size() && static_cast<int>(line.size() + (line.empty() ? 0 : 1) + words[k].size()) <= width; ++k)
    line += (line.empty() ? "" : " ") + words[k];
  carry.clear();
  for (size_t i = k; i < words.size(); ++i) carry += (carry.empty() ? "" : " ") + words[i];
}

int DigitDotMarker(const std::string& text, int from, int& kind) {
  size_t i = static_cast<size_t>(from - 1);
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  kind = i > static_cast<size_t>(from - 1) && i < text.size() && text[i] == '.' ? 3 : 0;
  return kind ? static_cast<int>(i - static_cast<size_t>(from - 1)) + 1 : 0;
}

TEST_F(EditOpsTest, JustifyingTakesTheParagraphAndUndoPutsItBack) {
  const TJustifyServices linked = JustifyServices;
  JustifyServices = {DigitDotMarker, PlainCut, PlainCut, 3};
  const std::string original = "aaa bbb\r\nccc ddd eee\r\n\r\nfff ggg hhh iii\r\n\r\nlast\r\n";
  Open(original);
  rec.JustifyWidth = 10;
  std::int64_t lines = 0;
  std::string old;
  // Without a selection the paragraph ends at the first blank line; its last line stays short.
  ASSERT_TRUE(JustifyParagraph(rec, 1, lines, old));
  EXPECT_EQ(Text(), "aaa bbb\r\nccc ddd\r\neee\r\n\r\nfff ggg hhh iii\r\n\r\nlast\r\n");
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(old, "aaa bbb\r\nccc ddd eee\r\n");
  RecordLinesEdit(rec, old, 1, lines, true);
  ASSERT_TRUE(UndoEdit(rec));
  EXPECT_EQ(Text(), original);
  EXPECT_FALSE(rec.Modified);

  // With a selection it goes on over the blank line, which stays as a separator.
  rec.SelFirstLine = 1;
  rec.SelLastLine = 4;
  ASSERT_TRUE(JustifyParagraph(rec, 1, lines, old));
  EXPECT_EQ(Text(), "aaa bbb\r\nccc ddd\r\neee\r\n\r\nfff ggg\r\nhhh iii\r\n\r\nlast\r\n");

  // List mode: a line that begins an item of the template's kind starts a new item.
  Open("1. one two\r\nthree four five\r\n2. six seven eight nine\r\n");
  rec.JustifyWidth = 12;
  rec.JustifyMarkerLength = 3;
  ASSERT_TRUE(JustifyParagraph(rec, 1, lines, old));
  EXPECT_EQ(Text(), "1. one two\r\nthree four\r\nfive\r\n2. six seven\r\neight nine\r\n");
  EXPECT_EQ(rec.LineCount, 5);

  // Without the justification linked in, nothing happens.
  JustifyServices = {};
  EXPECT_FALSE(JustifyParagraph(rec, 1, lines, old));
  JustifyServices = linked;
}

// The foundation's cutters are linked in by default: every line but the paragraph's last is
// spread to the width, and the words come back in order.
TEST_F(EditOpsTest, TheFoundationsJustificationIsLinkedIn) {
  const std::string words = "один два три четыре пять шесть семь восемь девять десять";
  rec.MaxLineSizeOpt = 200;
  Open(words + "\r\n\r\nдальше\r\n");
  rec.JustifyWidth = 16;
  std::int64_t lines = 0;
  std::string old;
  ASSERT_TRUE(JustifyParagraph(rec, 1, lines, old));
  ASSERT_GT(lines, 2);
  std::vector<std::string> out;
  const std::string text = Text();
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(out.size(), static_cast<size_t>(lines + 2));
  std::string joined;
  for (std::int64_t n = 0; n < lines; ++n) {
    const std::string& line = out[static_cast<size_t>(n)];
    if (n + 1 < lines) {
      EXPECT_EQ(line.size(), 16u) << n << ": " << line;
    }
    std::string collapsed;
    for (char c : line) {
      if (c != ' ' || (!collapsed.empty() && collapsed.back() != ' ')) collapsed += c;
    }
    while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
    joined += (joined.empty() ? "" : " ") + collapsed;
  }
  EXPECT_EQ(joined, words);
  EXPECT_EQ(out.back(), "дальше");
}

}  // namespace
