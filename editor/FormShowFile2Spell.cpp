// The editor's spelling commands and its thesaurus: the visual check that walks the words of
// the selection (or takes the word before the caret) and opens the suggestion list beside each
// misspelt word, the check of the whole file into a protocol that is then shown, the language
// items "Ru" and "En", and the synonym window opened with the selected word. The words are
// checked by the spelling service (Hunspell); a replacement reaches the text as the other
// tools' texts do, through Del, the clipboard and Shift+Ins.
#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <cerrno>

#include "editor/EditKeys.h"
#include "editor/FormShowFile2.h"
#include "editor/FormThesaurus.h"
#include "editor/OpenFiles.h"
#include "editor/SpellService.h"
#include "context/BlockServices.h"
#include "foundation/FileIO.h"
#include "foundation/InputHelpers.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

std::string SpellPrefix;

namespace {

const char* const kCrLf = "\r\n";

// One line of the visual check: its number in the text, the column of its first checked
// character, and its checked part in Windows-1251.
struct TSpellLine {
  std::int64_t Line = 0;
  TPos FirstColumn = 1;
  std::string Text;
};

// The state of the visual check, one per program as the editor has one check at a time.
bool SpellSelectionMode = false;
std::vector<TSpellLine> SpellLines;
size_t SpellLineIndex = 0;
TLineWords SpellWords;      // the words of the line in work, their columns in that line's text
size_t SpellWordIndex = 0;  // how many of them were taken
std::string SpellReplacement;
// The speller of the running check (kept by the spelling service).
TSpeller* SpellSpeller = nullptr;
const TKeptStartState kKeptForTests(SpellPrefix, SpellSelectionMode, SpellLines, SpellLineIndex, SpellWords,
                                    SpellWordIndex, SpellReplacement, SpellSpeller);

std::string Tr(const char* text) { return TranslateStr(text); }

// "Орфография (Ru): " or "Орфография (En): ".
std::string PrefixOf(int languageId) { return Tr("Орфография") + (languageId == 1049 ? " (Ru): " : " (En): "); }

// The column in the text of the word k of the line in work.
TPos WordColumn(size_t k) {
  return SpellLines[SpellLineIndex].FirstColumn + SpellWords.Columns[k] - 1;
}

// Connects the speller of the chosen language ("connected" is its dictionary found and open):
// false after the message when its dictionary is not there (the session is then not open).
bool ConnectWordSpeller() {
  SpellSpeller = WordSpellerAvailable(SpellLanguageId) ? SpellerFor(SpellLanguageId) : nullptr;
  SpellInProgress = SpellSpeller != nullptr;
  if (!SpellSpeller)
    ShowMsg(Tr("Не найден словарь проверки орфографии") + kCrLf + SpellDictionaryName(SpellLanguageId), 4);
  return SpellInProgress;
}

void DisconnectWordSpeller() {
  SpellInProgress = false;
  SpellSpeller = nullptr;
  SpellLines.clear();
  SpellWords = {};
}

// The selected part of a line: the columns of the selection on it (1 .. to the end for whole
// lines and inner lines of a stream), in the file's own bytes.
TSpellLine SelectedPart(const TStrucRec& rec, std::int64_t line) {
  const std::string text = GetLineTextChain(rec, line, true);
  TPos first = 1, last = static_cast<TPos>(text.size());
  if (rec.SelKind == 2) {
    first = rec.SelFirstCol;
    if (rec.SelLastCol >= 0) last = rec.SelLastCol;
  } else if (rec.SelKind == 1) {
    if (line == rec.SelFirstLine) first = rec.SelFirstCol;
    if (line == rec.SelLastLine && rec.SelLastCol >= 0) last = rec.SelLastCol;
  }
  first = std::max<TPos>(first, 1);
  last = std::min<TPos>(last, static_cast<TPos>(text.size()));
  TSpellLine part;
  part.Line = line;
  part.FirstColumn = first;
  if (last >= first) part.Text = text.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
  return part;
}

}  // namespace

void TFormShowFile2::CreateSpellCommands() {
  QMenu* menu = ServiceMenu();
  menu->addSeparator();
  QAction* visual = Action("aOrf");
  visual->setText(ToQt("Проверить орфографию визуально"));
  visual->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F7));
  menu->addAction(visual);
  connect(visual, &QAction::triggered, this, &TFormShowFile2::aOrfExecute);
  // The action aOrfPr; its menu item hmOrfogProt (the viewer mode takes it away by that name).
  QAction* protocol = menu->addAction(ToQt("Проверить орфографию (протокольно)"));
  protocol->setObjectName(QStringLiteral("aOrfPr"));
  actions_["aOrfPr"] = actions_["hmOrfogProt"] = protocol;
  protocol->setShortcut(QKeySequence(Qt::Key_F7));
  connect(protocol, &QAction::triggered, this, &TFormShowFile2::aOrfPrExecute);
  QMenu* language = menu->addMenu(ToQt("Язык проверки орфографии"));
  language->setObjectName(QStringLiteral("hmOrfogLang"));
  auto* languages = new QActionGroup(this);
  hmRuOrf = language->addAction(QStringLiteral("Ru"));
  hmRuOrf->setObjectName(QStringLiteral("hmRuOrf"));
  hmEnOrf = language->addAction(QStringLiteral("En"));
  hmEnOrf->setObjectName(QStringLiteral("hmEnOrf"));
  for (QAction* item : {hmRuOrf, hmEnOrf}) {
    item->setCheckable(true);
    languages->addAction(item);
  }
  hmRuOrf->setChecked(SpellLanguageId != 1033);
  hmEnOrf->setChecked(SpellLanguageId == 1033);
  connect(hmRuOrf, &QAction::triggered, this, &TFormShowFile2::hmRuOrfClick);
  connect(hmEnOrf, &QAction::triggered, this, &TFormShowFile2::hmEnOrfClick);
  // The language items show the language the settings or a block function chose last.
  connect(menu, &QMenu::aboutToShow, this, [this] { (SpellLanguageId == 1033 ? hmEnOrf : hmRuOrf)->setChecked(true); });
  QAction* thesaurus = menu->addAction(ToQt("Поиск синонимов и антонимов слов"));
  thesaurus->setObjectName(QStringLiteral("hmThesaurus"));
  thesaurus->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
  connect(thesaurus, &QAction::triggered, this, &TFormShowFile2::hmThesaurusClick);

  // The list takes its own keys: Enter chooses as a double click does.
  lsbSugg->setFlow(QListView::TopToBottom);
  lsbSugg->setWrapping(true);
  lsbSugg->setFrameShape(QFrame::NoFrame);
  lsbSugg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lsbSugg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(lsbSugg, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { lsbSuggDblClick(lsbSugg->row(item)); });
}

int TFormShowFile2::SuggestListKey(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      lsbSuggDblClick(lsbSugg->currentRow());
      return 1;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      return 0;
    default:
      return -1;
  }
}

void TFormShowFile2::hmRuOrfClick() {
  SpellLanguageId = 1049;
  hmRuOrf->setChecked(true);
}

void TFormShowFile2::hmEnOrfClick() {
  SpellLanguageId = 1033;
  hmEnOrf->setChecked(true);
}

// ---- The visual check ----

void TFormShowFile2::aOrfExecute() {
  TStrucRec& rec = StrucRec;
  if (hmRuOrf) (SpellLanguageId == 1033 ? hmEnOrf : hmRuOrf)->setChecked(true);
  SpellPrefix = PrefixOf(SpellLanguageId);
  // The caret's place, and where its screen row begins: the line start in TEX, the start of
  // the wrapped row in WTX (a caret at a row's start has no word before it on that row).
  std::int64_t caretLine = 0;
  TPos caretColumn = 0, rowFirstColumn = 1;
  const bool caretPlaced =
      rec.CaretY != -1 && rec.ViewMode <= 1 && CaretTextPlace(rec, caretLine, caretColumn, rowFirstColumn);
  if (rec.FileName.empty() || rec.CaretY == -1 || rec.ViewMode > 1 ||
      (rec.SelFirstLine == 0 && (!caretPlaced || caretColumn <= rowFirstColumn))) {
    SetPanelText(4, "");
    ShowMsg(SpellPrefix + Tr("не выделен текст проверки"), 1);
    return;
  }
  if (!SpellInProgress && !ConnectWordSpeller()) return;
  SpellCheckActive = true;
  SpellCheckEnded = false;
  EscPressed = false;
  SpellLines.clear();
  SpellLineIndex = SpellWordIndex = 0;
  SpellWords = {};
  SpellReplacement.clear();
  lsbSugg->hide();

  if (rec.SelFirstLine != 0) {
    SpellSelectionMode = true;
    if (rec.ViewMode == 0 && rec.SelKind == 2 && rec.SelFirstLine != rec.SelLastLine) {
      EndSpellCheck(SpellPrefix + Tr("выделение столбцов недопустимо!"));
      return;
    }
    // The selected lines, without those whose part is blank.
    for (std::int64_t n = rec.SelFirstLine; n <= rec.SelLastLine; ++n) {
      TSpellLine part = SelectedPart(rec, n);
      part.Text = DecodeForLanguageTools(rec, part.Text);
      if (!Trim(part.Text).empty()) SpellLines.push_back(std::move(part));
    }
    if (SpellLines.empty()) {
      EndSpellCheck(SpellPrefix + Tr("нет контрольного текста!"));
      return;
    }
    ResetSelection(rec);
  } else {
    // The word before the caret: the text of the caret's screen row up to the caret (in WTX
    // from the row's start, so a word the row boundary cuts is taken from this row only),
    // trailing blanks cut.
    SpellSelectionMode = false;
    TSpellLine part;
    part.Line = caretLine;
    part.FirstColumn = rowFirstColumn;
    const std::string text = GetLineTextChain(rec, caretLine, true);
    const size_t from = std::min<size_t>(text.size(), static_cast<size_t>(rowFirstColumn - 1));
    const size_t to = std::min<size_t>(text.size(), static_cast<size_t>(caretColumn - 1));
    part.Text = DecodeForLanguageTools(rec, TrimRight(text.substr(from, to - from)));
    SpellLines.push_back(std::move(part));
  }
  SpellWords = SplitLineWords(SpellLines[0].Text, SpellSelectionMode);
  DrawView();
  SpellCheckVisual();
}

void TFormShowFile2::EndSpellSession() {
  lsbSugg->hide();
  DisconnectWordSpeller();
}

void TFormShowFile2::EndSpellCheck(const std::string& status) {
  SetPanelText(4, status);
  EndSpellSession();
  SpellCheckActive = false;
  SpellCheckEnded = true;
  DrawView();
}

void TFormShowFile2::ShowTextPlace(std::int64_t line, TPos column) {
  TStrucRec& rec = StrucRec;
  const int cw = std::max(rec.CharWidth, 1);
  if (rec.ViewMode == 0) {
    if (line < rec.TopLine || line >= rec.TopLine + rec.ViewRows) rec.TopLine = std::max<std::int64_t>(1, line);
    const TPos x = (column - 1) * cw + rec.ViewShiftX;
    if (x < 0 || x > PanelWidth() - 16) ShiftViewToCell(rec, column - 1, PanelWidth());
  } else {
    TPos rowColumn = 1;
    std::int64_t row = 1;
    if (LineColumnToRow(rec, line, rowColumn, row, column) && (row < rec.TopRow || row >= rec.TopRow + rec.ViewRows))
      rec.TopRow = row;
  }
  DrawView();
  PlaceCaret(line, column);
  SetVerticalBarPosition();
  {
    const QSignalBlocker quiet(sbHor);
    sbHor->setValue(-rec.ViewShiftX / cw + 1);
  }
  pbInfo->update();
}

void TFormShowFile2::SpellCheckVisual() {
  const std::string checking = SpellPrefix + Tr("идет проверка ...");
  while (true) {
    if (SpellWordIndex >= SpellWords.Words.size()) {
      // The line is done: after its last word and trailing delimiters comes the next line.
      if (!SpellWords.Words.empty()) {
        const size_t last = SpellWords.Words.size() - 1;
        ShowTextPlace(SpellLines[SpellLineIndex].Line,
                      WordColumn(last) + static_cast<TPos>(SpellWords.Words[last].size()) + SpellWords.TrailCount);
      }
      if (SpellLineIndex + 1 >= SpellLines.size()) {
        // A single word checked keeps its "OK!".
        const bool single = SpellLines.size() == 1 && SpellWords.Words.size() == 1;
        const std::string ok = SpellPrefix + "OK!";
        EndSpellCheck(single && PanelText(4) == ok ? ok : SpellPrefix + Tr("проверка закончена!"));
        ShowEditStatus();
        return;
      }
      ++SpellLineIndex;
      SpellWords = SplitLineWords(SpellLines[SpellLineIndex].Text, SpellSelectionMode);
      SpellWordIndex = 0;
      continue;
    }
    if (Ui().EscPressed() || EscPressed) {
      EndSpellCheck(SpellPrefix + Tr("Процесс проверки орфографии прерван по Esc"));
      return;
    }
    if (PanelText(4) != checking) SetPanelText(4, checking);
    const size_t k = SpellWordIndex++;
    const std::string& word = SpellWords.Words[k];
    const std::int64_t line = SpellLines[SpellLineIndex].Line;
    ShowTextPlace(line, WordColumn(k) + static_cast<TPos>(word.size()));
    ShowEditStatus();
    if (!IsSpellCandidate(word, SpellLanguageId)) continue;
    if (!SpellSpeller) {
      EndSpellCheck(SpellPrefix + Tr("Не найден словарь проверки орфографии"));
      return;
    }
    if (SpellSpeller->Check(word)) {
      SetPanelText(4, SpellPrefix + "OK!");
      continue;
    }
    const std::vector<std::string> suggestions = SpellSpeller->Suggest(word);
    ShowSuggestList(suggestions);
    if (suggestions.empty()) {
      SetPanelText(4, SpellPrefix + "ERROR (" + Tr("пустой список замены") + ")");
      SpellReplacement.clear();
    } else {
      SetPanelText(4, SpellPrefix + "ERROR");
    }
    return;  // the list waits for the user's choice
  }
}

void TFormShowFile2::ShowSuggestList(const std::vector<std::string>& suggestions) {
  TStrucRec& rec = StrucRec;
  std::vector<std::string> items = suggestions;
  items.push_back(Tr(">задать..."));
  items.push_back(Tr(">отменить"));
  lsbSugg->clear();
  size_t itemWidth = 11;
  for (const std::string& item : items) {
    lsbSugg->addItem(ToQt(item));
    itemWidth = std::max(itemWidth, item.size());
  }
  // Under the caret, in as many columns as the rows below it need.
  const int count = static_cast<int>(items.size());
  const int cw = std::max(rec.CharWidth, 1), rh = std::max(rec.RowHeight, 1);
  const int caretRow = rec.CaretY / rh;
  const int rowsFree = rec.ViewRows - caretRow - 1;
  int columns = count, rows = 1;
  if (rowsFree > 0) {
    columns = count / rowsFree + 1;
    rows = count / columns + 1;
  }
  const int cellWidth = static_cast<int>(itemWidth) * (cw + 1);
  lsbSugg->setGridSize(QSize(cellWidth, rh + 1));
  const int width = cellWidth * columns + 4, height = (rh + 1) * rows + 4;
  // A list that would pass the right edge scrolls the view to the right by whole characters.
  const int limit = PanelWidth() - 16;
  if (rec.CaretX + width > limit && rec.ViewMode == 0) {
    const int shift = ((rec.CaretX + width - limit) / cw + 1) * cw;
    rec.ViewShiftX -= shift;
    rec.CaretX -= shift;
    DrawView();
    const QSignalBlocker quiet(sbHor);
    sbHor->setValue(-rec.ViewShiftX / cw + 1);
  }
  lsbSugg->setGeometry(std::max(rec.CaretX, 0), rec.CaretY + 14, width, height);
  lsbSugg->setCurrentRow(0);
  lsbSugg->show();
  lsbSugg->raise();
  lsbSugg->setFocus();
}

void TFormShowFile2::SyncSuggestList() {
  TStrucRec& rec = StrucRec;
  if (SpellWordIndex == 0 || SpellLineIndex >= SpellLines.size()) return;
  const size_t k = SpellWordIndex - 1;
  const std::int64_t line = SpellLines[SpellLineIndex].Line;
  const TPos column = WordColumn(k) + static_cast<TPos>(SpellWords.Words[k].size());
  const int cw = std::max(rec.CharWidth, 1), rh = std::max(rec.RowHeight, 1);
  std::int64_t row = line - rec.TopLine;
  TPos rowColumn = column;
  if (rec.ViewMode == 1) {
    std::int64_t wrapped = 1;
    if (!LineColumnToRow(rec, line, rowColumn, wrapped, column)) return;
    row = wrapped - rec.TopRow;
  }
  // Off the view the caret and the list stand outside it until it comes back.
  rec.CaretX = static_cast<int>((rowColumn - 1) * cw) + rec.ViewShiftX;
  rec.CaretY = static_cast<int>(row * rh);
  lsbSugg->move(rec.CaretX, rec.CaretY + 14);
  pbInfo->update();
}

void TFormShowFile2::lsbSuggDblClick(int item) {
  TStrucRec& rec = StrucRec;
  if (!SpellCheckActive || item < 0 || item >= lsbSugg->count() || SpellWordIndex == 0) return;
  const size_t k = SpellWordIndex - 1;
  const std::string word = SpellWords.Words[k];
  const std::int64_t line = SpellLines[SpellLineIndex].Line;
  const TPos column = WordColumn(k);
  std::string chosen = FromQt(lsbSugg->item(item)->text());
  SpellReplacement = word;
  if (chosen == Tr(">задать...")) {
    SetKeyboardLayout(SpellLanguageId == 1049 ? 0 : 1);
    std::string answer = word;
    if (Ui().InputQuery(Tr("Информационный запрос"), Tr("Задайте слово для замены"), answer) && answer != "<break>") {
      lsbSugg->item(item)->setText(ToQt(answer));
      chosen = answer;
    } else {
      chosen = Tr(">отменить");
    }
  }
  lsbSugg->hide();
  SetPanelText(4, "");
  if (chosen != Tr(">отменить") && !chosen.empty() && chosen != word) {
    SpellReplacement = chosen;
    rec.SelKind = 1;
    rec.SelFirstLine = rec.SelLastLine = line;
    rec.SelFirstCol = column;
    rec.SelLastCol = column + static_cast<TPos>(word.size()) - 1;
    ReplaceSelectedText(chosen);
    // The words after it on the line move with the length of the replacement.
    const int delta = static_cast<int>(chosen.size()) - static_cast<int>(word.size());
    SpellWords.Words[k] = chosen;
    for (size_t j = k + 1; j < SpellWords.Columns.size(); ++j) SpellWords.Columns[j] += delta;
    ShowTextPlace(line, column + static_cast<TPos>(chosen.size()));
  }
  setFocus();
  SpellCheckVisual();
}

void TFormShowFile2::ReplaceSelectedText(const std::string& text) {
  TStrucRec& rec = StrucRec;
  if (rec.SelFirstLine == 0 || !NewTextFitsFileCodePage(rec, text)) return;  // the selection stays
  ShowTextPlace(rec.SelFirstLine, rec.SelKind == 0 ? 1 : std::max<TPos>(rec.SelFirstCol, 1));
  // The deletion moves the view and the caret by its own rules; the paste goes where the
  // selection began.
  const std::int64_t top = rec.TopLine, topRow = rec.TopRow;
  const int caretX = rec.CaretX, caretY = rec.CaretY, shift = rec.ViewShiftX;
  SendKey(VkDelete, 0);
  rec.TopLine = top;
  rec.TopRow = topRow;
  rec.CaretX = caretX;
  rec.CaretY = caretY;
  rec.ViewShiftX = shift;
  Ui().SetClipboardText(text);
  PasteKind = 1;
  SendKey(VkInsert, ssShift);
}

// ---- The check with protocol ----

void TFormShowFile2::aOrfPrExecute() {
  TStrucRec& rec = StrucRec;
  if (hmRuOrf) (SpellLanguageId == 1033 ? hmEnOrf : hmRuOrf)->setChecked(true);
  SpellPrefix = PrefixOf(SpellLanguageId);
  if (rec.FileName.empty() || rec.CaretY == -1) {
    ShowMsg(SpellPrefix + Tr("нет файла для проверки"), 1);
    return;
  }
  if (!SpellInProgress && !ConnectWordSpeller()) return;
  SpellCheckActive = true;
  SpellCheckEnded = false;
  EscPressed = false;
  Ui().ResetEsc();
  lsbSugg->hide();
  // The text as it stands on the disk is checked: a changed text is saved first when the user wants.
  TSpellScope scope;
  scope.CodePage = rec.CodePage;
  scope.LineCount = rec.LineCount;
  scope.Editor = true;
  if (rec.SelFirstLine != 0) {
    scope.FirstLine = rec.SelFirstLine;
    scope.LastLine = rec.SelLastLine;
  }
  TStringList protocol;
  Ui().BusyCursor(true);
  const SpellOutcome outcome = SpellCheckProtocol(rec.FileName, protocol, SpellLanguageId, scope);
  Ui().BusyCursor(false);
  SpellCheckActive = false;
  SpellCheckEnded = true;
  DisconnectWordSpeller();
  SetPanelText(4, "");
  if (outcome == SpellOutcome::Failed) return;
  if (outcome == SpellOutcome::Clean) {
    ShowMsg(Tr("Нет орфографических ошибок!"), 1);
    return;
  }
  // The question names its buttons as they read: "ОК" and "Все" (in English "OK" and "All").
  const UiAnswer answer =
      Ui().Ask(Tr("Обнаружены орфографические ошибки.") + kCrLf +
                   Tr("Сохранить контрольный протокол /новый(ОК), добавить(Все)/?"),
               "", BtnNo | BtnOk | BtnAll, UiAnswer::Ok);
  if (answer != UiAnswer::Ok && answer != UiAnswer::All) return;
  std::string target = SpellProtocolFile;
  if (!Ui().ChooseSaveFile(Tr("Выбор файла для записи"), Tr("Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*"),
                           target, ".txt") ||
      target.empty())
    return;
  SpellProtocolFile = target;
  std::string text;
  if (answer == UiAnswer::All && FileExists(target)) {
    if (!ReadWholeFile(target, text)) {
      ShowMsg(Tr("Ошибка ввода/вывода") + kCrLf + target, 2);
      return;
    }
    if (!text.empty() && text.back() != '\n') text += kCrLf;
    text += kCrLf;
  }
  for (int i = 0; i < protocol.Count(); ++i) text += protocol[i] + kCrLf;
  if (!WriteFileAtomic(target, text)) {
    ReportFileNotWritten(target, errno);
    return;
  }
  // The protocol is shown from its start in Windows-1251, read anew when it was open; the checked
  // file keeps its own code page in its window (the switch comes once the protocol is the file
  // shown).
  const int open = FindFileWindow(target);
  if (open >= 0 && FileWinList[static_cast<size_t>(open)]->Visible) CloseWithoutQuestion(open);
  rec.FileName = target;
  rec.OpenRequest = 210;
  const bool shown = aOpenExecute();
  rec.OpenRequest = -1;
  if (!shown) return;
  aWIN1251Execute();
  rec.TopLine = rec.TopRow = 1;
  DrawView();
}

// ---- The thesaurus ----

void TFormShowFile2::hmThesaurusClick() {
  TStrucRec& rec = StrucRec;
  TFormThesaurus* f = GetFormThesaurus();
  f->ReplaceInEditor = [this](const std::string& variant) {
    ReplaceSelectedText(variant);
    DrawView();
    ShowEditStatus();
  };
  f->EditorHasSelection = [] { return StrucRec.SelFirstLine != 0; };
  if (!rec.FileName.empty() && rec.ViewMode <= 1 && rec.SelFirstLine != 0) {
    // The selected part of the selection's first line.
    f->SetCurrentWord(Trim(DecodeForLanguageTools(rec, SelectedPart(rec, rec.SelFirstLine).Text)));
  } else {
    f->SetCurrentWord("");
    f->SetStatus(Tr("Тезаурус: задайте текущее слово"));
  }
  if (f->exec() == mrCancel) f->done(mrAbort);
}
