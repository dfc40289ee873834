/*
 * Lets the user choose page identification, numbering, the pages to print and the line grid, and
 * keeps all but the grid in Korvix.ini. GetFormDesignListPrint creates one shared form on demand;
 * its constructor resets the stored settings to defaults, and each showing loads them back into
 * the controls. The setup buttons save, close the dialog and then call the preview or print
 * command through the two hooks. Closing with mrAbort restores the defaults and deletes the form,
 * while other results save the controls and keep it for the next showing.
 */
#include "typeset/FormDesignListPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/FormBuild.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RadioGroup.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowScale.h"
#include "foundation/WindowSlots.h"
#include "typeset/TextPrint.h"

// Both hooks may be empty; they are tested before each call, and the dialog then just saves and
// closes.
std::function<void()> DesignPrintCommand;
std::function<void(QObject*)> DesignPreviewCommand;
// Must stay below the two hooks: objects in one file are initialised in order of declaration, and
// this one takes both.
const TKeptStartState kKeptForTests(DesignPrintCommand, DesignPreviewCommand);

namespace {

const char* const Section = "DesignListPrint";
// The form that GetFormDesignListPrint hands out, or null when the next call has to make one.
TFormDesignListPrint* TheForm = nullptr;

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  return Named(new QPushButton(ToQt(TranslateStr(text)), parent), name);
}

// The minimum of 0 matters: bbSetupClick takes a zero as "leave the grid alone". QSpinBox clamps
// to the range, so a current value of 120 lines would show as 100.
QSpinBox* Spin(QWidget* parent, const char* name, int max) {
  auto* spin = Named(new QSpinBox(parent), name);
  spin->setRange(0, max);
  return spin;
}

}  // namespace

TFormDesignListPrint::TFormDesignListPrint(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormDesignListPrint"));
  setWindowTitle(ToQt(TranslateStr("Параметры оформления и печати страниц")));
  auto* top = new QVBoxLayout(this);

  gbNumer = Named(new QGroupBox(ToQt(TranslateStr(" Идентификация и нумерация страниц ")), this), "gbNumer");
  auto* numer = new QGridLayout(gbNumer);
  lbNumPage = NamedLabel(gbNumer, "lbNumPage", "Нумерация страниц: (без идентификации)");
  cmbNumPage = Named(new QComboBox(gbNumer), "cmbNumPage");
  for (const char* item : {"Нет", "Сверху слева", "Сверху в центре", "Сверху справа", "Снизу слева",
                           "Снизу в центре", "Снизу справа"})
    cmbNumPage->addItem(ToQt(TranslateStr(item)));
  cbNumFirstList = Named(new QCheckBox(ToQt(TranslateStr("Номер на первой странице")), gbNumer), "cbNumFirstList");
  cbIdentif =
      Named(new QCheckBox(ToQt(TranslateStr("Идентификация имени файла на странице")), gbNumer), "cbIdentif");
  // Done before toggled is connected; otherwise the handler would draw the sample while imDiagr
  // does not exist yet.
  cbIdentif->setChecked(true);
  lbExmpl = NamedLabel(gbNumer, "lbExmpl", "Образец:");
  imDiagr = Named(new QLabel(gbNumer), "imDiagr");
  imDiagr->setFixedSize(120, 155);
  // The label stretches any picture to its own size, so the sample files and the drawn image need
  // not match it.
  imDiagr->setScaledContents(true);
  numer->addWidget(lbNumPage, 0, 0);
  numer->addWidget(cmbNumPage, 1, 0);
  numer->addWidget(cbNumFirstList, 2, 0);
  numer->addWidget(cbIdentif, 3, 0);
  numer->addWidget(lbExmpl, 0, 1);
  numer->addWidget(imDiagr, 1, 1, 4, 1);
  top->addWidget(gbNumer);

  gbPrint = Named(new QGroupBox(ToQt(TranslateStr(" Страницы печати ")), this), "gbPrint");
  auto* print = new QGridLayout(gbPrint);
  rgSelectSpan = new TRadioGroup("rgSelectSpan", "",
                                 {"Установить в диалоговом окне печати", "В заданном диапазоне страниц",
                                  "Только четные (с учетом диапазона)", "Только нечетные (с учетом диапазона)"},
                                 0, gbPrint);
  lbSpan = NamedLabel(gbPrint, "lbSpan", "Диапазон страниц:");
  edSpan = Named(new QLineEdit(gbPrint), "edSpan");
  lbPatSpan = NamedLabel(gbPrint, "lbPatSpan", "( например, 3; 7-9; 12-15 )");
  print->addWidget(rgSelectSpan, 0, 0, 1, 2);
  print->addWidget(lbSpan, 1, 0);
  print->addWidget(edSpan, 1, 1);
  print->addWidget(lbPatSpan, 2, 1);
  top->addWidget(gbPrint);

  gbCorrect = Named(new QGroupBox(ToQt(TranslateStr(" Корректировка числа и размера строк на странице ")), this),
                    "gbCorrect");
  auto* correct = new QGridLayout(gbCorrect);
  seNumLine = Spin(gbCorrect, "seNumLine", 100);
  seNumChar = Spin(gbCorrect, "seNumChar", 200);
  // Qt shows "&&" in a caption as one ampersand; a single one would mark a shortcut key.
  bbSetupCorrect = Button(gbCorrect, "bbSetupCorrect", "Установить && Просмотреть");
  correct->addWidget(NamedLabel(gbCorrect, "lbNumLine", "   Число строк на          странице:"), 0, 0);
  correct->addWidget(seNumLine, 0, 1);
  correct->addWidget(NamedLabel(gbCorrect, "lbNumChar", "Число символов           в строке:"), 1, 0);
  correct->addWidget(seNumChar, 1, 1);
  correct->addWidget(bbSetupCorrect, 0, 2, 2, 1);
  top->addWidget(gbCorrect);

  auto* buttons = new QHBoxLayout;
  bbSetupPrint = Button(this, "bbSetupPrint", "Установить && Напечатать");
  bbSetupShow = Button(this, "bbSetupShow", "Установить && Просмотреть");
  bbSetup = Button(this, "bbSetup", "Установить");
  bbCancel = Button(this, "bbCancel", "Выйти");
  for (QPushButton* b : {bbSetupPrint, bbSetupShow, bbSetup, bbCancel}) buttons->addWidget(b);
  top->addLayout(buttons);

  connect(cbIdentif, &QCheckBox::toggled, this, [this](bool checked) {
    lbNumPage->setEnabled(!checked);
    cmbNumPage->setEnabled(!checked);
    DrawPageSample();
  });
  connect(cmbNumPage, &QComboBox::currentIndexChanged, this, [this] { DrawPageSample(); });
  // idClicked comes from the user's clicks only. A choice set from code does not reach this
  // handler, which is why DrawPageSample also ends with UpdateSpanControls.
  connect(rgSelectSpan->Buttons, &QButtonGroup::idClicked, this, [this] { UpdateSpanControls(); });
  for (QPushButton* b : {bbSetupCorrect, bbSetupPrint, bbSetupShow, bbSetup})
    connect(b, &QPushButton::clicked, this, [this, b] { bbSetupClick(b); });
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

  // Each run starts from the defaults.
  WriteDefaults();
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
}

// After mrAbort the deletion is deferred, and a new form may already be registered by then; the
// test keeps this one from clearing the newer pointer.
TFormDesignListPrint::~TFormDesignListPrint() {
  if (TheForm == this) TheForm = nullptr;
}

// NumPage 3 is "Сверху справа". Apart from Span, these values repeat the fallbacks in FormShow, so
// change both together.
void TFormDesignListPrint::WriteDefaults() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteBool(Section, "Identif", true);
  ini.WriteInteger(Section, "NumPage", 3);
  ini.WriteBool(Section, "NumFirstList", false);
  ini.WriteInteger(Section, "SelectSpan", 0);
  ini.WriteString(Section, "Span", " ");
}

// The lists are stored as indexes, not captions, so reordering the items would change the meaning
// of saved settings.
void TFormDesignListPrint::WriteSettings() const {
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteBool(Section, "Identif", cbIdentif->isChecked());
  ini.WriteInteger(Section, "NumPage", cmbNumPage->currentIndex());
  ini.WriteBool(Section, "NumFirstList", cbNumFirstList->isChecked());
  ini.WriteInteger(Section, "SelectSpan", rgSelectSpan->ItemIndex());
  ini.WriteString(Section, "Span", FromQt(edSpan->text()));
}

void TFormDesignListPrint::FormShow() {
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    cbIdentif->setChecked(ini.ReadBool(Section, "Identif", true));
    // The bounds follow the seven items of the list: a stored 9 becomes 6 and a -1 becomes 0.
    cmbNumPage->setCurrentIndex(std::clamp(ini.ReadInteger(Section, "NumPage", 3), 0, 6));
    cbNumFirstList->setChecked(ini.ReadBool(Section, "NumFirstList", false));
    rgSelectSpan->SetItemIndex(std::clamp(ini.ReadInteger(Section, "SelectSpan", 0), 0, 3));
    // Loaded after the radio choice, because the signals fired above can reach UpdateSpanControls,
    // which clears the field while the choice is 0. With SelectSpan 1 a stored "7-9" survives;
    // with 0 the DrawPageSample call below empties it.
    edSpan->setText(ToQt(ini.ReadString(Section, "Span", "")));
  }
  // toggled fires only on a change, so a loaded value equal to the current one would leave these
  // two as they were.
  lbNumPage->setEnabled(!cbIdentif->isChecked());
  cmbNumPage->setEnabled(!cbIdentif->isChecked());
  DrawPageSample();
  // The grid comes from the live print settings, not from the ini file.
  seNumLine->setValue(TextPrint.PrintLinesPerPage);
  seNumChar->setValue(TextPrint.PrintCharsPerLine);
  raise();
}

void TFormDesignListPrint::DrawPageSample() {
  TPageDecoration deco;
  deco.Identif = cbIdentif->isChecked();
  deco.NumPage = cmbNumPage->currentIndex();
  QPixmap picture;
  if (!picture.load(ToQt(ProgramFile(PageSampleFile(deco))))) {
    // The numberless picture is tried only with identification off; with it on, the condition goes
    // straight to the drawing. That is made at twice the label's width, 240 for 120, and scaled
    // down by the label.
    TPageDecoration none = deco;
    none.NumPage = 0;
    // A missing picture: the "none" picture, and when that is missing too, the engine's drawing.
    if (deco.Identif || !picture.load(ToQt(ProgramFile(PageSampleFile(none)))))
      picture = QPixmap::fromImage(DrawPageSampleImage(deco, imDiagr->width() * 2));
  }
  imDiagr->setPixmap(picture);
  UpdateSpanControls();
}

// Choice 0 leaves the pages to the print dialog, so the range is emptied as well as greyed, and
// going back to choices 1 to 3 does not bring the typed text back.
void TFormDesignListPrint::UpdateSpanControls() {
  const bool span = rgSelectSpan->ItemIndex() > 0;
  if (!span) edSpan->clear();
  for (QWidget* w : std::initializer_list<QWidget*>{lbSpan, edSpan, lbPatSpan}) w->setEnabled(span);
}

// When the FileEditorOpen hook is set and answers false, the dialog stays open and nothing is
// saved.
void TFormDesignListPrint::bbSetupClick(QPushButton* button) {
  if (FileEditorOpen && !FileEditorOpen()) {
    ShowMsg(TranslateStr("Нет файла показа"), 1);
    return;
  }
  WriteSettings();
  // Closes before the command runs, so preview or print starts with this dialog gone and the
  // settings already in the file. mrOk does not delete the form, so the spin boxes can still be
  // read below.
  done(mrOk);
  if (button == bbSetupShow) {
    if (DesignPreviewCommand) DesignPreviewCommand(button);
  } else if (button == bbSetupPrint) {
    if (DesignPrintCommand) DesignPrintCommand();
  } else if (seNumLine->value() != 0 && seNumChar->value() != 0) {
    // Reached from bbSetup and bbSetupCorrect, and only with both numbers set: 40 lines with 0
    // characters changes nothing in the grid and opens no preview.
    SetPageGrid(seNumLine->value(), seNumChar->value());
    if (DesignPreviewCommand) DesignPreviewCommand(button);
  }
}

void TFormDesignListPrint::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

// Leaving by bbCancel also takes the saving branch, so the next showing finds the controls as they
// were left.
void TFormDesignListPrint::done(int result) {
  if (result == mrAbort) {
    WriteDefaults();
    TheForm = nullptr;
    // Deferred rather than immediate, because QDialog::done below still works on this object.
    deleteLater();
  } else {
    WriteSettings();
  }
  QDialog::done(result);
}

// ActivationChange arrives on losing focus too, hence the isActiveWindow test. In English the form
// is translated again at each activation.
bool TFormDesignListPrint::event(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
  return QDialog::event(event);
}

// Ask again for each use instead of keeping the pointer: after mrAbort the old form is deleted and
// the next call makes a new one.
TFormDesignListPrint* GetFormDesignListPrint() {
  if (TheForm == nullptr) TheForm = new TFormDesignListPrint;
  return TheForm;
}
