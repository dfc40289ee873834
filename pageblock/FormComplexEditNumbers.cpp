// Page 5 "Перевод" of the page block: twelve conversion rows over ";"-lists, the pattern field
// that carries values between rows, and the step back through the page's earlier texts.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStatusBar>
#include <QVBoxLayout>

#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormComplexEditBuild.h"

using namespace complexedit;

// Rows count from 1 in the object names and the member arrays, while NumberRows counts from 0: row
// 3 reads NumberRows[2] and owns "edInpCnst3". The names must keep this form, since bbRunTrnsClick
// finds its row by them.
void TFormComplexEdit::BuildNumberPage() {
  QWidget* s = tsNumbSyst;
  lbTitle_5 = Label(s, "lbTitle_5", "Перевод целых чисел между системами счисления");
  QFont bold = lbTitle_5->font();
  bold.setBold(true);
  lbTitle_5->setFont(bold);
  lbTitle_5->setAlignment(Qt::AlignCenter);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  auto name = [](const char* stem, int n) { return QByteArray(stem) + QByteArray::number(n); };
  for (int n = 1; n <= NumberRowCount; ++n) {
    const TNumberRow& row = NumberRows[static_cast<size_t>(n - 1)];
    const auto i = static_cast<size_t>(n);
    lbTypeTns[i] = Label(s, name("lbTypeTns", n).constData(), row.Name);
    SetHint(lbTypeTns[i], std::string(row.Hint) + "|");
    edInpCnst[i] = Edit(s, name("edInpCnst", n).constData());
    edOutCnst[i] = Edit(s, name("edOutCnst", n).constData());
    bbRunTrns[i] = Button(s, name("bbRunTrns", n).constData(), "Перевести");
    // The filter turns a double click on either field into edInpCnstDblClick or edOutCnstDblClick;
    // without it the rows could not exchange values with the pattern field.
    for (QLineEdit* e : {edInpCnst[i], edOutCnst[i]}) e->installEventFilter(this);
    QWidget* inBase = nullptr;
    QWidget* outBase = nullptr;
    // Row 10 takes its input base, and row 9 its output base, from a spin box of 2 to 36. Nothing
    // is put into edInpNum[10] and edOutNum[9] here, so a walk over those arrays must leave them
    // out.
    if (n == 10) {
      seInpNum10 = Spin(s, "seInpNum10", 2, 36, 2);
      inBase = seInpNum10;
    } else {
      edInpNum[i] = Edit(s, name("edInpNum", n).constData(), row.InputBase);
      inBase = edInpNum[i];
    }
    if (n == 9) {
      seOutNum9 = Spin(s, "seOutNum9", 2, 36, 2);
      outBase = seOutNum9;
    } else {
      edOutNum[i] = Edit(s, name("edOutNum", n).constData(), row.OutputBase);
      outBase = edOutNum[i];
    }
    for (QWidget* base : {inBase, outBase}) {
      base->setFixedWidth(44);
      if (auto* e = qobject_cast<QLineEdit*>(base)) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignCenter);
      }
    }
    grid->addWidget(lbTypeTns[i], n, 0);
    grid->addWidget(inBase, n, 1);
    grid->addWidget(edInpCnst[i], n, 2);
    grid->addWidget(outBase, n, 3);
    grid->addWidget(edOutCnst[i], n, 4);
    grid->addWidget(bbRunTrns[i], n, 5);
    QPushButton* button = bbRunTrns[i];
    connect(button, &QPushButton::clicked, this, [this, button] { bbRunTrnsClick(button); });
  }
  grid->setColumnStretch(2, 1);
  grid->setColumnStretch(4, 1);

  lbPattConst = Label(s, "lbPattConst", "Шаблон ввода/вывода:");
  edPattConst = Edit(s, "edPattConst");
  SetHint(edPattConst, "|Число или список чисел с разделителем ' ; '");
  bbPatClear = Button(s, "bbPatClear", "nil");
  bbPatClear->setEnabled(false);
  bbPatClear->setFixedWidth(40);
  bbRet = Button(s, "bbRet", "<<");
  SetHint(bbRet, "|Возврат по шаблону");
  bbRet->setEnabled(false);
  bbRet->setFixedWidth(40);
  bbClear = Button(s, "bbClear", "Очистить");
  auto* pattern = new QHBoxLayout;
  pattern->addWidget(lbPattConst);
  pattern->addWidget(edPattConst, 1);
  pattern->addWidget(bbPatClear);
  pattern->addWidget(bbRet);
  pattern->addSpacing(20);
  pattern->addWidget(bbClear);

  auto* lay = new QVBoxLayout(s);
  lay->setContentsMargins(6, 6, 6, 0);
  lay->addWidget(lbTitle_5);
  lay->addLayout(grid);
  lay->addStretch(1);
  lay->addLayout(pattern);
  lay->addWidget(sbMesg_5);

  connect(bbRet, &QPushButton::clicked, this, &TFormComplexEdit::bbRetClick);
  connect(bbClear, &QPushButton::clicked, this, &TFormComplexEdit::bbClearClick);
  connect(bbPatClear, &QPushButton::clicked, this, &TFormComplexEdit::bbPatClearClick);
  // The button follows the text whoever sets it, so a step back or a double click on an output
  // switches it just as typing does.
  connect(edPattConst, &QLineEdit::textChanged, this,
          [this](const QString& text) { bbPatClear->setEnabled(!text.isEmpty()); });
}

// The row is found by the button's object name; a null or foreign button leaves row at 0 and
// nothing is converted. Rows 9 and 10 pass the value of their spin box as base, the others pass
// 10. When the conversion fails, the output keeps its earlier text and the message goes to the
// status bar, which was emptied first so that an old message does not outlive a success.
void TFormComplexEdit::bbRunTrnsClick(QPushButton* button) {
  sbMesg_5->clearMessage();
  int row = 0;
  for (int n = 1; n <= NumberRowCount; ++n)
    if (button && button->objectName() == bbRunTrns[static_cast<size_t>(n)]->objectName()) row = n;
  if (row == 0) return;
  const auto i = static_cast<size_t>(row);
  const int base = row == 9 ? seOutNum9->value() : row == 10 ? seInpNum10->value() : 10;
  std::string output;
  std::string message;
  if (ConvertNumberList(row, FromQt(edInpCnst[i]->text()), base, output, message))
    edOutCnst[i]->setText(ToQt(output));
  else
    ShowPageStatus(5, message);
}

// Slot 0 holds the pattern, the next NumberRowCount slots the inputs, and the outputs follow. With
// twelve rows, input 3 lies in slot 3 and output 3 in slot 15.
TNumberState TFormComplexEdit::NumberState() const {
  TNumberState s;
  s[0] = FromQt(edPattConst->text());
  for (int n = 1; n <= NumberRowCount; ++n) {
    s[static_cast<size_t>(n)] = FromQt(edInpCnst[static_cast<size_t>(n)]->text());
    s[static_cast<size_t>(NumberRowCount + n)] = FromQt(edOutCnst[static_cast<size_t>(n)]->text());
  }
  return s;
}

// Reads the slots in the layout NumberState writes, so the two must change together. The bases of
// rows 9 and 10 are not in the state and stay as they are.
void TFormComplexEdit::SetNumberState(const TNumberState& s) {
  edPattConst->setText(ToQt(s[0]));
  for (int n = 1; n <= NumberRowCount; ++n) {
    edInpCnst[static_cast<size_t>(n)]->setText(ToQt(s[static_cast<size_t>(n)]));
    edOutCnst[static_cast<size_t>(n)]->setText(ToQt(s[static_cast<size_t>(NumberRowCount + n)]));
  }
}

// Must run before the fields change, as it stores what they show at this moment.
void TFormComplexEdit::SaveNumberState() {
  TListRest.Save(NumberState());
  bbRet->setEnabled(true);
}

// With nothing stored the fields stay untouched; otherwise the button stays enabled only while
// another step back remains.
void TFormComplexEdit::RestoreNumberState() {
  TNumberState s;
  if (!TListRest.Restore(s)) return;
  SetNumberState(s);
  bbRet->setEnabled(TListRest.CanRestore());
}

void TFormComplexEdit::edInpCnstDblClick(QLineEdit* edit) {
  SaveNumberState();
  edit->setText(edPattConst->text());
}

void TFormComplexEdit::edOutCnstDblClick(QLineEdit* edit) {
  SaveNumberState();
  edPattConst->setText(edit->text());
}

void TFormComplexEdit::bbRetClick() { RestoreNumberState(); }

// The pattern field keeps its text, so a value can be carried over into the emptied rows.
void TFormComplexEdit::bbClearClick() {
  TListRest.Clear();
  for (int n = 1; n <= NumberRowCount; ++n) {
    edInpCnst[static_cast<size_t>(n)]->clear();
    edOutCnst[static_cast<size_t>(n)]->clear();
  }
  seOutNum9->setValue(2);
  seInpNum10->setValue(2);
}

void TFormComplexEdit::bbPatClearClick() { edPattConst->clear(); }
