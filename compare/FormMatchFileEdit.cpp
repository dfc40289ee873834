/*
 * Lets the user search in, or edit, one of the two files compared by lines. ShowPage chooses the
 * page and the file and, for an edit, finds the caret's place; it must run before the window is
 * shown, because showEvent goes by the current page. Edit() gathers the fields, bbOKEditClick
 * applies them to CompareRec and redraws the editor, and RunCompareSearch hands a request to
 * CompareWindowSearch. binary_ decides how the symbol fields are read and written, so it has to be
 * set before they are filled.
 */
#include "compare/FormMatchFileEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "compare/FormCompareMenus.h"
#include "compare/FormCompareView.h"
#include "compare/LineCompare.h"
#include "editor/FormShowFile2.h"
#include "foundation/CodeTables.h"
#include "foundation/ControlKeys.h"
#include "foundation/FileUtils.h"
#include "foundation/FormBuild.h"
#include "foundation/HelpViewer.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/NumberSystems.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowPlacement.h"
#include "foundation/WindowScale.h"

TFormMatchFileEdit* FormMatchFileEdit = nullptr;
std::function<bool(const TCompareSearchRequest&)> CompareWindowSearch;
const TKeptStartState kKeptForTests(CompareWindowSearch);

namespace {

// The typed search text as a literal context: "$xx" is the character of that code, a character
// Windows-1251 lacks (the box drawing of a KOI8-R or 866 file) goes by its number ("\u2500").
std::string LiteralSearchContext(const QString& typed) {
  // Windows-1251 characters gather in run, so that "$41" is decoded as one unit. Another character
  // first flushes the run, which keeps the typed order: "$41", a box character and "b" are
  // appended as the decoded A, the character by its number, and b.
  std::string context;
  QString run;
  const auto flush = [&] {
    context += EscapeContextCharsHex(DecodeDollarText(FromQt(run)));
    run.clear();
  };
  for (const QChar c : typed) {
    if (FitsCp1251(QString(c))) {
      run += c;
      continue;
    }
    flush();
    context += EscapeContextCharsOf(QString(c));
  }
  flush();
  return context;
}

QLineEdit* LineEdit(QWidget* parent, const char* name, bool readOnly) {
  auto* e = Named(new QLineEdit(parent), name);
  if (readOnly) {
    e->setReadOnly(true);
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
    e->setPalette(pal);
  }
  return e;
}

// Decimal, as ShowPage and FillFromReturnPoint write it; an empty field gives 0.
std::int64_t Number(const QLineEdit* e) { return e->text().trimmed().toLongLong(); }

// The key filter of a position field: digits only, the byte number hexadecimal digits too (and
// "$" first); any other character is refused with the warning beep. The fields are read-only,
// so nothing here may change them: Backspace over the whole text, which the shared filter
// empties, goes on to the field, which keeps its text.
void InstallNumberKeys(QLineEdit* e, bool hex) {
  InstallKeyFilter(e, [e, hex](QKeyEvent* key) {
    if (e->isReadOnly() && key->key() == Qt::Key_Backspace) return false;
    return hex ? FilterHexKey(e, key, false) : FilterDigitKey(e, key, false, false);
  });
}

}  // namespace

TFormMatchFileEdit* GetFormMatchFileEdit() {
  // One dialog serves repeated calls. After done(mrAbort) or its destruction the pointer is null,
  // and the next call builds a new one.
  if (!FormMatchFileEdit) FormMatchFileEdit = new TFormMatchFileEdit(FormShowFile2);
  return FormMatchFileEdit;
}

// The widgets get their starting values before the signals are connected, so the set-up itself
// runs none of the handlers.
TFormMatchFileEdit::TFormMatchFileEdit(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormMatchFileEdit"));
  setWindowTitle(ToQt(TranslateStr("Работа с файлом при построчном сравнении файлов")));
  auto* top = new QVBoxLayout(this);
  auto* head = new QGridLayout;
  lbFileName = Named(new QLabel(this), "lbFileName");
  lbFileName1 = Named(new QLabel(this), "lbFileName1");
  lbFileType = NamedLabel(this, "lbFileType", "Тип файла:");
  lbFileType1 = Named(new QLabel(this), "lbFileType1");
  head->addWidget(lbFileName, 0, 0);
  head->addWidget(lbFileName1, 0, 1);
  head->addWidget(lbFileType, 1, 0);
  head->addWidget(lbFileType1, 1, 1);
  head->setColumnStretch(1, 1);
  top->addLayout(head);

  pcEdit = Named(new QTabWidget(this), "pcEdit");
  tsFind = Named(new QWidget(pcEdit), "tsFind");
  auto* find = new QGridLayout(tsFind);
  find->addWidget(NamedLabel(tsFind, "lbTextFind", "Контекст поиска:"), 0, 0);
  edTextFind = LineEdit(tsFind, "edTextFind", false);
  find->addWidget(edTextFind, 0, 1, 1, 2);
  cbCase = Named(new QCheckBox(ToQt(TranslateStr("Без учета регистра")), tsFind), "cbCase");
  cbCase->setChecked(true);
  find->addWidget(cbCase, 1, 0);
  cmbDrc = Named(new QComboBox(tsFind), "cmbDrc");
  // The order of the items matters: RunCompareSearch sends the index itself as the direction, 0
  // and 1 from the caret, 2 from the file's start, 3 from its end.
  for (const char* item : {"Вперед от курсора", "Назад от курсора", "От начала файла", "От конца файла"})
    cmbDrc->addItem(ToQt(TranslateStr(item)));
  cmbDrc->setCurrentIndex(2);
  find->addWidget(cmbDrc, 1, 1);
  bbBeginFind = Named(new QPushButton(ToQt(TranslateStr("Найти")), tsFind), "bbBeginFind");
  bbExit = Named(new QPushButton(ToQt(TranslateStr("Выйти")), tsFind), "bbExit");
  bbSHelp = Named(new QPushButton(ToQt(TranslateStr("Для поиска")), tsFind), "bbSHelp");
  auto* findButtons = new QHBoxLayout;
  for (QPushButton* b : {bbSHelp, bbBeginFind, bbExit}) {
    // Otherwise QDialog would let Enter in a field press one of these buttons.
    b->setAutoDefault(false);
    findButtons->addWidget(b);
  }
  find->addLayout(findButtons, 2, 0, 1, 3);
  pcEdit->addTab(tsFind, ToQt(TranslateStr("Поиск")));

  tsEdit = Named(new QWidget(pcEdit), "tsEdit");
  auto* edit = new QGridLayout(tsEdit);
  edit->addWidget(NamedLabel(tsEdit, "lbLineNum", "Номер строки :"), 0, 0);
  edLineNum = LineEdit(tsEdit, "edLineNum", true);
  edit->addWidget(edLineNum, 0, 1);
  edit->addWidget(NamedLabel(tsEdit, "lbLineSymb", "Номер символа :"), 0, 2);
  edLineSymb = LineEdit(tsEdit, "edLineSymb", true);
  edit->addWidget(edLineSymb, 0, 3);
  edit->addWidget(NamedLabel(tsEdit, "lbNumByte", "Номер байта :"), 1, 0);
  edNumByte = LineEdit(tsEdit, "edNumByte", true);
  edit->addWidget(edNumByte, 1, 1);
  edit->addWidget(NamedLabel(tsEdit, "lbNumSymb", "Число символов :"), 1, 2);
  edNumSymb = Named(new QSpinBox(tsEdit), "edNumSymb");
  edNumSymb->setRange(0, 10000);
  edNumSymb->setValue(1);
  edit->addWidget(edNumSymb, 1, 3);
  edit->addWidget(NamedLabel(tsEdit, "lbInpSymb", "Входные символы :"), 2, 0);
  edInpSymb = LineEdit(tsEdit, "edInpSymb", true);
  edit->addWidget(edInpSymb, 2, 1, 1, 3);
  cbRegim = Named(new QCheckBox(ToQt(TranslateStr("По файлу сравнения")), tsEdit), "cbRegim");
  edit->addWidget(cbRegim, 3, 0);
  edOutSymb = LineEdit(tsEdit, "edOutSymb", false);
  edit->addWidget(edOutSymb, 3, 1, 1, 3);
  cbNewProt = Named(new QCheckBox(ToQt(TranslateStr("Протокол сравнения файлов после редактирования")), tsEdit),
                    "cbNewProt");
  edit->addWidget(cbNewProt, 4, 0, 1, 4);
  bbOKEdit = Named(new QPushButton(ToQt(TranslateStr("Отредактировать")), tsEdit), "bbOKEdit");
  bbCancelEdit = Named(new QPushButton(ToQt(TranslateStr("Выйти")), tsEdit), "bbCancelEdit");
  auto* editButtons = new QHBoxLayout;
  editButtons->addStretch();
  for (QPushButton* b : {bbOKEdit, bbCancelEdit}) {
    b->setAutoDefault(false);
    editButtons->addWidget(b);
  }
  edit->addLayout(editButtons, 5, 0, 1, 4);
  pcEdit->addTab(tsEdit, ToQt(TranslateStr("Редактирование")));
  top->addWidget(pcEdit);
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);
  top->addWidget(sbMesg);

  connect(edNumSymb, &QSpinBox::valueChanged, this, [this] { edNumSymbChange(); });
  connect(cbRegim, &QCheckBox::clicked, this, [this] { cbRegimClick(); });
  connect(edOutSymb, &QLineEdit::textChanged, this, [this] { UpdateHints(); });
  connect(edTextFind, &QLineEdit::textChanged, this, [this] { edTextFindChange(); });
  connect(bbBeginFind, &QPushButton::clicked, this, [this] { RunCompareSearch(false); });
  connect(bbExit, &QPushButton::clicked, this, [this] { done(mrCancel); });
  // The help of the context language, "Контекст поиска" among its pages.
  connect(bbSHelp, &QPushButton::clicked, this, [] { ShowHelp(); });
  connect(bbOKEdit, &QPushButton::clicked, this, [this] {
    // The window closes only when the edit was made; after a failure the fields stay as they were
    // typed.
    if (bbOKEditClick(true)) done(mrOk);
  });
  connect(bbCancelEdit, &QPushButton::clicked, this, [this] { done(mrCancel); });
  // A special character of the context language typed without "@" is warned about; F12
  // switches the keyboard layout and retypes the focused edit.
  InstallKeyFilter(edTextFind, [this](QKeyEvent* key) {
    CheckContextSpecialChar(edTextFind, sbMesg, key, 0);
    // False lets the key go on to the field: the check only warns.
    return false;
  });
  InstallNumberKeys(edLineNum, false);
  InstallNumberKeys(edLineSymb, false);
  InstallNumberKeys(edNumByte, true);
  InstallKeyFilter(edNumSymb, [this](QKeyEvent* key) { return FilterSpinDigitKey(edNumSymb, key); });
  InstallLayoutKeys(this);
  if (ScaleWindows) ScaleForm(this, 120);
  // The entry is held by the dialog and goes with it, so its lambdas do not outlive the object
  // they use.
  unsavedWork_ = std::make_unique<TUnsavedWorkEntry>(TUnsavedWork{
      this, [this] { return HoldsTypedEdit(); }, [this] { return AskAboutTypedEdit(); }, [this] { KeepTypedEdit(); }});
}

// Typing sets isModified and setText resets it, so symbols copied from the other file do not count
// as the user's work. An empty replacement does not count either, nor a text already answered with
// No.
bool TFormMatchFileEdit::HoldsTypedEdit() const {
  return isVisible() && pcEdit->currentWidget() == tsEdit && bbOKEdit->isEnabled() && edOutSymb->isModified() &&
         !edOutSymb->text().isEmpty() && !letGo_.Holds(FromQt(edOutSymb->text()));
}

// True tells the caller that the end may go on, the edit having been made or given up. Cancel and
// a failed edit give false.
bool TFormMatchFileEdit::AskAboutTypedEdit() {
  ShowInFront(this);
  const UiAnswer a = Ui().Ask(TranslateStr("Правка сравниваемого файла не выполнена:") + "\r\n" +
                                  FromQt(edOutSymb->text()) + "\r\n" + TranslateStr("Выполнить её?"),
                              "Korvix", BtnYes | BtnNo | BtnCancel, UiAnswer::Yes);
  if (a == UiAnswer::Yes) {
    // A failed edit has said why: the window stays.
    if (!bbOKEditClick(true)) return false;
    done(mrOk);
    return true;
  }
  if (a == UiAnswer::No) letGo_.Note(FromQt(edOutSymb->text()));
  return a == UiAnswer::No;
}

void TFormMatchFileEdit::KeepTypedEdit() {
  const TCompareEdit e = Edit();
  const std::string what = TranslateStr("Правка сравниваемого файла");
  // Where the edit was to go, then the characters typed for it.
  const std::string place = binary_ ? TranslateStr("Байт: ") + std::to_string(e.Position)
                                    : TranslateStr("Строка:") + " " + std::to_string(e.LineNum) + " " +
                                          TranslateStr("Символ:") + " " + std::to_string(e.Position);
  // The replacement is kept as typed, with its "$xx" codes, not converted by SymbolsOf.
  const std::string bytes = FromQt(lbFileName->text()) + (e.File == 2 ? CompareFileName2 : CompareFileName1) + "\r\n" + place + " " +
                            TranslateStr("Заменить символов:") + " " + std::to_string(e.Count) + "\r\n" +
                            FromQt(edOutSymb->text()) + "\r\n";
  KeepWorkText(what, ProgramFile(what + ".txt"), bytes);
}

void TFormMatchFileEdit::reject() {
  // The window's close that the program's end makes asks about the typed edit; Esc and
  // "Отмена" of the user's own give it up.
  if (ProgramEndRequested() == TProgramEnd::WindowClosed && HoldsTypedEdit() && !AskAboutTypedEdit()) return;
  // A Yes to the question has already closed the window through done(mrOk); a second close would
  // replace that result with a rejection.
  if (isVisible()) QDialog::reject();
}

TFormMatchFileEdit::~TFormMatchFileEdit() {
  // After done(mrAbort) a new dialog may already stand in the pointer, and this later destruction
  // must leave it there.
  if (FormMatchFileEdit == this) FormMatchFileEdit = nullptr;
}

void TFormMatchFileEdit::ShowPage(bool find) {
  const int n = ActiveCompareFile == 2 ? 2 : 1;
  const TCompareFile& f = CompareRec.Cmp(n);
  lbFileName->setText(ToQt(TranslateStr(n == 1 ? "Файл1: " : "Файл2: ")));
  lbFileName1->setText(ToQt(ShortenPath(f.Name, 50)));
  lbFileType1->setText(ToQt(TranslateStr(f.Binary ? "двоичный" : "текстовый")));
  pcEdit->setTabVisible(0, find);
  pcEdit->setTabVisible(1, !find);
  pcEdit->setCurrentIndex(find ? 0 : 1);
  // A search needs no caret place, so placed_, place_ and binary_ keep their earlier values.
  if (find) return;
  // The place of the caret of the chosen window.
  const int rh = std::max(StrucRec.RowHeight, 1), cw = std::max(StrucRec.CharWidth, 1);
  // The text starts at screen column 10. CaretX 113 with 8-pixel characters is column 14, so text
  // column 4; a caret on the labels counts as column 0.
  placed_ = LocateCompareEdit(CompareRec, n, StrucRec.CaretY / rh, std::max(0, StrucRec.CaretX / cw - 10), place_);
  // Without a place, the comparison as a whole decides which fields are enabled.
  binary_ = placed_ ? place_.Binary : CompareRec.Binary();
  edLineNum->setText(placed_ ? QString::number(place_.Line) : QString());
  edLineNum->setEnabled(!binary_);
  edLineSymb->setEnabled(!binary_);
  edNumByte->setEnabled(binary_);
  // place_.Column counts from 0 and the field from 1: column 4 is shown as 5.
  edLineSymb->setText(!binary_ && placed_ ? QString::number(place_.Column + 1) : QString());
  edNumByte->setText(binary_ && placed_ ? QString::number(place_.Byte) : QString());
  bbOKEdit->setEnabled(placed_);
  // Called directly, because a spin box whose value stays the same sends no signal, while the
  // caret's place may have changed.
  edNumSymbChange();
}

// Refills the symbols to be replaced from the chosen file and, with cbRegim checked, the
// replacement from the other file, both at place_ and with the same count. Without a place it
// changes nothing, which also protects the texts that FillFromReturnPoint wrote.
void TFormMatchFileEdit::edNumSymbChange() {
  if (!placed_) return;
  edInpSymb->setText(ShownSymbols(CompareEditSymbols(CompareRec, place_, edNumSymb->value(), false)));
  if (cbRegim->isChecked()) edOutSymb->setText(ShownSymbols(CompareEditSymbols(CompareRec, place_, edNumSymb->value(), true)));
  UpdateHints();
}

// Checking copies the other file's symbols over what was typed; unchecking empties the field,
// typed text included.
void TFormMatchFileEdit::cbRegimClick() {
  if (cbRegim->isChecked()) {
    if (placed_) edOutSymb->setText(ShownSymbols(CompareEditSymbols(CompareRec, place_, edNumSymb->value(), true)));
  } else {
    edOutSymb->clear();
  }
}

void TFormMatchFileEdit::UpdateHints() {
  // A text edit shows its characters directly, so hints left from a binary edit are removed.
  if (!binary_) {
    edInpSymb->setToolTip(QString());
    edOutSymb->setToolTip(QString());
    return;
  }
  // The glossary's texts call the "$xx" notation what they call it.
  edInpSymb->setToolTip(ToQt(TranslateStr("Символы представлены как восьмеричные") + " $xx|" +
                             TranslateStr("Текстовый вид: ") + ParseSymbolCodes(FromQt(edInpSymb->text()))));
  const std::string out = ParseSymbolCodes(FromQt(edOutSymb->text()));
  edOutSymb->setToolTip(ToQt(TranslateStr("Нетекстовые символы задаются как восьмеричные") + " $xx|" +
                             (out.empty() ? std::string() : TranslateStr("Текстовый вид: ") + out)));
}

void TFormMatchFileEdit::edTextFindChange() {
  const std::string t = FromQt(edTextFind->text());
  // Only the tail is examined: "a$41" has "$" third from the end and two hexadecimal digits after
  // it, so the hint appears, while "$41" alone is too short. The length test comes first and keeps
  // the indexes inside the string.
  const bool hex = t.size() >= 4 && t[t.size() - 3] == '$' && HexDigitValue(t[t.size() - 2]) >= 0 &&
                   HexDigitValue(t[t.size() - 1]) >= 0;
  edTextFind->setToolTip(hex ? ToQt(TranslateStr("Восьмеричные символы контекста поиска задаются как") + " \\xx|")
                             : QString());
}

// Position is a byte number for a binary edit and a symbol number from 1 for a text edit. Since
// the fields are the source, an edit set up by ShowPage and one set up by FillFromReturnPoint are
// applied the same way.
TCompareEdit TFormMatchFileEdit::Edit() const {
  TCompareEdit e;
  e.File = ActiveCompareFile == 2 ? 2 : 1;
  e.Binary = binary_;
  e.LineNum = Number(edLineNum);
  e.Position = binary_ ? Number(edNumByte) : Number(edLineSymb);
  e.Count = edNumSymb->value();
  e.InText = SymbolsOf(edInpSymb);
  e.OutText = SymbolsOf(edOutSymb);
  return e;
}

// The counterpart of SymbolsOf, so the two must change together: a text edit goes through the
// table of the comparison's code page, a binary one does not.
QString TFormMatchFileEdit::ShownSymbols(const std::string& text) const {
  return binary_ ? ToQt(text) : StoredTextToQt(text, CyrPageOfCodeName(CompareRec.CodePage));
}

// Only a text edit reports characters into lost; the binary branch leaves it untouched.
std::string TFormMatchFileEdit::SymbolsOf(const QLineEdit* box, TLostChars* lost) const {
  return binary_ ? FromQt(box->text()) : StoredTextFromQt(box->text(), CyrPageOfCodeName(CompareRec.CodePage), lost);
}

// Turns a saved edit back into field values. Forward repeats it; otherwise the old and new texts
// swap and the edit is taken back. If "abc" was replaced by "xy", going back shows "xy" to
// replace, "abc" to write and a count of 2.
void TFormMatchFileEdit::FillFromReturnPoint(const Trestcomp& point, bool forward) {
  // Together with placed_ being false, this keeps setValue below from refilling the symbols out of
  // the files.
  const QSignalBlocker quiet(edNumSymb);
  binary_ = point.BinaryEdit;
  placed_ = false;
  edLineNum->setText(QString::number(point.LineNum));
  edLineSymb->setText(point.BinaryEdit ? QString() : QString::number(point.Position));
  edNumByte->setText(point.BinaryEdit ? QString::number(point.Position) : QString());
  const std::string& in = forward ? point.OldText : point.NewText;
  const std::string& out = forward ? point.NewText : point.OldText;
  edInpSymb->setText(ShownSymbols(in));
  edOutSymb->setText(ShownSymbols(out));
  // Counts the characters meant, not those of the notation: "$41$42" gives 2, not 6.
  edNumSymb->setValue(static_cast<int>(DecodeDollarText(in).size()));
  cbNewProt->setChecked(false);
}

// Nothing is recorded, written to the protocol or redrawn unless ApplyCompareEdit succeeded. With
// recordPoint false the edit is made without adding a return point, so the file's list stays as it
// was.
bool TFormMatchFileEdit::bbOKEditClick(bool recordPoint) {
  // A character the file's code page lacks is not written in place of one it has.
  TLostChars lost;
  (void)SymbolsOf(edOutSymb, &lost);
  if (lost.Count > 0) {
    ReportCharWithoutPlace(CompareRec.CodePage, lost.Chars[0]);
    return false;
  }
  const TCompareEdit e = Edit();
  // An edit that adds or removes line ends lays the window's lines out anew: the window says
  // so while it works and clears the words when the comparison stands again.
  const bool relayout = HoldsLineEnd(e.InText) || HoldsLineEnd(e.OutText);
  if (relayout) {
    sbMesg->showMessage(ToQt(TranslateStr("Идет процесс редактирования и перезагрузки двоичного файла ...")));
    // Draws the message at once, since the event loop does not get to it while the edit runs in
    // this call.
    sbMesg->repaint();
  }
  const bool made = ApplyCompareEdit(CompareRec, e);
  if (relayout) sbMesg->clearMessage();
  if (!made) return false;
  TCompareFile& f = CompareRec.Cmp(e.File);
  if (recordPoint) {
    Trestcomp point;
    point.BinaryEdit = e.Binary;
    point.LineNum = e.LineNum;
    point.Position = e.Position;
    point.OldText = e.InText;
    point.NewText = e.OutText;
    // Each file has its own list of return points; the budget comes from CompareRec.
    SaveMatchEditPoint(f.Returns, f.ReturnIndex, point, CompareRec.ReturnBudget);
  }
  if (cbNewProt->isChecked() && AppendCompareEditProtocol(CompareRec, e)) ProtocolCreated = true;
  if (FormShowFile2) {
    // The caption and the status text are read from CompareRec after the edit, so this has to
    // follow ApplyCompareEdit.
    FormShowFile2->setWindowTitle(ToQt(CompareRec.Caption));
    FormShowFile2->CmpStatusText = CompareRec.StatusText;
    ShowComparePage(FormShowFile2);
    RefreshCompareCommands(FormShowFile2);
  }
  return true;
}

void TFormMatchFileEdit::RunCompareSearch(bool Continue) {
  const std::string typed = FromQt(edTextFind->text());
  // Checked before hide(), so the window stays open for the context to be typed.
  if (typed.empty()) {
    ShowMsg(TranslateStr("Не задан контекст поиска"), 1);
    return;
  }
  TCompareSearchRequest r;
  r.File = ActiveCompareFile == 2 ? 2 : 1;
  r.Context = LiteralSearchContext(edTextFind->text());
  r.FindText = typed;
  r.IgnoreCase = cbCase->isChecked();
  r.Direction = cmbDrc->currentIndex();
  r.Continue = Continue;
  if (!Continue) hide();
  // An unset CompareWindowSearch ends like a search that returned false, with mrCancel.
  if (CompareWindowSearch && CompareWindowSearch(r)) return done(mrOk);
  done(mrCancel);
}

// True means the key was taken, even when nothing was searched: without a dialog, or from the menu
// before a first search. A SearchMode of -1 means no search has started, so the key starts one;
// otherwise it continues with the text still in the dialog's field.
bool CompareSearchKey(bool menu) {
  if (StrucRec.ViewMode != 3 || !CompareRec.Active) return false;
  const bool started = StrucRec.SearchMode != -1;
  if (!FormMatchFileEdit || (menu && !started)) return true;
  FormMatchFileEdit->RunCompareSearch(started);
  if (FormShowFile2) ShowComparePage(FormShowFile2);
  return true;
}

void TFormMatchFileEdit::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (InterfaceLang == "EN") TranslateForm(this);
  // Each showing of the search page starts from the defaults, so the previous context lasts only
  // until then. The edit page just gets the focus, because its fields were filled before the
  // window was shown.
  if (pcEdit->currentWidget() == tsFind) {
    edTextFind->clear();
    cmbDrc->setCurrentIndex(2);
    cbCase->setChecked(true);
    edTextFind->setFocus();
  } else {
    edOutSymb->setFocus();
  }
}

// Results other than mrAbort leave the dialog in existence, and its fields then serve
// CompareSearchKey. mrAbort clears the global at once, so GetFormMatchFileEdit can build a new
// dialog, while deleteLater puts off the destruction because one of this window's own handlers may
// still be running.
void TFormMatchFileEdit::done(int result) {
  QDialog::done(result);
  if (result == mrAbort) {
    if (FormMatchFileEdit == this) FormMatchFileEdit = nullptr;
    deleteLater();
  }
}
