/*
 * Gathers the settings for filling a table from a text file and turns them into the Load fields
 * that hold the confirmed choice. The constructor builds the controls and restores them from the
 * ini section; NoteTableSize supplies the counts from which rgTblDataLineClick takes the number's
 * upper limit. bbLoadClick checks the input first and fills the result fields only when it passes.
 * The buttons and reject end in done, which hides the dialog, or on mrAbort also saves the
 * settings and frees it.
 */
#include "markup/FormLoadTblOptions.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/ControlKeys.h"
#include "foundation/FileIO.h"
#include "foundation/FormBuild.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RadioGroup.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"

TFormLoadTblOptions* FormLoadTblOptions = nullptr;

namespace {
const char* const kSection = "LoadTblOptions";
// Indexed by the first four buttons of rgDelim, so the order must match the captions given there.
// The fifth button, index 4, has no entry here and uses the typed text.
const char* const kDelimiters[] = {"\r\n", "\t", " ", ";"};
}  // namespace

TFormLoadTblOptions::TFormLoadTblOptions(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormLoadTblOptions"));
  setWindowTitle(ToQt(TranslateStr("Параметры загрузки Таблицы")));
  setModal(true);

  edFile = Named(new QLineEdit(this), "edFile");
  bbF = Named(new QPushButton(ToQt("Выбрать"), this), "bbF");
  rgTblDataLine = new TRadioGroup("rgTblDataLine", "Расположение данных  в Таблице:", {"по строкам ", "по столбцам "}, 0, this);
  seNumItem = Named(new QSpinBox(this), "seNumItem");
  seNumItem->setRange(0, 100);
  lbNumItem = NamedLabel(this, "lbNumItem", "Номер строки/столбца:");
  auto* comment = NamedLabel(this, "lbNumComment",
                             "(номер строки или столбца от 1  - загрузка только в заданную строку  или столбец;  0 - "
                             "загрузка всей Таблицы в соответствии с  установленными ранее размерами)");
  comment->setWordWrap(true);
  rgDelim = new TRadioGroup("rgDelim", "Разделитель данных в Файле для ячеек    Таблицы:",
                            {"конец строки", "табуляция", "пробел", "точка с запятой", "другое:"}, 0, this);
  edDelim = Named(new QLineEdit(rgDelim), "edDelim");
  edDelim->setToolTip(ToQt(TranslateStr("Разделитель может содержать несколько символов")));
  rgDelim->layout()->addWidget(edDelim);
  rgTblZone = new TRadioGroup("rgTblZone", "Область загрузки Таблицы:", {"с фиксир. зоной", "без фиксир. зоны"}, 0, this);
  bbLoad = Named(new QPushButton(ToQt("Загрузить Таблицу"), this), "bbLoad");
  bbLoad->setDefault(true);
  bbExit = Named(new QPushButton(ToQt("Выйти"), this), "bbExit");

  auto* lay = new QGridLayout(this);
  lay->addWidget(NamedLabel(this, "lbFile", "Файл для загрузки Таблицы:"), 0, 0, 1, 2);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(edFile, 1);
  fileRow->addWidget(bbF);
  lay->addLayout(fileRow, 1, 0, 1, 2);
  lay->addWidget(rgTblDataLine, 2, 0);
  auto* numBox = new QVBoxLayout;
  auto* numRow = new QHBoxLayout;
  numRow->addWidget(lbNumItem);
  numRow->addWidget(seNumItem);
  numBox->addLayout(numRow);
  numBox->addWidget(comment);
  lay->addLayout(numBox, 2, 1);
  lay->addWidget(rgDelim, 3, 0);
  lay->addWidget(rgTblZone, 3, 1, Qt::AlignTop);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(bbLoad);
  buttons->addWidget(bbExit);
  lay->addLayout(buttons, 4, 0, 1, 2);

  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    edFile->setText(ToQt(ini.ReadString(kSection, "FileName", "")));
    rgTblZone->SetItemIndex(ini.ReadInteger(kSection, "TblZone", 0));
    rgTblDataLine->SetItemIndex(ini.ReadInteger(kSection, "TblDataLine", 0));
    rgDelim->SetItemIndex(ini.ReadInteger(kSection, "Delim", 0));
    seNumItem->setValue(ini.ReadInteger(kSection, "NumItem", 0));
    edDelim->setText(ToQt(ini.ReadString(kSection, "TxtDelim", "")));
    const std::string label = ini.ReadString(kSection, "TxtNumItem", "");
    // With no stored caption the label keeps its first text, which names both row and column.
    if (!label.empty()) lbNumItem->setText(ToQt(label));
  }
  // Restoring the index does not run rgDelimClick, so the typed field is shown or hidden here as
  // well.
  edDelim->setVisible(rgDelim->ItemIndex() == 4);

  connect(rgTblDataLine->Buttons, &QButtonGroup::idClicked, this, [this] { rgTblDataLineClick(); });
  // A click on the zone sets the same limit and label again: the handler looks at the direction
  // and the noted counts alone.
  connect(rgTblZone->Buttons, &QButtonGroup::idClicked, this, [this] { rgTblDataLineClick(); });
  connect(rgDelim->Buttons, &QButtonGroup::idClicked, this, [this] { rgDelimClick(); });
  connect(bbF, &QPushButton::clicked, this, [this] { bbFClick(); });
  connect(bbLoad, &QPushButton::clicked, this, [this] { bbLoadClick(); });
  connect(bbExit, &QPushButton::clicked, this, [this] { done(mrCancel); });
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
  InstallLayoutKeys(this);
}

TFormLoadTblOptions::~TFormLoadTblOptions() {
  // The test keeps the deletion of some other instance from clearing the shared pointer.
  if (FormLoadTblOptions == this) FormLoadTblOptions = nullptr;
}

// Only notes the counts; the spin box gets a new limit when rgTblDataLineClick or SetNumberLimit
// runs.
void TFormLoadTblOptions::NoteTableSize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
}

// The spin box pulls a larger value down to the new maximum: 30 becomes 12 when the limit is 12.
void TFormLoadTblOptions::SetNumberLimit(int limit) { seNumItem->setMaximum(limit); }

// With 40 rows and 5 columns noted, loading by columns allows 0 to 5 and loading by rows 0 to 40.
void TFormLoadTblOptions::rgTblDataLineClick() {
  const bool byCols = rgTblDataLine->ItemIndex() == 1;
  SetNumberLimit(byCols ? cols_ : rows_);
  lbNumItem->setText(ToQt(TranslateStr(byCols ? "Номер столбца:" : "Номер строки:")));
}

void TFormLoadTblOptions::rgDelimClick() { edDelim->setVisible(rgDelim->ItemIndex() == 4); }

void TFormLoadTblOptions::bbFClick() {
  // The current name goes in with the call, and the field changes only if the choice is confirmed.
  std::string file = FromQt(edFile->text());
  if (Ui().ChooseOpenFile(TranslateStr("Выбор файла для загрузки"),
                          TranslateStr("Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*"), file))
    edFile->setText(ToQt(file));
}

void TFormLoadTblOptions::bbLoadClick() {
  const std::string file = FromQt(edFile->text());
  if (file.empty() || !FileExists(file)) {
    Ui().Message(MsgKind::Warning, TranslateStr("Нет текстового файла загрузки"), std::string());
    return;
  }
  const int delim = rgDelim->ItemIndex();
  const std::string typed = FromQt(edDelim->text());
  // A blank counts as a delimiter, since the typed text is not trimmed.
  if (delim == 4 && typed.empty()) {
    Ui().Message(MsgKind::Warning, TranslateStr("Не задан разделитель"), std::string());
    return;
  }
  LoadFileName = file;
  LoadIncludeFixed = rgTblZone->ItemIndex() == 0;
  LoadItemNumber = seNumItem->value();
  // Index 2 gives a blank, index 4 the typed text; the range test keeps the array from being read
  // outside its four entries.
  LoadDelimiter = delim >= 0 && delim < 4 ? kDelimiters[delim] : typed;
  const bool byCols = rgTblDataLine->ItemIndex() == 1;
  // Number 0 loads the whole table: mode 10 by rows, 11 by columns. Any other number loads one
  // line: mode 1 for a row, 2 for a column. So number 3 by columns gives 2.
  LoadMode = LoadItemNumber != 0 ? (byCols ? 2 : 1) : (byCols ? 11 : 10);
  done(mrOk);
}

void TFormLoadTblOptions::done(int result) {
  QDialog::done(result);
  if (result != mrAbort) return;
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteString(kSection, "FileName", FromQt(edFile->text()));
    ini.WriteInteger(kSection, "TblZone", rgTblZone->ItemIndex());
    ini.WriteInteger(kSection, "TblDataLine", rgTblDataLine->ItemIndex());
    ini.WriteInteger(kSection, "Delim", rgDelim->ItemIndex());
    ini.WriteString(kSection, "UseDelim", FromQt(edDelim->text()));
    ini.WriteString(kSection, "NumItem", std::to_string(seNumItem->value()));
    ini.WriteString(kSection, "TxtDelim", FromQt(edDelim->text()));
    ini.WriteString(kSection, "TxtNumItem", FromQt(lbNumItem->text()));
  }
  // Cleared at once because deleteLater waits for the event loop; a request made before then gets
  // a new dialog, not the one about to be deleted.
  if (FormLoadTblOptions == this) FormLoadTblOptions = nullptr;
  deleteLater();
}

void TFormLoadTblOptions::reject() { done(mrCancel); }

void TFormLoadTblOptions::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // ActivationChange also comes when the window loses activation, hence the second test.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

TFormLoadTblOptions* GetFormLoadTblOptions() {
  if (!FormLoadTblOptions) FormLoadTblOptions = new TFormLoadTblOptions;
  return FormLoadTblOptions;
}
