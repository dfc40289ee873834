// The editor window's "Се&рвис" menu: character styles for a fragment (the selection or the
// word before the caret) and their removal, the insertion of every format-resource tag as an
// ordinary edit, the tag colouring flag, the help on the markup and the styling by a search
// context; and "Сохранить как формат-ресурс" in the File menu. The text work is in
// editor/StyleTags.h and editor/ContextStyles.h.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <filesystem>

#include "editor/EditOps.h"
#include "editor/FormContextFormat.h"
#include "editor/FormShowFile2.h"
#include "editor/FormShowFile2FileTexts.h"
#include "editor/StyleTags.h"
#include "editor/ViewText.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormQueryInfo.h"
#include "foundation/FormShowFile1.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/UiPort.h"

using namespace editorfiles;

namespace {

const char* const kForbidden = "В данном режиме операция запрещена!";
const char* const kNoFile = "Нет файла показа";
// The filter alternates a caption with its patterns, all parted by "|"; the patterns of one entry
// are parted by ";".
const char* const kPictureFilter =
    "Графические файлы (*.jpg,*.jpeg,*.gif,*.bmp,*.ico)|*.jpg;*.jpeg;*.gif;*.bmp;*.ico|Все файлы (*.*)|*.*";

// One entry of the style submenu: name becomes both the action's object name and its key in
// actions_, text is the caption. A doubled "&&" in a caption shows as one ampersand, since a
// single one would mark a mnemonic.
struct TStyleItem {
  const char* name;
  const char* text;
};
// The position in this table is the style's command number, counted from 1: the first row gives 1,
// the spacing row gives 7, and ApplyFragmentStyle tests for that 7. Moving or inserting a row
// therefore changes what the commands do, not just the look of the menu.
const TStyleItem kStyleItems[] = {{"hmStlCurs", "Курсив"},
                                  {"hmStlBold", "Полужирный"},
                                  {"hmStlUnder", "Подчеркнутый"},
                                  {"hmStlCursBold", "Курсив&&Полужирный"},
                                  {"hmStlCursUnder", "Курсив&&Подчеркнутый"},
                                  {"hmStlBoldUnder", "Полужирный&&Подчеркнутый"},
                                  {"hmStlSpacing", "Разрядка"}};

// One entry of the tag submenu. The number selects the branch in hmSelTegClick and ends the
// action's name, so 14 gives "hmTeg14"; a null text makes the entry a separator and its number
// goes unused.
struct TTagItem {
  int tag;
  const char* text;
};
// Rows stand in menu order, which is independent of the numbers: 22 follows 15 here. Rows may be
// moved freely as long as each keeps its own number.
const TTagItem kTagItems[] = {
    {1, "[p] - новый абзац"},
    {2, "[h] - заголовок"},
    {0, nullptr},
    {15, "[l](...) - начало списка"},
    {22, "<для 'liurl' из [l](...)> - ссылка на маркер списка ..."},
    {16, "[lh] - заголовок списка"},
    {17, "[li] - элемент списка"},
    {18, "[/l] - конец списка"},
    {0, nullptr},
    {3, "[t](...) - ссылка на таблицу ..."},
    {4, "[g](...) - ссылка на картинку ..."},
    {0, nullptr},
    {19, "[mr](...) - ссылка на закладку (якорь) ..."},
    {20, "[hm](...) - гиперссылка на внутренний URL-адрес ..."},
    {21, "[hp](...) - гиперссылка на внешний URL-адрес ..."},
    {0, nullptr},
    {5, "[f] - начало преформатирования"},
    {6, "[/f] - конец преформатирования"},
    {0, nullptr},
    {7, "[i] - начало курсива"},
    {8, "[/i] - конец курсива"},
    {9, "[b] - начало полужирного"},
    {10, "[/b] - конец полужирного"},
    {11, "[u] - начало подчеркивания"},
    {12, "[/u] - конец подчеркивания"},
    {0, nullptr},
    {13, "[ ] - поле пробелов"},
    {14, "[br] - перевод строки"},
};

// Status-bar text only; it enforces nothing about where a tag lands. Numbers 7 to 14 and 19 to 22
// take the default.
const char* TagHint(int tag) {
  switch (tag) {
    case 1: case 2: case 5: case 16: case 17: return "Вставка тега в позицию курсора в начале строки";
    case 3: case 4: case 6: case 15: case 18: return "Вставка тега в позицию курсора в начале отдельной строки";
    default: return "Вставка тега в позицию курсора";
  }
}

}  // namespace

// ---- The menu ----

void TFormShowFile2::CreateServiceMenu() {
  // The File menu with its items and the hmClrTeg action must exist before this runs, because both
  // are used below.
  ServiceMenu()->addSeparator();
  // The handler is a template parameter, so the same helper accepts a lambda carrying a number as
  // well as a pointer to a member function.
  const auto item = [this](QMenu* menu, const char* name, const char* text, auto handler) {
    QAction* a = menu->addAction(ToQt(text));
    a->setObjectName(QLatin1String(name));
    actions_[name] = a;
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  QMenu* styles = hmServiceMenu->addMenu(ToQt("Стилевое оформление фрагмента текста"));
  styles->setObjectName(QStringLiteral("hmStl"));
  int command = 1;
  for (const TStyleItem& s : kStyleItems) {
    // The lambda needs its own copy: command goes on changing after this action is made, and each
    // action must keep the number it had here.
    const int c = command++;
    item(styles, s.name, s.text, [this, c] { ApplyFragmentStyle(c); });
  }
  styles->addSeparator();
  hmStlNone = item(styles, "hmStlNone", "Снять стиль шрифта фрагмента", &TFormShowFile2::hmStlNoneClick);
  // There is nothing to remove yet. ApplyFragmentStyle and RunContextFormat enable the item once
  // something has been styled.
  hmStlNone->setEnabled(false);
  hmContFmt = item(hmServiceMenu, "hmContFmt", "Стилевое оформление по контексту ...", &TFormShowFile2::hmContFmtClick);
  QMenu* tags = hmServiceMenu->addMenu(ToQt("Вставить тег в формат-ресурс"));
  tags->setObjectName(QStringLiteral("hmFtg"));
  for (const TTagItem& t : kTagItems) {
    if (!t.text) {
      tags->addSeparator();
      continue;
    }
    const int tag = t.tag;
    const std::string name = "hmTeg" + std::to_string(tag);
    QAction* a = item(tags, name.c_str(), t.text, [this, tag] { hmSelTegClick(tag); });
    a->setStatusTip(ToQt(TagHint(tag)));
  }
  hmServiceMenu->addSeparator();
  // The tag colouring flag stays where the views' other flags are; the menu shows it too.
  hmServiceMenu->addAction(hmClrTeg);
  item(hmServiceMenu, "hmHelp", "Справка: Что такое формат-ресурс?", &TFormShowFile2::hmHelpClick);

  // "Сохранить как формат-ресурс" follows the other ways of saving in the File menu.
  QAction* fmt = new QAction(ToQt("Сохранить как формат-ресурс ..."), this);
  fmt->setObjectName(QStringLiteral("hmSaveAsFmt"));
  fmt->setShortcut(QKeySequence(Qt::ALT | Qt::Key_T));
  actions_["hmSaveAsFmt"] = fmt;
  connect(fmt, &QAction::triggered, this, &TFormShowFile2::hmSaveAsFmtClick);
  const QList<QAction*> fileItems = hmFileMenu->actions();
  const int after = fileItems.indexOf(Action("hmSaveAsDos"));
  // A null position makes insertAction append, which covers both a missing hmSaveAsDos (index -1)
  // and one that stands last. With index 4 among 6 items the new action goes before item 5.
  hmFileMenu->insertAction(after >= 0 && after + 1 < fileItems.size() ? fileItems[after + 1] : nullptr, fmt);
  // The action is attached to the window too, so its shortcut does not depend on the menu alone.
  addAction(fmt);
}

// ---- Helpers ----

bool TFormShowFile2::RefuseOutsideTextViews(const char* message) {
  // A CaretY of -1 means there is no caret; view modes 0 and 1 are the text views. The result is
  // true when the operation was refused, so callers return at once on true.
  if (StrucRec.CaretY != -1 && StrucRec.ViewMode <= 1) return false;
  Warn(message);
  return true;
}

// Turns a text position, counted from 1, into the caret's pixel position. A position outside the
// rows on view, or another view mode, leaves the caret where it was; the view is not scrolled.
// Callers redraw afterwards through RefreshAfterStyling.
void TFormShowFile2::PlaceCaret(std::int64_t line, TPos column) {
  TStrucRec& rec = StrucRec;
  const int cw = std::max(rec.CharWidth, 1);
  if (rec.ViewMode == 0) {
    if (line < rec.TopLine || line >= rec.TopLine + rec.ViewRows) return;
    rec.CaretY = static_cast<int>(line - rec.TopLine) * rec.RowHeight;
    // Column 1 sits at the shift itself: with cells 8 wide, column 5 gives 32 plus ViewShiftX.
    rec.CaretX = static_cast<int>((column - 1) * cw) + rec.ViewShiftX;
  } else if (rec.ViewMode == 1) {
    // In this mode a line may take several screen rows, so the line and column are first mapped to
    // a row and a column within it, and visibility is judged by rows instead of lines.
    TPos rowColumn = 1;
    std::int64_t row = 1;
    if (!LineColumnToRow(rec, line, rowColumn, row, column) || row < rec.TopRow || row >= rec.TopRow + rec.ViewRows)
      return;
    rec.CaretY = static_cast<int>(row - rec.TopRow) * rec.RowHeight;
    rec.CaretX = static_cast<int>((rowColumn - 1) * cw) + rec.ViewShiftX;
  }
}

void TFormShowFile2::RefreshAfterStyling() {
  // Inserted or removed text can move the place where the top line begins, so the remembered start
  // is dropped before the view is drawn.
  topStart_ = NoPos;
  DrawView();
  ShowEditStatus();
  PaintSelection(false);
}

// ---- Styles ----

void TFormShowFile2::ApplyFragmentStyle(int command) {
  TStrucRec& rec = StrucRec;
  std::int64_t caretLine = 0;
  TPos caretCol = 0;
  TStyledRange range;
  // From here ok gathers the conditions, so that a missing caret, a wrong view and a missing
  // fragment all end in the one warning below.
  bool ok = rec.CaretY != -1 && rec.ViewMode <= 1;
  // A selection takes precedence; the word before the caret is looked for only when the selection
  // gives no fragment.
  if (ok && !SelectionFragment(rec, range)) {
    ok = CaretLineColumn(rec, caretLine, caretCol) &&
         WordBeforeCaret(GetLineTextChain(rec, caretLine, true), caretCol, range.FirstCol, range.LastCol);
    // WordBeforeCaret yields columns only, so both line numbers are filled in from the caret. If
    // the search failed, the range is not used, as ok is false.
    range.FirstLine = range.LastLine = caretLine;
  }
  TPos newLast = 0;
  if (!ok || !StyleFragment(rec, range, command, &newLast)) {
    Warn("Нет фрагмента стилевого оформления");
    return;
  }
  // Only command 7 repositions the caret, using the last column that StyleFragment reports for the
  // styled text: a newLast of 14 puts the caret at column 15.
  if (command == 7) PlaceCaret(range.LastLine, newLast + 1);
  hmStlNone->setEnabled(true);
  ResetSelection(rec);
  RefreshAfterStyling();
}

// With no selection (SelFirstLine is 0) the last styled range is made the selection again, so that
// ApplyFragmentStyle finds it as it would one made by the user. This lets a style be taken off
// right after it was applied, although applying it reset the selection.
void TFormShowFile2::hmStlNoneClick() {
  TStrucRec& rec = StrucRec;
  if (rec.SelFirstLine == 0 && !LastStyledRange.Empty()) {
    const TStyledRange r = RestoreStyledRange();
    rec.SelFirstLine = r.FirstLine;
    rec.SelLastLine = r.LastLine;
    rec.SelFirstCol = r.FirstCol;
    rec.SelLastCol = r.LastCol;
  }
  // Command 0 is the removal, outside the 1 to 7 of the menu table.
  ApplyFragmentStyle(0);
  // Forgotten only after use; the next call without a selection then works on the word before the
  // caret.
  ClearStyledRange();
}

// ---- Tags ----

void TFormShowFile2::hmSelTegClick(int item) {
  // These six need a file, an address or a bookmark name first and make their own checks. The
  // other numbers have a fixed text and go on below.
  switch (item) {
    case 3: InsertTableTag(); return;
    case 4: InsertImageTag(); return;
    case 19: InsertBookmarkTag(false); return;
    case 20: InsertBookmarkTag(true); return;
    case 21: InsertExternalLinkTag(); return;
    case 22: InsertListMarkerImage(); return;
    default: break;
  }
  if (RefuseOutsideTextViews(kNoFile)) return;
  std::int64_t line = 0;
  TPos column = 0;
  const std::string tag = FixedTagText(item);
  // An empty text means the number has no fixed tag; nothing is inserted then, and no message is
  // given.
  if (tag.empty() || !CaretLineColumn(StrucRec, line, column)) return;
  if (!InsertTagText(StrucRec, line, column, tag)) return;
  // The caret goes behind the tag: a tag of 4 characters inserted at column 5 leaves it at column
  // 9.
  PlaceCaret(line, column + static_cast<TPos>(tag.size()));
  RefreshAfterStyling();
}

namespace {

// The file of a table or picture tag, chosen in a text view.
bool ChooseFileForTag(const TStrucRec& rec, const char* caption, const char* filter, std::string& file) {
  // Modes 2, 6 and 7 are told that the operation is forbidden; a missing caret and the remaining
  // modes above 1 get the "no file" message instead.
  if (rec.ViewMode == 2 || rec.ViewMode == 6 || rec.ViewMode == 7) {
    Warn(kForbidden);
    return false;
  }
  if (rec.CaretY == -1 || rec.ViewMode > 1) {
    Warn(kNoFile);
    return false;
  }
  // The argument works both ways: it hands the dialog the shown file's folder and comes back with
  // the chosen file. A cancelled dialog or an empty name gives false.
  file = FolderOf(rec.FileName);
  return Ui().ChooseOpenFile(Tr(caption), Tr(filter), file) && !file.empty();
}

// The tag of a chosen table or picture file inserted at the start of the caret's line.
bool FileTagAtLineStart(TStrucRec& rec, bool picture, std::int64_t& line) {
  std::string file;
  // Needed for the call only: the tag goes to column 1 whatever column the caret is in.
  TPos column = 0;
  if (!(picture ? ChooseFileForTag(rec, "Выбор графического файла", kPictureFilter, file)
                : ChooseFileForTag(rec, "Выбор табличного файла", "Табличные файлы (*.tbl)|*.tbl|Все файлы (*.*)|*.*",
                                   file)) ||
      !CaretLineColumn(rec, line, column))
    return false;
  rec.SelKind = 0;
  return InsertTagText(rec, line, 1, picture ? ImageTagText(file) : TableTagText(file));
}

}  // namespace

// Common ending of the table, picture, link and bookmark insertions. It also empties panel 4,
// where ShowLongHint puts long hints.
void TFormShowFile2::AfterTagInserted(std::int64_t line, TPos column) {
  PlaceCaret(line, column);
  SetPanelText(4, "");
  RefreshAfterStyling();
}

void TFormShowFile2::InsertTableTag() {
  std::int64_t line = 0;
  // Column 1 leaves the caret in front of the new tag, unlike the link and bookmark tags, which
  // put it behind.
  if (FileTagAtLineStart(StrucRec, false, line)) AfterTagInserted(line, 1);
}

void TFormShowFile2::InsertImageTag() {
  std::int64_t line = 0;
  if (FileTagAtLineStart(StrucRec, true, line)) AfterTagInserted(line, 1);
}

// Inserts the bare file name at the caret. As the name carries no folder, the picture is first
// copied beside the shown file unless it already lies there. The copy comes before the edit, so a
// refused or failed copy leaves the text unchanged.
void TFormShowFile2::InsertListMarkerImage() {
  TStrucRec& rec = StrucRec;
  SetPanelText(4, "");
  std::string file;
  if (!ChooseFileForTag(rec, "Выбор графического файла", kPictureFilter, file)) return;
  // The name keeps its letter case: the exports and web servers tell names apart by it.
  const std::string name = NameOf(file);
  const std::string folder = FolderOf(rec.FileName);
  if (!folder.empty() && FolderOf(file) != folder) {
    const std::string target = folder + name;
    std::string mine, theirs;
    const bool exists = FileExists(target);
    // An identical file already in place needs neither question nor copy. If either file cannot be
    // read, they count as different and the user is asked.
    const bool same = exists && ReadWholeFile(file, mine) && ReadWholeFile(target, theirs) && mine == theirs;
    if (exists && !same &&
        Ui().Ask(Tr("Файл ") + ShortenPath(target, 50) + kCrLf + Tr("уже существует.") + " " + Tr("Заменить его?"), "",
                 BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes)
      return;
    if (!same) {
      std::error_code ec;
      if (!CopyFileSafely(ToFsPath(file), ToFsPath(target), ec)) {
        ReportFileNotWritten(target, ec.value());
        return;
      }
      Inform(Tr("Файл-маркер скопирован в каталог формат-ресурса"));
    }
  }
  std::int64_t line = 0;
  TPos column = 0;
  if (!CaretLineColumn(rec, line, column) || !InsertTagText(rec, line, column, name)) return;
  rec.SelKind = 1;
  PlaceCaret(line, column + static_cast<TPos>(name.size()));
  RefreshAfterStyling();
  // AfterTagInserted is not used on this path because it would clear the panel that has to show
  // this reminder.
  SetPanelText(4, Tr("Для продолжения работы сохраните формат-ресурс"));
}

namespace {

// The selected text, as a copy of it gives it (at most PasteLimit characters).
std::string SelectedText(TStrucRec& rec) {
  std::string text;
  if (!CopyRangeText(rec, rec.SelFirstLine, rec.SelFirstCol, rec.SelLastLine, rec.SelLastCol, rec.SelKind == 2,
                     false, text))
    return {};
  // The cut counts bytes of the copied text, not lines, so it may fall in the middle of a line.
  if (static_cast<int>(text.size()) > rec.PasteLimit) text.resize(static_cast<size_t>(rec.PasteLimit));
  return text;
}

// The selection replaced by the tag (or, without one, the tag inserted at the caret), as two
// ordinary edits with undo. The caret ends behind the tag.
bool ReplaceSelectionByTag(TStrucRec& rec, const std::string& tag, std::int64_t& line, TPos& column) {
  if (rec.SelFirstLine != 0) {
    // The start is saved first because ResetSelection below clears the selection; it is where the
    // tag goes.
    line = rec.SelFirstLine;
    // A first column below 1 is raised to 1, the lowest column used for inserting.
    column = std::max<TPos>(rec.SelFirstCol, 1);
    // The text has to be copied before the deletion, for the undo record made after it.
    const std::string removed = SelectedText(rec);
    DeleteTextRange(rec, rec.SelFirstLine, rec.SelFirstCol, rec.SelLastLine, rec.SelLastCol);
    RecordSelectionEdit(rec, removed, true);
    ResetSelection(rec);
  } else if (!CaretLineColumn(rec, line, column)) {
    return false;
  }
  // On return line and column name the start of the tag; the callers add the tag's length to place
  // the caret behind it.
  return InsertTagText(rec, line, column, tag);
}

}  // namespace

void TFormShowFile2::InsertExternalLinkTag() {
  TStrucRec& rec = StrucRec;
  // Tested ahead of the view mode, so an editor without a file gets the "no file" message and not
  // the "forbidden" one.
  if (rec.FileName.empty() || rec.CaretY == -1) {
    Warn(kNoFile);
    return;
  }
  if (RefuseOutsideTextViews(kForbidden)) return;
  std::string text = rec.SelFirstLine != 0 ? SelectedText(rec) : std::string();
  // Drops a line break only if it ends the text and is the only one, as when one whole line is
  // selected: in "abc" plus CR LF the break is found at 3, which is 5 - 2. Text of several lines
  // is kept as it is.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, kCrLf) == 0 && text.find(kCrLf) == text.size() - 2)
    text.resize(text.size() - 2);
  std::string tag;
  // A selection that is itself an address goes straight into the tag. Otherwise the address is
  // asked for and the selected text is handed on with it.
  if (IsLinkAddress(text)) {
    tag = "[hp](" + text + ")";
  } else {
    const std::string address =
        QueryInput(Tr("Задайте URL-адрес гиперссылки"), "", "", false, 1, true, true, false, true);
    // This string is the input's cancel answer. The selection is replaced only further down, so
    // cancelling leaves the text as it was.
    if (address == "<break>") return;
    tag = ExternalLinkTagText(address, text);
  }
  std::int64_t line = 0;
  TPos column = 0;
  if (!ReplaceSelectionByTag(rec, tag, line, column)) return;
  AfterTagInserted(line, column + static_cast<TPos>(tag.size()));
}

// With link set, the user picks a bookmark name for a reference; without it, a name for a new
// bookmark is asked for, with a proposal made from the selected text. Both forms need a selection.
void TFormShowFile2::InsertBookmarkTag(bool link) {
  TStrucRec& rec = StrucRec;
  if (rec.FileName.empty() || rec.CaretY == -1) {
    Warn(kNoFile);
    return;
  }
  if (rec.SelFirstLine == 0) {
    Warn("Нет выделенного текста");
    return;
  }
  if (RefuseOutsideTextViews(kForbidden)) return;
  std::string text = SelectedText(rec);
  text = text.substr(0, text.find(kCrLf));
  std::string name;
  // A blank name, or one of spaces only, brings the question back; the loop ends with a usable
  // name or with the cancel answer.
  do {
    name = link ? QueryInput(Tr("Выберите имя закладки"), "", "", false, 2, false, true, true, true)
                : QueryInput(Tr("Задайте имя закладки"), ProposedBookmarkName(text), "", false, 3, false, true, true,
                             true);
    if (name == "<break>") return;
  } while (Trim(name).empty());
  const std::string tag = BookmarkTagText(link, Trim(name), text);
  std::int64_t line = 0;
  TPos column = 0;
  if (!ReplaceSelectionByTag(rec, tag, line, column)) return;
  AfterTagInserted(line, column + static_cast<TPos>(tag.size()));
}

void TFormShowFile2::hmHelpClick() {
  // Interface language "EN" has its own help file; every other language gets the second one.
  const std::string help = ProgramFile(InterfaceLang == "EN" ? "_frmreshlp_in.txt" : "_frmreshlp.txt");
  if (!FileExists(help)) {
    Warn(Tr("Нет файла справки") + ": " + help);
    return;
  }
  ShowTextFile(help, Tr("Справка: Понятие формат-ресурса"), true);
}

// ---- Saving and opening format resources ----

void TFormShowFile2::hmSaveAsFmtClick() {
  TStrucRec& rec = StrucRec;
  // Mode 2 is accepted here, though the tag insertions refuse it.
  if (rec.FileName.empty() || rec.ViewMode > 2) {
    Warn(kNoFile);
    return;
  }
  std::string chosen = rec.FileName;
  // With ByCaller the question about replacing an existing file is left to MayReplace below.
  if (!Ui().ChooseSaveFile(Tr("Выбор файла для записи"), Tr(kAllFiles), chosen, {}, ReplaceAsk::ByCaller) ||
      chosen.empty())
    return;
  // The canonical form is needed for the comparison with rec.FileName below, so that another
  // spelling of the same path is not taken for a different file.
  chosen = CanonicalFilePath(chosen);
  if (!MayReplace(chosen)) return;
  if (!WriteFormatResource(rec, chosen)) return;
  // The file has been written and is about to be loaded again, so the styles flag is cleared
  // before either way of reopening.
  rec.HasStyles = false;
  if (chosen != rec.FileName) {
    rec.FileName = chosen;
    rec.OpenRequest = 210;
    aOpenExecute();
  } else {
    // The text has just been written to this very file, so no unsaved change is left when it is
    // reopened.
    rec.Modified = false;
    ReopenActiveFile();
  }
  // The request number served this one opening; it is put back to -1 so that a later opening does
  // not inherit it.
  rec.OpenRequest = -1;
  rec.TopLine = rec.TopRow = 1;
  RefreshAfterStyling();
}

bool TFormShowFile2::OpenFormatResource(const std::string& fileName) {
  TStrucRec& rec = StrucRec;
  rec.FileName = fileName;
  rec.OpenRequest = 210;
  // Success of the open command is not enough: the editor must also hold the requested file, so
  // the names are compared in canonical form.
  const bool ok = aOpenExecute() && CanonicalFilePath(fileName) == rec.FileName;
  rec.OpenRequest = -1;
  if (!ok) return false;
  // The tags can be converted only once the file is loaded, and the redraw has to follow the
  // conversion to show the styles.
  ConvertTagsToStyles(rec);
  RefreshAfterStyling();
  return true;
}

// ---- Styling by context ----

void TFormShowFile2::hmContFmtClick() {
  if (RefuseOutsideTextViews(kNoFile)) return;
  TFormContextFormat* form = GetFormContextFormat();
  const int result = form->exec();
  if (result != mrOk) {
    delete form;
    return;
  }
  const TContextStyleRequest request = form->Request();
  // The chosen style is kept in the menu action's data, where it outlasts this call.
  hmContFmt->setData(request.Style);
  RunContextFormat(request);
}

void TFormShowFile2::RunContextFormat(TContextStyleRequest request) {
  // Checked again because this method takes a ready request and can be called without the dialog
  // above.
  if (RefuseOutsideTextViews(kNoFile)) return;
  TContextStyleResult result;
  // The search has brought each occurrence into view, selected, before the question.
  StyleByContext(StrucRec, request, result, [this](const TStyledRange&) { RefreshAfterStyling(); });
  // Zero replacements leave the item as it was, so an earlier styling can still be removed.
  if (result.Styled > 0) hmStlNone->setEnabled(true);
  RefreshAfterStyling();
}
