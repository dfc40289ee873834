/*
 * Asks how two lists are to be merged line by line and carries the answers as one
 * TMergeListParams. A shared dialog is created on first request; SetParams fills it and Params
 * reads it back. Each radio group's answer travels as the position of its checked button, so the
 * order of captions in the constructor fixes the meaning of the numbers. An ordinary close only
 * hides the dialog, while done(mrAbort) gives it up and the next request builds a new one.
 */
#include "lists/FormMergeListLines.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/ControlKeys.h"
#include "foundation/FormBuild.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowScale.h"

TFormMergeListLines* FormMergeListLines = nullptr;

namespace {

// Qt makes radio buttons under one parent mutually exclusive, so a separate group box per question
// keeps the answers independent. The list needs at least one caption, because button 0 is checked
// at once.
QGroupBox* RadioGroup(QWidget* parent, const char* name, const char* title, std::initializer_list<const char*> items) {
  auto* group = Named(new QGroupBox(ToQt(title), parent), name);
  auto* layout = new QVBoxLayout(group);
  for (const char* item : items) layout->addWidget(new QRadioButton(ToQt(item), group));
  TFormMergeListLines::Item(group, 0)->setChecked(true);
  return group;
}

}  // namespace

TFormMergeListLines::TFormMergeListLines(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormMergeListLines"));
  setWindowTitle(ToQt(TranslateStr("Параметры слияния списков по строкам")));
  rgDelim = RadioGroup(this, "rgDelim", "Разделитель     между сливаемыми строками списков:",
                       {"конец строки", "табуляция", "пробел", "точка с запятой", "другое:"});
  edDelim = Named(new QLineEdit(rgDelim), "edDelim");
  edDelim->setToolTip(ToQt(TranslateStr("Разделитель может содержать несколько символов")));
  rgDelim->layout()->addWidget(edDelim);
  rgSelect = RadioGroup(this, "rgSelect", "Тип строк списка для слияния:",
                        {"все", "только четные", "только нечетные", "помеченные строки"});
  rgTrim = RadioGroup(this, "rgTrim", "Тип обрамляющих строку пробелов для исключения перед слиянием:",
                      {"none", "левые", "правые", "левые и правые"});
  bbMerge = Named(new QPushButton(ToQt("Слить по строкам"), this), "bbMerge");
  bbCancel = Named(new QPushButton(ToQt("Выйти"), this), "bbCancel");
  auto* grid = new QGridLayout(this);
  grid->addWidget(rgDelim, 0, 0, 2, 1);
  grid->addWidget(rgSelect, 0, 1);
  grid->addWidget(rgTrim, 1, 1);
  grid->addWidget(bbMerge, 2, 0);
  grid->addWidget(bbCancel, 2, 1);
  // A change of choice emits toggled twice, from the button going off and the one going on, so the
  // handler reads the group's state and ignores the signal's argument.
  for (QRadioButton* r : rgDelim->findChildren<QRadioButton*>())
    connect(r, &QRadioButton::toggled, this, [this] { rgDelimClick(); });
  connect(bbMerge, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  // Button 0 was checked before these connections existed, so the initial visibility of edDelim
  // has to be set by hand.
  rgDelimClick();
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
  InstallLayoutKeys(this);
}

TFormMergeListLines::~TFormMergeListLines() {
  if (FormMergeListLines == this) FormMergeListLines = nullptr;
}

QRadioButton* TFormMergeListLines::Item(QGroupBox* group, int i) {
  const QList<QRadioButton*> items = group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
  return i >= 0 && i < items.size() ? items[i] : nullptr;
}

// Counts in the same child order as Item, so its result can be passed back there; -1 means that no
// button is checked.
int TFormMergeListLines::ItemIndex(const QGroupBox* group) {
  const QList<QRadioButton*> items = group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
  for (int i = 0; i < items.size(); ++i)
    if (items[i]->isChecked()) return i;
  return -1;
}

TMergeListParams TFormMergeListLines::Params() const {
  TMergeListParams p;
  p.Delim = ItemIndex(rgDelim);
  // Taken even while the field is hidden, so the text matters only when Delim is 4.
  p.DelimText = FromQt(edDelim->text());
  p.Select = ItemIndex(rgSelect);
  p.Trim = ItemIndex(rgTrim);
  return p;
}

void TFormMergeListLines::SetParams(const TMergeListParams& p) {
  // An index outside the group, such as -1 or 5 here, gives a null button and leaves the current
  // choice standing.
  if (QRadioButton* r = Item(rgDelim, p.Delim)) r->setChecked(true);
  edDelim->setText(ToQt(p.DelimText));
  if (QRadioButton* r = Item(rgSelect, p.Select)) r->setChecked(true);
  if (QRadioButton* r = Item(rgTrim, p.Trim)) r->setChecked(true);
}

// Positions start at 0, so the fifth caption, "другое:", is 4. Inserting a caption before it
// requires changing this number.
void TFormMergeListLines::rgDelimClick() { edDelim->setVisible(ItemIndex(rgDelim) == 4); }

void TFormMergeListLines::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

void TFormMergeListLines::done(int result) {
  QDialog::done(result);
  if (result == mrAbort) {
    if (FormMergeListLines == this) FormMergeListLines = nullptr;
    deleteLater();
  }
}

TFormMergeListLines* GetFormMergeListLines() {
  if (!FormMergeListLines) FormMergeListLines = new TFormMergeListLines;
  return FormMergeListLines;
}
