/*
 * Builds a two-page modal settings dialog in code, fills it from Korvix.ini and writes it back one
 * page at a time. The constructor makes the controls, then FormCreate loads both pages. Each page
 * has its own install button that saves that page alone: the first passes a record to
 * SaveGeneralOptions, the second writes both directory panes through a TIniFile and then calls the
 * DirPaneOptionsApplied hook. The window is kept in the FormOptions pointer between runs and is
 * not reloaded when shown again, so edits left by a cancel stay in the controls until it is freed.
 */
#include "foundation/ControlKeys.h"
#include "foundation/FormOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"

TFormOptions* FormOptions = nullptr;

// The window gets no parent, so no other widget deletes it. It lives until
// CloseWithResult(mrAbort) or an explicit delete, after which the next call here builds and loads
// a new one.
TFormOptions* GetFormOptions() {
  if (!FormOptions) FormOptions = new TFormOptions;
  return FormOptions;
}

namespace {

// Hands the same pointer back, so a control can be created, named and stored in its field in one
// expression. The name is read as Latin-1.
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// A spin edit over an integer item: its range is the item's, the one loading clamps into.
QSpinBox* Spin(QWidget* parent, const char* name, const TOptionItem& item) {
  auto* s = Named(new QSpinBox(parent), name);
  s->setRange(item.Min, item.Max);
  // A typed value outside the range is brought into it when the box loses the focus.
  s->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  s->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  return s;
}

// Accepts ASCII digits only, so "12" passes while "-5", "1 2" and an empty text fail. A text that
// passes can go to toInt without a sign or blank to deal with.
bool IsDigits(const QString& t) {
  if (t.isEmpty()) return false;
  for (QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// The array order is the item order FillPane gives these masks, so "*.*" becomes item 0, the one
// PaneOf falls back to.
const char* const kFixedMasks[] = {"*.*", "*.", "*"};

}  // namespace

// Each control is created under a parent inside this window, so Qt deletes it with the window and
// the fields are plain borrowed pointers.
TFormOptions::TFormOptions(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormOptions"));
  setWindowTitle(ToQt("Настройка параметров Korvix"));
  setModal(true);

  pcOptions = Named(new QTabWidget(this), "pcOptions");
  tsCommonParams = Named(new QWidget(pcOptions), "tsCommonParams");
  tsTreeOptions = Named(new QWidget(pcOptions), "tsTreeOptions");
  pcOptions->addTab(tsCommonParams, ToQt("Настройка общих параметров"));
  pcOptions->addTab(tsTreeOptions, ToQt("Настройка вывода дерева каталогов"));
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);

  // The general page.
  QWidget* p0 = tsCommonParams;
  gbOptProt = Named(new QGroupBox(ToQt(" Параметры протокола "), p0), "gbOptProt");
  rbOptProt0 = Named(new QRadioButton(ToQt("Перезаписывать файл протокола"), gbOptProt), "rbOptProt0");
  rbOptProt1 = Named(new QRadioButton(ToQt("Добавлять в конец файла протокола"), gbOptProt), "rbOptProt1");
  auto* l1 = new QVBoxLayout(gbOptProt);
  l1->addWidget(rbOptProt0);
  l1->addWidget(rbOptProt1);

  gbOptInstal = Named(new QGroupBox(ToQt(" Параметры установок "), p0), "gbOptInstal");
  cbInstalSession = Named(new QCheckBox(ToQt("Сохранение установок сеанса"), gbOptInstal), "cbInstalSession");
  cbInstalConfig = Named(new QCheckBox(ToQt("Сохранение конфигурации Korvix"), gbOptInstal), "cbInstalConfig");
  auto* l2 = new QVBoxLayout(gbOptInstal);
  l2->addWidget(cbInstalSession);
  l2->addWidget(cbInstalConfig);

  gbControl = Named(new QGroupBox(ToQt(" Параметры контроля сохранения "), p0), "gbControl");
  cbFileSave = Named(new QCheckBox(ToQt("Модифицированный файл"), gbControl), "cbFileSave");
  cbProtSave = Named(new QCheckBox(ToQt("Протокол работы"), gbControl), "cbProtSave");
  auto* l3 = new QVBoxLayout(gbControl);
  l3->addWidget(cbFileSave);
  l3->addWidget(cbProtSave);

  gbShow = Named(new QGroupBox(ToQt(" Параметры показа на статусной панели "), p0), "gbShow");
  cbInpStr = Named(new QCheckBox(ToQt("Входная строка редактирования"), gbShow), "cbInpStr");
  lbInpStr = Named(new QLabel(ToQt("(для текстового файла)"), gbShow), "lbInpStr");
  auto* l4 = new QVBoxLayout(gbShow);
  l4->addWidget(cbInpStr);
  l4->addWidget(lbInpStr);

  lbCombobox = Named(new QLabel(ToQt("Количество элементов  в раскрывающихся списках:"), p0), "lbCombobox");
  seCombobox = Spin(p0, "seCombobox", GeneralOptionItem("CBSize"));
  // The window offers 6 to 16 entries; a larger size stored by hand still reads as 17 (00 to 16).
  seCombobox->setMaximum(16);
  lbProt = Named(new QLabel(ToQt("Max  число   символов  в строке файла протокола:"), p0), "lbProt");
  seProt = Spin(p0, "seProt", GeneralOptionItem("mszProt"));
  lbLang = Named(new QLabel(ToQt("Язык интерфейса:"), p0), "lbLang");
  cmbLang = Named(new QComboBox(p0), "cmbLang");
  // The position is the stored value: LangIntrfInd 0 is Russian and 1 is English. Reordering these
  // items would change the meaning of settings already saved.
  cmbLang->addItem(ToQt("Русский (RU)"));
  cmbLang->addItem(ToQt("Английский (EN)"));
  lbBL = Named(new QLabel(ToQt("Размер сетки на поле Редактора:"), p0), "lbBL");
  seBLX = Spin(p0, "seBLX", GeneralOptionItem("BaseLineX"));
  seBLY = Spin(p0, "seBLY", GeneralOptionItem("BaseLineY"));
  cbScale = Named(new QCheckBox(ToQt("Увеличить масштаб окон Korvix"), p0), "cbScale");
  bbInstal_0 = Named(new QPushButton(ToQt("Установить"), p0), "bbInstal_0");
  bbInstal_0->setToolTip(
      ToQt(TranslateStr("Параметры настройки изменяются (смена языка интерфейса или масштабирования окон требует перезагрузки Korvix)")));
  bbCancel_0 = Named(new QPushButton(ToQt("Выйти"), p0), "bbCancel_0");

  auto* grid = new QGridLayout(p0);
  grid->addWidget(gbOptProt, 0, 0);
  grid->addWidget(gbOptInstal, 0, 1);
  grid->addWidget(gbControl, 1, 0);
  grid->addWidget(gbShow, 1, 1);
  auto* numbers = new QGridLayout;
  numbers->addWidget(lbCombobox, 0, 0);
  numbers->addWidget(seCombobox, 0, 1);
  numbers->addWidget(lbProt, 1, 0);
  numbers->addWidget(seProt, 1, 1);
  numbers->addWidget(lbLang, 2, 0);
  numbers->addWidget(cmbLang, 2, 1);
  numbers->addWidget(lbBL, 3, 0);
  auto* bl = new QHBoxLayout;
  bl->addWidget(seBLX);
  bl->addWidget(Named(new QLabel(QStringLiteral("x"), p0), "lbBLx"));
  bl->addWidget(seBLY);
  numbers->addLayout(bl, 3, 1);
  grid->addLayout(numbers, 2, 0, 1, 2);
  grid->addWidget(cbScale, 3, 0, 1, 2);
  auto* b0 = new QHBoxLayout;
  b0->addStretch(1);
  b0->addWidget(bbInstal_0);
  b0->addWidget(bbCancel_0);
  grid->addLayout(b0, 4, 0, 1, 2);

  // The directory-tree page.
  QWidget* p1 = tsTreeOptions;
  // Builds one directory group box. The control pointers come in by reference, so the same code
  // fills the left fields on one call and the right fields on the other.
  auto pane = [&](const char* title, const char* gb, QLineEdit*& dir, const char* edName, QPushButton*& pick,
                  const char* bbName, QComboBox*& mask, const char* maskName, QComboBox*& reg, const char* regName) {
    auto* box = Named(new QGroupBox(ToQt(title), p1), gb);
    dir = Named(new QLineEdit(box), edName);
    pick = Named(new QPushButton(ToQt("Выбрать"), box), bbName);
    mask = Named(new QComboBox(box), maskName);
    mask->setEditable(true);
    // Enter in the box does not add the typed text to the list. Such text is saved separately, as
    // MaskTxt beside the list of masks.
    mask->setInsertPolicy(QComboBox::NoInsert);
    reg = Named(new QComboBox(box), regName);
    reg->addItem(ToQt("Стандартный"));
    reg->addItem(ToQt("Исходный"));
    auto* g = new QGridLayout(box);
    // For "gbLDir" this takes the character at index 2, which gives the label names lbLDir,
    // lbLMask and lbLReg.
    const QString side = QString::fromLatin1(gb).mid(2, 1);  // "L" or "R"
    auto* dirLabel = new QLabel(ToQt("Каталог загрузки:"), box);
    dirLabel->setObjectName(QStringLiteral("lb%1Dir").arg(side));
    auto* maskLabel = new QLabel(ToQt("Маска файлов:"), box);
    maskLabel->setObjectName(QStringLiteral("lb%1Mask").arg(side));
    auto* regLabel = new QLabel(ToQt("Регистр имени:"), box);
    regLabel->setObjectName(QStringLiteral("lb%1Reg").arg(side));
    g->addWidget(dirLabel, 0, 0);
    g->addWidget(dir, 0, 1);
    g->addWidget(pick, 0, 2);
    g->addWidget(maskLabel, 1, 0);
    g->addWidget(mask, 1, 1, 1, 2);
    g->addWidget(regLabel, 2, 0);
    g->addWidget(reg, 2, 1, 1, 2);
    return box;
  };
  gbLDir = pane(" Левый каталог ", "gbLDir", edLDir, "edLDir", bbLDir, "bbLDir", cmbLMask, "cmbLMask", cmbLReg,
                "cmbLReg");
  gbRDir = pane(" Правый каталог ", "gbRDir", edRDir, "edRDir", bbRDir, "bbRDir", cmbRMask, "cmbRMask", cmbRReg,
                "cmbRReg");
  bbInstalPage1 = Named(new QPushButton(ToQt("Установить"), p1), "bbInstalPage1");
  bbCancel_1 = Named(new QPushButton(ToQt("Выйти"), p1), "bbCancel_1");
  auto* v1 = new QVBoxLayout(p1);
  v1->addWidget(gbLDir);
  v1->addWidget(gbRDir);
  v1->addStretch(1);
  auto* b1 = new QHBoxLayout;
  b1->addStretch(1);
  b1->addWidget(bbInstalPage1);
  b1->addWidget(bbCancel_1);
  v1->addLayout(b1);

  auto* top = new QVBoxLayout(this);
  top->addWidget(pcOptions);
  top->addWidget(sbMesg);

  connect(bbInstal_0, &QPushButton::clicked, this, &TFormOptions::bbInstal_0Click);
  connect(bbInstalPage1, &QPushButton::clicked, this, &TFormOptions::bbInstalPage1Click);
  connect(bbCancel_0, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(bbCancel_1, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(bbLDir, &QPushButton::clicked, this, &TFormOptions::bbLDirClick);
  connect(bbRDir, &QPushButton::clicked, this, &TFormOptions::bbRDirClick);

  // The order matters: loading needs the controls to exist, and the size is frozen from the
  // layout's hint, so it is taken after filling and scaling. Measured earlier, the fixed size
  // would not account for them.
  FormCreate();
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
  setFixedSize(sizeHint());
  InstallLayoutKeys(this);
}

TFormOptions::~TFormOptions() {
  // The pointer is cleared only if it refers to this object, so destroying a separately created
  // instance does not lose the shared one.
  if (FormOptions == this) FormOptions = nullptr;
}

// Loads the stored values into both pages. It runs once, from the constructor.
void TFormOptions::FormCreate() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  const TGeneralOptionsRec r = LoadGeneralOptions(ini);
  rbOptProt0->setChecked(r.OptProt0);
  rbOptProt1->setChecked(r.OptProt1);
  cbInstalSession->setChecked(r.InstalSession);
  cbInstalConfig->setChecked(r.InstalConfig);
  // The spin box limits what it is given: a stored size of 17 shows as 16, its maximum, and the
  // next save of this page writes 16.
  seCombobox->setValue(r.CBSize);
  cbFileSave->setChecked(r.FileSave);
  cbProtSave->setChecked(r.ProtSave);
  seProt->setValue(r.mszProt);
  cbInpStr->setChecked(r.InpStrShow);
  // An index other than 1 selects Russian, so a damaged setting still gives a valid choice.
  cmbLang->setCurrentIndex(r.LangIntrfInd == 1 ? 1 : 0);
  seBLX->setValue(r.BaseLineX);
  seBLY->setValue(r.BaseLineY);
  cbScale->setChecked(r.Scale);
  // This is the index of the last history entry, not a count: 16 stands for 17 entries, 0 to 16.
  // PaneOf loops up to and including it.
  const int last = LastHistoryEntry(HistorySize);
  FillPane('L', edLDir, cmbLMask, cmbLReg, LoadDirPaneOptions(ini, 'L', last));
  FillPane('R', edRDir, cmbRMask, cmbRReg, LoadDirPaneOptions(ini, 'R', last));
  pcOptions->setCurrentWidget(tsCommonParams);
}

// Shows one pane's stored options. The mask list is rebuilt first, then the index is set, and the
// edit text comes last because choosing an item overwrites the text.
void TFormOptions::FillPane(char, QLineEdit* dir, QComboBox* mask, QComboBox* reg, const TDirPaneOptions& p) {
  dir->setText(ToQt(p.Dir));
  mask->clear();
  // A fresh history starts with the fixed masks.
  bool empty = true;
  // An empty list also leaves the flag true, so no history and a history of blanks are treated
  // alike.
  for (const std::string& m : p.Masks) empty = empty && m.empty();
  if (empty) {
    // The loop covers the longer of the two lists. With 17 blank masks it adds the three fixed
    // ones and 14 empty items; with none it still adds the three.
    for (size_t i = 0; i < p.Masks.size() || i < std::size(kFixedMasks); ++i)
      mask->addItem(i < std::size(kFixedMasks) ? ToQt(kFixedMasks[i]) : QString());
  } else {
    for (const std::string& m : p.Masks) mask->addItem(ToQt(m));
  }
  // An index outside the list becomes -1, meaning no item is chosen; PaneOf then turns that into
  // item 0 when the page is saved.
  mask->setCurrentIndex(p.MaskInd >= 0 && p.MaskInd < mask->count() ? p.MaskInd : -1);
  mask->setEditText(ToQt(p.MaskTxt));
  reg->setCurrentIndex(p.RegInd == 1 ? 1 : 0);
}

// Collects one pane's options for saving. It can also change the controls, since a missing mask is
// replaced in the box itself before it is read.
TDirPaneOptions TFormOptions::PaneOf(QLineEdit* dir, QComboBox* mask, QComboBox* reg, int lastEntry) {
  // If the user empties the box while item 3 is current, item 0 is taken instead. Index and text
  // are set together so that the saved pair agrees.
  if (mask->currentIndex() < 0 || mask->currentText().isEmpty()) {
    mask->setCurrentIndex(0);
    mask->setEditText(mask->itemText(0));
  }
  TDirPaneOptions p;
  p.Dir = FromQt(dir->text());
  p.MaskTxt = FromQt(mask->currentText());
  p.MaskInd = mask->currentIndex();
  // The saved list has exactly lastEntry + 1 strings. With lastEntry 16 and 3 items in the box, 14
  // empty strings are appended; items past lastEntry are left out.
  for (int i = 0; i <= lastEntry; ++i) p.Masks.push_back(i < mask->count() ? FromQt(mask->itemText(i)) : std::string());
  p.RegInd = reg->currentIndex();
  return p;
}

// Saves the general page: checks the two typed numbers, copies the controls into a record, writes
// it, and has the options read again. A failure ends with mrIgnore instead of mrOk.
void TFormOptions::bbInstal_0Click() {
  if (!IsDigits(seCombobox->text()) || !IsDigits(seProt->text())) {
    sbMesg->showMessage(ToQt(TranslateStr("Ошибка в числовом параметре")));
    // Draws the message at once, because done on the next line hides the window. The message has
    // no timeout, so it is still there if the window is shown again.
    sbMesg->repaint();
    done(mrIgnore);
    return;
  }
  TGeneralOptionsRec r;
  r.OptProt0 = rbOptProt0->isChecked();
  r.OptProt1 = rbOptProt1->isChecked();
  r.InstalSession = cbInstalSession->isChecked();
  r.InstalConfig = cbInstalConfig->isChecked();
  r.CBSize = seCombobox->text().toInt();
  r.FileSave = cbFileSave->isChecked();
  r.ProtSave = cbProtSave->isChecked();
  r.mszProt = seProt->text().toInt();
  r.InpStrShow = cbInpStr->isChecked();
  r.LangIntrfInd = cmbLang->currentIndex();
  // The code comes from the text of the same item that gives LangIntrfInd, so the two stored forms
  // of the language belong together.
  r.LangIntrf = LanguageCodeOf(FromQt(cmbLang->currentText()));
  r.BaseLineX = seBLX->value();
  r.BaseLineY = seBLY->value();
  r.Scale = cbScale->isChecked();
  // ConfigMode is stored only while saving the configuration is switched on; otherwise the field
  // is written empty.
  r.ParamConfig = r.InstalConfig ? ConfigMode : std::string();
  if (!SaveGeneralOptions(r)) {
    sbMesg->showMessage(ToQt(TranslateStr("Ошибка записи файла настроек") + " Korvix.ini"));
    done(mrIgnore);
    return;
  }
  // Has to follow the successful write, so that the reading finds the new values. After a failed
  // write it is skipped and the options in force are left alone.
  ReadGeneralOptions();
  done(mrOk);
}

// Saves the directory page. Both panes are read from the controls before either is stored, and one
// UpdateFile result decides for the two of them.
void TFormOptions::bbInstalPage1Click() {
  const int last = LastHistoryEntry(HistorySize);
  TIniFile ini(ProgramFile("Korvix.ini"));
  const TDirPaneOptions left = PaneOf(edLDir, cmbLMask, cmbLReg, last);
  const TDirPaneOptions right = PaneOf(edRDir, cmbRMask, cmbRReg, last);
  SaveDirPaneOptions(ini, 'L', left, last);
  SaveDirPaneOptions(ini, 'R', right, last);
  if (!ini.UpdateFile()) {
    sbMesg->showMessage(ToQt(TranslateStr("Ошибка записи файла настроек") + " Korvix.ini"));
    done(mrIgnore);
    return;
  }
  // The hook may be unset, hence the test. It runs only after the file was written, so its
  // receiver does not take over settings that failed to save.
  if (DirPaneOptionsApplied) DirPaneOptionsApplied(left, right);
  done(mrOk);
}

// The edit's text goes in as the starting folder and the same variable brings back the choice.
// Cancelling returns before the edit is touched.
void TFormOptions::ChooseDir(QLineEdit* edit) {
  std::string dir = FromQt(edit->text());
  if (!Ui().ChooseDirectory(TranslateStr("Каталог загрузки:"), dir)) return;
  // Ends the folder with exactly one added slash where there is none: "/home/a" becomes
  // "/home/a/", while "/" stays as it is. The empty test comes first because back() on an empty
  // string is undefined.
  if (dir.empty() || dir.back() != '/') dir.push_back('/');
  edit->setText(ToQt(dir));
}

void TFormOptions::bbLDirClick() { ChooseDir(edLDir); }
void TFormOptions::bbRDirClick() { ChooseDir(edRDir); }

// Qt brings Esc and the close box here. The base version would end the run with QDialog::Rejected,
// not with the mrCancel that the exit buttons give.
void TFormOptions::reject() { done(mrCancel); }

// On mrAbort the pointer is cleared at once but the object is deleted later, from the event loop,
// because the window's own handlers or exec may still be running. A GetFormOptions call in between
// already creates a new window.
void TFormOptions::CloseWithResult(int result) {
  done(result);
  if (result == mrAbort) {
    if (FormOptions == this) FormOptions = nullptr;
    deleteLater();
  }
}

// ActivationChange arrives on losing activation as well, so isActiveWindow narrows it to gaining
// it. The English texts are therefore applied again each time the window becomes active.
void TFormOptions::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}
