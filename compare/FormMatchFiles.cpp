/*
 * Runs the comparison dialog: two file names and three pages of options, for comparing by lines,
 * by fragments, or searching file 2 for one fragment. The OK button checks the names, packs the
 * chosen page into an options structure and hands it with the editor window to the engine, whose
 * progress is routed into the dialog while it works. The fragment for the search page is either
 * typed in the memo or selected in file 1, and that selection lives in the shared StrucRec record,
 * so editing the first name clears it. Closing hides the dialog and keeps its fields; the mrAbort
 * result alone saves the settings and frees it.
 */
#include "compare/FormMatchFiles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>

#include "compare/FormCompareView.h"
#include "compare/FormFragmentView.h"
#include "editor/FormShowFile2.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormBuild.h"
#include "foundation/FormSelectFile.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/QtUiPort.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/ControlKeys.h"
#include "foundation/WindowScale.h"

namespace fs = std::filesystem;

TFormMatchFiles* FormMatchFiles = nullptr;
// The last name of file 1 that was picked or cleared; the "Восстановить" item puts it back. It is
// a global, so it outlives the dialog.
std::string LastCompareFile1Text;

namespace {

constexpr const char* kSection = "MatchFiles";
constexpr const char* kPickHint = "Нажмите кнопку [Выбрать фрагмент]";
constexpr const char* kTypeHint = "Наберите фрагмент поиска";

std::string PickHintText() {
  return TranslateStr(kPickHint) + " >> " + TranslateStr("Выделите фрагмент") + " >> Ctrl+Insert";
}

QCheckBox* Check(QWidget* parent, const char* name, const char* text) {
  return Named(new QCheckBox(ToQt(TranslateStr(text)), parent), name);
}

// The buttons get the ids 0, 1, 2 in the order of items, and object names made of the box name and
// the id, such as rgFtype0. The options are read as these ids, so reordering the items changes
// their meaning. The list must not be empty, because button 0 is checked at the end.
QGroupBox* Radio(QWidget* parent, const char* name, const char* title, std::initializer_list<const char*> items,
                 QButtonGroup*& group) {
  auto* box = Named(new QGroupBox(ToQt(TranslateStr(title)), parent), name);
  auto* lay = new QVBoxLayout(box);
  group = new QButtonGroup(box);
  int id = 0;
  for (const char* item : items) {
    auto* b = new QRadioButton(ToQt(TranslateStr(item)), box);
    b->setObjectName(QLatin1StringView(name) + QString::number(id));
    group->addButton(b, id++);
    lay->addWidget(b);
  }
  group->button(0)->setChecked(true);
  return box;
}

// The error_code form makes a missing or unreadable path give false instead of throwing. A folder
// gives false too.
bool ExistingFile(const std::string& name) {
  std::error_code ec;
  return !name.empty() && fs::is_regular_file(ToFsPath(name), ec);
}

// The engine's progress and status go to the dialog's gauge and label while it runs.
class TProgressRoute {
 public:
  // The cast gives null when Ui() is another kind of port; then nothing is routed and the
  // destructor has nothing to put back.
  explicit TProgressRoute(TFormMatchFiles* w) : port_(dynamic_cast<QtUiPort*>(&Ui())) {
    if (!port_) return;
    oldProgress_ = port_->progressSink;
    oldStatus_ = port_->statusSink;
    // With max 0 the gauge hides and the label stays only if there is text. The range ends at 1 at
    // least, since QProgressBar shows 0..0 as a busy bar, and the position is cut to the range
    // because setValue ignores a value beyond it: position 12 of 10 shows as 10.
    port_->progressSink = [w](int position, int max, const std::string& text) {
      const bool on = max > 0;
      w->ggProg->setVisible(on);
      w->lbProg->setVisible(on || !text.empty());
      w->ggProg->setRange(0, std::max(max, 1));
      w->ggProg->setValue(std::min(position, std::max(max, 1)));
      w->lbProg->setText(ToQt(text));
    };
    port_->statusSink = [w](const std::string& text) { w->sbMesg->showMessage(ToQt(text)); };
  }
  // The sinks hold a bare pointer to the dialog, so the former ones must return before the dialog
  // can be freed.
  ~TProgressRoute() {
    if (!port_) return;
    port_->progressSink = oldProgress_;
    port_->statusSink = oldStatus_;
  }

 private:
  QtUiPort* port_;
  std::function<void(int, int, const std::string&)> oldProgress_;
  std::function<void(const std::string&)> oldStatus_;
};

}  // namespace

// Creates the window at the first call, and again after an mrAbort close has cleared the global
// pointer. The editor window becomes its parent and so frees it at the latest with itself.
TFormMatchFiles* GetFormMatchFiles() {
  if (!FormMatchFiles) FormMatchFiles = new TFormMatchFiles(FormShowFile2);
  return FormMatchFiles;
}

TFormMatchFiles::TFormMatchFiles(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormMatchFiles"));
  setWindowTitle(ToQt(TranslateStr("Редактор файлов: сравнение файлов")));
  setMinimumWidth(600);
  auto* top = new QVBoxLayout(this);
  auto* files = new QGridLayout;
  files->addWidget(NamedLabel(this, "lbInpfil1", "Входной Файл_1 (с полным путем):"), 0, 0, 1, 2);
  edInpfil1 = Named(new QLineEdit(this), "edInpfil1");
  bbInpfil1 = Named(new QPushButton(ToQt(TranslateStr("Выбрать")), this), "bbInpfil1");
  files->addWidget(edInpfil1, 1, 0);
  files->addWidget(bbInpfil1, 1, 1);
  files->addWidget(NamedLabel(this, "lbInpfil2", "Входной Файл_2 (с полным путем):"), 2, 0, 1, 2);
  edInpfil2 = Named(new QLineEdit(this), "edInpfil2");
  bbInpfil2 = Named(new QPushButton(ToQt(TranslateStr("Выбрать")), this), "bbInpfil2");
  files->addWidget(edInpfil2, 3, 0);
  files->addWidget(bbInpfil2, 3, 1);
  top->addLayout(files);
  ppmInpFile1 = Named(new QMenu(this), "ppmInpFile1");
  pmClear = ppmInpFile1->addAction(ToQt(TranslateStr("Очистить")));
  pmClear->setObjectName(QStringLiteral("pmClear"));
  pmRestor = ppmInpFile1->addAction(ToQt(TranslateStr("Восстановить")));
  pmRestor->setObjectName(QStringLiteral("pmRestor"));

  // The pages are built before the signals are connected: adding the first tab changes the current
  // page, and pcMatchChange would then use the memo and its label while they do not exist yet.
  BuildPages();
  top->addWidget(pcMatch);
  lbFrSch = NamedLabel(this, "lbFrSch", "Фрагмент поиска (если задан Файл_1):");
  mmFrSch = Named(new QPlainTextEdit(this), "mmFrSch");
  mmFrSch->setMaximumHeight(90);
  top->addWidget(lbFrSch);
  top->addWidget(mmFrSch);
  auto* progress = new QHBoxLayout;
  lbProg = Named(new QLabel(this), "lbProg");
  ggProg = Named(new QProgressBar(this), "ggProg");
  progress->addWidget(lbProg);
  progress->addWidget(ggProg, 1);
  top->addLayout(progress);
  auto* buttons = new QHBoxLayout;
  bbOK = Named(new QPushButton(ToQt(TranslateStr("Выполнить")), this), "bbOK");
  bbCancel = Named(new QPushButton(ToQt(TranslateStr("Выйти")), this), "bbCancel");
  bbOK->setAutoDefault(false);
  bbCancel->setAutoDefault(false);
  buttons->addStretch();
  buttons->addWidget(bbOK);
  buttons->addWidget(bbCancel);
  top->addLayout(buttons);
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);
  top->addWidget(sbMesg);

  connect(bbOK, &QPushButton::clicked, this, [this] { bbOKClick(); });
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(bbInpfil1, &QPushButton::clicked, this, [this] { bbInpfil1Click(); });
  connect(bbInpfil2, &QPushButton::clicked, this, [this] { bbInpfil2Click(); });
  connect(bbGetfrg, &QPushButton::clicked, this, [this] { bbGetfrgClick(); });
  connect(pmClear, &QAction::triggered, this, [this] { pmClearClick(); });
  connect(pmRestor, &QAction::triggered, this, [this] { pmRestorClick(); });
  connect(rgShowResItems, &QButtonGroup::idClicked, this, [this] { rgShowResClick(); });
  // Typing, picking, clearing and restoring all reach edInpfil1Change through this signal, so
  // those methods only set the text.
  connect(edInpfil1, &QLineEdit::textChanged, this, [this] { edInpfil1Change(); });
  connect(pcMatch, &QTabWidget::currentChanged, this, [this] { pcMatchChange(); });
  edInpfil1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(edInpfil1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The popup belongs to the edit only on the page "По фрагменту поиска".
    if (pcMatch->currentWidget() == tsSrchfr) ppmInpFile1->popup(edInpfil1->mapToGlobal(at));
    else if (QMenu* m = edInpfil1->createStandardContextMenu()) {
      m->setAttribute(Qt::WA_DeleteOnClose);
      m->popup(edInpfil1->mapToGlobal(at));
    }
  });
  mmFrSch->installEventFilter(this);
  // The dialog filters its own events as well as the memo's, so an Esc that a focused child leaves
  // unhandled is still caught here during a run.
  installEventFilter(this);
  // F12 switches the keyboard layout and retypes the focused file name; typed keys follow it.
  InstallLayoutKeys(this);
  ReadSettings();
  // Needed for an empty saved name: the field is empty already, setText changes nothing and sends
  // no signal, so the memo and the button would keep their initial state.
  edInpfil1Change();
  if (ScaleWindows) {
    // The labels of the two names and of the fragment keep a small font in the larger window.
    for (QLabel* l : {findChild<QLabel*>(QStringLiteral("lbInpfil1")), findChild<QLabel*>(QStringLiteral("lbInpfil2")), lbFrSch}) {
      QFont f = l->font();
      f.setPointSize(9);
      l->setFont(f);
    }
    ScaleForm(this, 120);
  }
}

// The pointer is cleared only if it still names this window. After mrAbort the deletion is
// delayed, and a new dialog may have been created by then.
TFormMatchFiles::~TFormMatchFiles() {
  if (FormMatchFiles == this) FormMatchFiles = nullptr;
}

// The order of the tabs matters: bbOKClick chooses the engine call by the index 0, 1 or 2. The
// handlers that compare the current widget do not depend on it.
void TFormMatchFiles::BuildPages() {
  pcMatch = Named(new QTabWidget(this), "pcMatch");
  tsCmpst = Named(new QWidget(pcMatch), "tsCmpst");
  tsCmpfr = Named(new QWidget(pcMatch), "tsCmpfr");
  tsSrchfr = Named(new QWidget(pcMatch), "tsSrchfr");
  pcMatch->addTab(tsCmpst, ToQt(TranslateStr("По строкам")));
  pcMatch->addTab(tsCmpfr, ToQt(TranslateStr("По фрагментам")));
  pcMatch->addTab(tsSrchfr, ToQt(TranslateStr("По фрагменту поиска")));

  auto* p1 = new QVBoxLayout(tsCmpst);
  cbProt0 = Check(tsCmpst, "cbProt0", "Создать протокол (может затянуть процесс!)");
  rgFtype = Radio(tsCmpst, "rgFtype", " Тип файлов сравнения ", {"Текстовый", "Двоичный", "Автоопределенный"},
                  rgFtypeItems);
  cbEmp0 = Check(tsCmpst, "cbEmp0", "Игнорировать пустые строки");
  p1->addWidget(cbProt0);
  p1->addWidget(rgFtype);
  p1->addWidget(cbEmp0);
  p1->addStretch();

  auto* p2 = new QVBoxLayout(tsCmpfr);
  auto* dps = new QHBoxLayout;
  dps->addWidget(NamedLabel(tsCmpfr, "lbDps1", "В диапазоне строк:"));
  edDps1 = Named(new QLineEdit(tsCmpfr), "edDps1");
  // Digits only; empty means the whole file 2.
  edDps1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edDps1));
  edDps1->setMaximumWidth(80);
  dps->addWidget(edDps1);
  dps->addStretch();
  p2->addLayout(dps);
  cbNDlm1 = Check(tsCmpfr, "cbNDlm1", "Один пробел-разделитель слов");
  cbBDlm1 = Check(tsCmpfr, "cbBDlm1", "Игнорировать пробелы в начале строки");
  cbEDlm1 = Check(tsCmpfr, "cbEDlm1", "Игнорировать пробелы в конце строки");
  cbIEmp1 = Check(tsCmpfr, "cbIEmp1", "Игнорировать пустые строки");
  cbDLvl1 = Check(tsCmpfr, "cbDLvl1", "Одинаковые разноуровневые строки");
  for (QCheckBox* c : {cbNDlm1, cbBDlm1, cbEDlm1, cbIEmp1, cbDLvl1}) p2->addWidget(c);
  p2->addStretch();

  auto* p3 = new QGridLayout(tsSrchfr);
  cbProt2 = Check(tsSrchfr, "cbProt2", "Создать протокол");
  cbNDlm2 = Check(tsSrchfr, "cbNDlm2", "Один пробел-разделитель слов");
  cbBDlm2 = Check(tsSrchfr, "cbBDlm2", "Игнорировать пробелы в начале строки");
  cbEDlm2 = Check(tsSrchfr, "cbEDlm2", "Игнорировать пробелы в конце строки");
  cbIEmp2 = Check(tsSrchfr, "cbIEmp2", "Игнорировать пустые строки");
  cbSReg2 = Check(tsSrchfr, "cbSReg2", "Без учета регистра");
  int row = 0;
  // The boxes take rows 0 to 5 of column 0; the radio box beside them spans rows 0 to 2 and the
  // button stands in row 4.
  for (QCheckBox* c : {cbProt2, cbNDlm2, cbBDlm2, cbEDlm2, cbIEmp2, cbSReg2}) p3->addWidget(c, row++, 0);
  rgShowRes = Radio(tsSrchfr, "rgShowRes", " Режим отображения ", {"визуальный", "информационный"}, rgShowResItems);
  p3->addWidget(rgShowRes, 0, 1, 3, 1);
  bbGetfrg = Named(new QPushButton(ToQt(TranslateStr("Выбрать фрагмент")), tsSrchfr), "bbGetfrg");
  bbGetfrg->setAutoDefault(false);
  p3->addWidget(bbGetfrg, 4, 1);
}

int TFormMatchFiles::FileType() const { return rgFtypeItems->checkedId(); }
int TFormMatchFiles::ShowRes() const { return rgShowResItems->checkedId(); }
// Takes an id of 0 to 2; for another id button() returns null.
void TFormMatchFiles::SetFileType(int item) { rgFtypeItems->button(item)->setChecked(true); }
void TFormMatchFiles::SetShowRes(int item) {
  rgShowResItems->button(item)->setChecked(true);
  // setChecked does not send idClicked, so the state of the protocol box is updated by hand.
  rgShowResClick();
}

// Keys absent from the ini file take the defaults given here, for example a line range of 5.
// Setting the first name runs edInpfil1Change, which clears the selection in StrucRec.
void TFormMatchFiles::ReadSettings() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  edInpfil1->setText(ToQt(ini.ReadString(kSection, "FileName1", "")));
  edInpfil2->setText(ToQt(ini.ReadString(kSection, "FileName2", "")));
  edDps1->setText(ToQt(ini.ReadString(kSection, "Dps1", "5")));
  const struct {
    QCheckBox* Box;
    const char* Key;
    bool Default;
  } boxes[] = {{cbProt0, "Prot0", true}, {cbNDlm1, "NDlm1", true}, {cbBDlm1, "BDlm1", true}, {cbEDlm1, "EDlm1", true},
               {cbIEmp1, "IEmp1", true}, {cbDLvl1, "DLvl1", false}, {cbProt2, "Prot2", true}, {cbNDlm2, "NDlm2", true},
               {cbBDlm2, "BDlm2", true}, {cbEDlm2, "EDlm2", true}, {cbIEmp2, "IEmp2", true}, {cbSReg2, "SReg2", false}};
  for (const auto& b : boxes) b.Box->setChecked(ini.ReadBool(kSection, b.Key, b.Default));
}

// The keys must match those of ReadSettings. Called from done with mrAbort, while the controls
// still exist.
void TFormMatchFiles::WriteSettings() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteString(kSection, "FileName1", FromQt(edInpfil1->text()));
  ini.WriteString(kSection, "FileName2", FromQt(edInpfil2->text()));
  ini.WriteBool(kSection, "Prot0", cbProt0->isChecked());
  ini.WriteString(kSection, "Dps1", FromQt(edDps1->text()));
  const std::pair<QCheckBox*, const char*> boxes[] = {
      {cbNDlm1, "NDlm1"}, {cbBDlm1, "BDlm1"}, {cbEDlm1, "EDlm1"}, {cbIEmp1, "IEmp1"}, {cbDLvl1, "DLvl1"}, {cbProt2, "Prot2"},
      {cbNDlm2, "NDlm2"}, {cbBDlm2, "BDlm2"}, {cbEDlm2, "EDlm2"}, {cbIEmp2, "IEmp2"}, {cbSReg2, "SReg2"}};
  for (const auto& [box, key] : boxes) ini.WriteBool(kSection, key, box->isChecked());
}

// The line size limits come from the shared record, not from the dialog, here and in the two
// methods below.
CompareOptions TFormMatchFiles::LineOptions() const {
  CompareOptions o;
  o.FileType = FileType();
  o.IgnoreEmptyLines = cbEmp0->isChecked();
  o.Protocol = cbProt0->isChecked();
  o.MinLineSize = StrucRec.MinLineSizeOpt;
  o.MaxLineSize = StrucRec.MaxLineSizeOpt;
  return o;
}

TFragStart TFormMatchFiles::FragmentOptions() const {
  TFragStart o;
  // Passed on as text, so that an empty field stays different from 0.
  o.Window = FromQt(edDps1->text().trimmed());
  o.OneBlank = cbNDlm1->isChecked();
  o.IgnoreLeading = cbBDlm1->isChecked();
  o.IgnoreTrailing = cbEDlm1->isChecked();
  o.IgnoreEmpty = cbIEmp1->isChecked();
  o.SameLevels = cbDLvl1->isChecked();
  o.MinLineSize = StrucRec.MinLineSizeOpt;
  o.MaxLineSize = StrucRec.MaxLineSizeOpt;
  return o;
}

TFragSearchStart TFormMatchFiles::SearchOptions() const {
  TFragSearchStart o;
  o.Visual = ShowRes() == 0;
  // The box is disabled in the informational mode but keeps its check mark, so the mode has to be
  // tested as well.
  o.Protocol = o.Visual && cbProt2->isChecked();
  o.Options.OneBlank = cbNDlm2->isChecked();
  o.Options.IgnoreLeading = cbBDlm2->isChecked();
  o.Options.IgnoreTrailing = cbEDlm2->isChecked();
  o.Options.IgnoreEmpty = cbIEmp2->isChecked();
  o.Options.IgnoreCase = cbSReg2->isChecked();
  o.Fragment = mmFrSch->toPlainText().toStdU16String();
  o.MinLineSize = StrucRec.MinLineSizeOpt;
  o.MaxLineSize = StrucRec.MaxLineSizeOpt;
  return o;
}

// Shows the message and closes the dialog with mrIgnore. The caller must return at once: the
// window is already hidden, though its fields stay filled for the next show.
void TFormMatchFiles::Refuse(const char* text) {
  ShowMsg(TranslateStr(text), 1);
  done(mrIgnore);
}

void TFormMatchFiles::ShowStatus(const std::string& text) { sbMesg->showMessage(ToQt(text)); }

// A read-only memo gets the tooltip background of the dialog's palette, an editable one a white
// background.
void TFormMatchFiles::SetMemoEditable(bool on) {
  mmFrSch->setReadOnly(!on);
  QPalette pal = mmFrSch->palette();
  pal.setColor(QPalette::Base, on ? QColor(Qt::white) : palette().color(QPalette::ToolTipBase));
  mmFrSch->setPalette(pal);
}

// Settles which file and which selection hold the fragment. With file 1 named, the selection in
// StrucRec must exist and belong to that file. With no name, the typed line is written to a work
// file, name1 is changed to that file and the selection is set to cover the line. When it returns
// false, the user has been told and the dialog is closed.
bool TFormMatchFiles::PrepareSearchFragment(std::string& name1) {
  TStrucRec& rec = StrucRec;
  if (!name1.empty()) {
    if (rec.SelFirstLine != 0 && rec.FileName != name1) {
      Refuse("Фрагмент поиска не принадлежит Файл_1");
      return false;
    }
    if (rec.SelFirstLine == 0) {
      Refuse("Выберите фрагмент поиска");
      return false;
    }
    return true;
  }
  const QString typed = mmFrSch->toPlainText();
  if (typed.isEmpty()) {
    Refuse("Не задан фрагмент поиска");
    return false;
  }
  // The document has one block per line, so pasted text with a single line break in it counts as 2
  // and is refused.
  const int lines = mmFrSch->document()->blockCount();
  if (lines != 1) {
    Refuse("Фрагмент поиска в виде колонки недопустим");
    return false;
  }
  name1 = ProgramFile(kTypedFragmentFile);
  // The code page of the editor's check mark.
  if (FormShowFile2) {
    rec.CodePage = FormShowFile2->Action("aWIN1251")->isChecked() ? "WIN"
                   : FormShowFile2->Action("aKOI8r")->isChecked() ? "KOI"
                                                                  : "DOS";
  }
  // Typed characters go into the file as its code page holds them; one it lacks is refused.
  TLostChars lost;
  // Comes after rec.CodePage is set, because FilePage is given that record.
  const std::string encoded = CyrPageFromQt(typed, FilePage(rec), &lost);
  if (lost.Count > 0) {
    ReportCharWithoutPlace(rec.CodePage, lost.Chars[0]);
    done(mrIgnore);
    return false;
  }
  {
    // The line end goes into the file only. The clipboard text and the column count below use the
    // encoded text without it.
    if (!WriteFileAtomic(name1, encoded + "\r\n")) {
      ShowMsg(TranslateStr("Не удалось записать файл ") + name1, 1);
      done(mrIgnore);
      return false;
    }
  }
  // The clipboard holds the fragment as the editor's copy puts it there.
  PutFileTextOnClipboard(rec, encoded);
  rec.SelFirstLine = 1;
  rec.SelLastLine = lines;
  rec.SelFirstCol = 1;
  rec.SelLastCol = static_cast<TPos>(encoded.size());
  return true;
}

// Checks the input, runs the engine for the current page and closes the dialog with the outcome:
// mrIgnore for refused input, mrCancel when the start call returns false, mrOk on success.
void TFormMatchFiles::bbOKClick() {
  TStrucRec& rec = StrucRec;
  TFormShowFile2* form = EnsureFormShowFile2();
  lbProg->clear();
  // A stop asked for in an earlier run would otherwise still be set when this one starts.
  CompareRec.StopRequest = false;
  // The editor's timer rests during the run and is started again after a successful one; the panel
  // gets a fixed text meanwhile.
  if (form->Timer2 && form->Timer2->isActive()) {
    form->Timer2->stop();
    form->SetPanelText(4, TranslateStr("Возврат в редактор - ESC"));
  }
  std::string name1 = FromQt(edInpfil1->text().trimmed());
  const std::string name2 = FromQt(edInpfil2->text().trimmed());
  const int page = pcMatch->currentIndex();
  if (page == 2) {
    // name1 may now be the work file of the typed fragment, so the engine call below must use this
    // variable and not the field.
    if (!PrepareSearchFragment(name1)) return;
  } else if (!ExistingFile(name1)) {
    return Refuse(page == 0 ? "Неверно задан входной Файл_1" : "Неверно задан входной файл 1");
  }
  if (!ExistingFile(name2)) return Refuse("Неверно задан входной Файл_2");
  bool failed = true;
  {
    // While this is set, Esc and closing the window ask the comparison to stop and leave the
    // dialog open, so it cannot be closed under the running engine.
    running_ = true;
    // The inner block ends the route before done is called, so the old sinks are back in place
    // when the dialog closes.
    TProgressRoute route(this);
    ggProg->setVisible(true);
    lbProg->setVisible(true);
    if (page == 0) failed = !StartLineCompare(form, name1, name2, LineOptions());
    else if (page == 1) failed = !StartFragmentCompare(form, name1, name2, FragmentOptions());
    else failed = !StartFragmentSearch(form, name1, name2, SearchOptions());
    running_ = false;
  }
  if (failed) return done(mrCancel);
  rec.StatusCycle = 1;
  if (form->Timer2) form->Timer2->start();
  done(mrOk);
}

// Opens file 1 in the editor and closes the dialog, so that the user can mark the fragment there.
// The selection comes back through StrucRec: when the dialog is shown again, FormShow finds it and
// fills the memo.
void TFormMatchFiles::bbGetfrgClick() {
  TStrucRec& rec = StrucRec;
  TFormShowFile2* form = EnsureFormShowFile2();
  const std::string name = FromQt(edInpfil1->text().trimmed());
  if (!ExistingFile(name)) return Refuse("Неверно задан входной Файл_1");
  // The editor's file waits aside while the fragment is chosen in file 1.
  if (rec.ViewMode < 3) form->ParkActiveFile();
  rec.OpenRequest = 5;
  rec.ViewMode = 0;
  rec.Modified = false;
  rec.FileName = name;
  // An old selection would pass as a fragment of file 1, since rec.FileName has just been set to
  // that name.
  ResetSelection(rec);
  form->setFocus();
  repaint();
  // The open of request 5 shows the file in viewer mode; copying, the views, the code pages and
  // the comparisons stay at hand.
  form->aOpenExecute();
  for (const char* item : {"hmComp_1", "hmComp_11", "hmComp_12"})
    for (QAction* a : form->findChildren<QAction*>(QLatin1String(item))) a->setEnabled(true);
  for (const char* action : {"aCopy", "aTEX", "aWTX", "aWIN1251", "aKOI8r", "aDOS"})
    if (QAction* a = form->Action(action)) a->setEnabled(true);
  done(mrOk);
}

namespace {

// The directory and file picker, opened at the folder of the file the field names; the chosen
// name (empty when none). The file keeps its letter case: Linux tells names apart by it.
std::string PickFile(const QLineEdit* field) {
  TFormSelectFile* picker = GetSelectFileForm();
  picker->StartAt(FromQt(field->text()));
  std::string name;
  // The name is read before the picker is closed. On any result but mrOk it stays empty, and the
  // callers then leave their field alone.
  if (picker->exec() == mrOk) name = picker->GetSelectedFileName(false);
  CloseSelectFileForm();
  return name;
}

}  // namespace

void TFormMatchFiles::bbInpfil1Click() {
  const std::string name = PickFile(edInpfil1);
  if (name.empty()) return;
  // A different name drops the current fragment through edInpfil1Change; picking the same name
  // again sends no signal and keeps it.
  edInpfil1->setText(ToQt(name));
  LastCompareFile1Text = name;
}

void TFormMatchFiles::bbInpfil2Click() {
  const std::string name = PickFile(edInpfil2);
  if (!name.empty()) edInpfil2->setText(ToQt(name));
}

void TFormMatchFiles::pmClearClick() {
  // An empty field is not stored, so clearing twice still leaves the last name to restore.
  if (!edInpfil1->text().isEmpty()) LastCompareFile1Text = FromQt(edInpfil1->text());
  edInpfil1->clear();
}

void TFormMatchFiles::pmRestorClick() {
  if (!LastCompareFile1Text.empty()) edInpfil1->setText(ToQt(LastCompareFile1Text));
}

// Item 0 is the visual mode, the only one in which SearchOptions passes the protocol on.
void TFormMatchFiles::rgShowResClick() { cbProt2->setEnabled(ShowRes() == 0); }

// Runs on every change of the name, even one character. The fragment and its selection belonged to
// the former name, so both are dropped. The memo accepts typing only while the name is empty, and
// the pick button works only while it is not.
void TFormMatchFiles::edInpfil1Change() {
  TStrucRec& rec = StrucRec;
  mmFrSch->clear();
  rec.SelFirstLine = rec.SelLastLine = 0;
  rec.SelFirstCol = rec.SelLastCol = 0;
  const bool named = !edInpfil1->text().isEmpty();
  const bool page3 = pcMatch->currentWidget() == tsSrchfr;
  SetMemoEditable(!named);
  bbGetfrg->setEnabled(named);
  lbFrSch->setText(ToQt(TranslateStr(named ? "Фрагмент поиска (если задан Файл_1):" : "Фрагмент поиска (если не задан Файл_1):")));
  if (!page3) ShowStatus("");
  else ShowStatus(named ? PickHintText() : TranslateStr(kTypeHint));
}

// The memo and its label sit below the tabs, outside the pages, so they are shown and hidden here.
// On the search page the status line tells what is still needed: typing, picking, or nothing when
// a usable selection exists.
void TFormMatchFiles::pcMatchChange() {
  TStrucRec& rec = StrucRec;
  const bool page3 = pcMatch->currentWidget() == tsSrchfr;
  lbFrSch->setVisible(page3);
  mmFrSch->setVisible(page3);
  if (!page3) {
    ShowStatus("");
    if (pcMatch->currentWidget() == tsCmpfr) edDps1->setFocus();
    return;
  }
  if (rec.SelFirstLine == 0) {
    ShowStatus(edInpfil1->text().isEmpty() ? TranslateStr(kTypeHint) : PickHintText());
  } else if (rec.SelKind == 2 && rec.SelFirstLine != rec.SelLastLine) {
    // A column block over several lines is no fragment.
    rec.SelFirstLine = rec.SelLastLine = 0;
    ShowStatus(PickHintText());
  } else {
    ShowStatus(TranslateStr("Фрагмент поиска выделен"));
  }
}

// Runs at each show and brings the dialog in line with the selection the editor left in StrucRec.
// The other two pages need nothing beyond hiding the gauge, the memo and the labels.
void TFormMatchFiles::FormShow() {
  TStrucRec& rec = StrucRec;
  rec.SearchMode = -1;
  lbProg->hide();
  ggProg->hide();
  const bool page3 = pcMatch->currentWidget() == tsSrchfr;
  lbFrSch->setVisible(page3);
  mmFrSch->setVisible(page3);
  if (!page3) return;
  if (rec.SelFirstLine == 0) {
    if (edInpfil1->text().isEmpty()) {
      ShowStatus(TranslateStr(kTypeHint));
      SetMemoEditable(true);
      bbGetfrg->setEnabled(false);
    } else {
      ShowStatus(PickHintText());
    }
  } else if (rec.SelKind != 2 || rec.SelFirstLine == rec.SelLastLine) {
    ShowStatus(TranslateStr("Фрагмент поиска выделен"));
    // Kept from going below zero because QString::left returns the whole text for a negative
    // length. A PasteLimit of 100 lets 99 characters through, and 0 lets none.
    const int limit = std::max(rec.PasteLimit - 1, 0);
    // The editor's copy put the fragment there as the characters it shows.
    mmFrSch->setPlainText(QString::fromStdU16String(Ui().ClipboardChars()).left(limit));
    // Ties the selection to file 1, which PrepareSearchFragment checks when the search starts.
    rec.FileName = FromQt(edInpfil1->text());
    lbFrSch->setText(ToQt(TranslateStr("Фрагмент поиска (выбран из файла 1)")));
    mmFrSch->selectAll();
    mmFrSch->setFocus();
  } else {
    rec.SelFirstLine = rec.SelLastLine = 0;
    ShowStatus(TranslateStr("Фрагмент поиска в виде колонки недопустим"));
  }
}

void TFormMatchFiles::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (InterfaceLang == "EN") TranslateForm(this);
  FormShow();
}

// Returns true when the key is used up and must not reach the memo. Enter, also the one on the
// keypad, starts the comparison instead of breaking the line, and it does so in a read-only memo
// too.
bool TFormMatchFiles::mmFrSchKeyDown(int key, Qt::KeyboardModifiers mods) {
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (mods & ~Qt::KeypadModifier) == Qt::NoModifier) {
    bbOKClick();
    return true;
  }
  if (key == Qt::Key_Backspace && !mmFrSch->isReadOnly()) {
    QTextCursor c = mmFrSch->textCursor();
    // Any selection, even of one character, clears the whole fragment and not just the selected
    // part.
    if (c.hasSelection()) {
      mmFrSch->clear();
      ShowStatus(TranslateStr(kTypeHint));
      return true;
    }
    // Backspace always takes the last character.
    c.movePosition(QTextCursor::End);
    c.deletePreviousChar();
    mmFrSch->setTextCursor(c);
    if (mmFrSch->toPlainText().isEmpty()) ShowStatus(TranslateStr(kTypeHint));
    return true;
  }
  return false;
}

// The test for a running comparison comes first, so that Esc there neither reaches the memo nor
// closes the dialog.
bool TFormMatchFiles::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Esc while a comparison runs stops it.
    if (running_ && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
      CompareRec.StopRequest = true;
      return true;
    }
    if (watched == mmFrSch && mmFrSchKeyDown(key->key(), key->modifiers())) return true;
  }
  return QDialog::eventFilter(watched, event);
}

// QDialog sends both Esc and the window's close button here. During a run they only set the stop
// request, and the dialog closes when bbOKClick gets control back from the engine.
void TFormMatchFiles::reject() {
  if (running_) {
    CompareRec.StopRequest = true;
    return;
  }
  done(mrCancel);
}

void TFormMatchFiles::done(int result) {
  QDialog::done(result);
  // The settings are written while the fields still exist. The pointer is cleared at once so that
  // GetFormMatchFiles makes a new window, and deleteLater waits because done may be called from a
  // handler of this very window.
  if (result == mrAbort) {
    WriteSettings();
    if (FormMatchFiles == this) FormMatchFiles = nullptr;
    deleteLater();
  }
}
