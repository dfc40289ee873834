/*
 * Builds the modal window that sets up the debug trace and connects the trace to the program's
 * windows. A showing loads the stored field texts into the line edits; "Установить" collects them,
 * hands them to the trace and then stores them, while "Снять" just switches the trace off. One
 * instance, made on first request, is held in FormProtdebug and reused. Two of its edits are also
 * published through TraceControls while the window exists. RegisterDebugTraceWindows has to run
 * before a trace stop can reach the text viewer.
 */
#include "pageblock/FormProtdebug.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <cerrno>

#include "context/ContextLists.h"
#include "context/DebugTrace.h"
#include "foundation/ControlKeys.h"
#include "foundation/FileIO.h"
#include "foundation/FormShowFile1.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowScale.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormComplexEditBuild.h"

using complexedit::Button;
using complexedit::Edit;
using complexedit::Label;
using complexedit::Named;

TFormProtdebug* FormProtdebug = nullptr;

namespace {

const char* const kBreakpointsOff = "Точки останова отключены, для включения нажмите \"Установить\"";

// The context page's protocol choice in the colour of hint windows while the trace is on.
void MarkProtocolChoice(bool traceOn) {
  // Without the page-block form or its box the trace is still switched, just with no coloured
  // mark.
  if (!FormComplexEdit || !FormComplexEdit->cmbViewProt_0) return;
  QComboBox* box = FormComplexEdit->cmbViewProt_0;
  // Starting from the application's palette instead of the box's own is what removes the mark:
  // with traceOn false nothing is added and the box gets its default look back.
  QPalette pal = QApplication::palette(box);
  if (traceOn) {
    const QColor info = QToolTip::palette().color(QPalette::ToolTipBase);
    pal.setColor(QPalette::Button, info);
    pal.setColor(QPalette::Base, info);
  }
  box->setPalette(pal);
}

// Grey text and a hint tell that breakpoints are off. Passing true sets an empty hint, which
// removes the earlier notice.
void MarkBreakField(QLineEdit* field, bool on) {
  QPalette pal = field->palette();
  pal.setColor(QPalette::Text, on ? QColor(Qt::black) : QColor(Qt::gray));
  field->setPalette(pal);
  field->setToolTip(on ? QString() : ToQt(TranslateStr(kBreakpointsOff)));
}

void ShowTraceStop(const std::string& text) {
  TFormShowFile1* viewer = GetShowFile1Form();
  // The viewer is shared with the script editor, which sets PopupMenu2, so each use has to set its
  // own menu before exec.
  viewer->ActiveMenu = viewer->PopupMenu1;
  viewer->setWindowTitle(ToQt(TranslateStr("Текущий шаг протокола отладки")));
  viewer->SetLines(SplitLinesAt(text, "\r\n"));
  viewer->exec();
  // The global is tested, not the local pointer, so a viewer that was destroyed and cleared it
  // while exec ran is not touched.
  if (FormShowFile1) FormShowFile1->done(mrAbort);
}

}  // namespace

TFormProtdebug::TFormProtdebug(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormProtdebug"));
  setWindowTitle(ToQt(TranslateStr("Параметры отладочного протокола")));
  auto* grid = new QGridLayout;
  int row = 0;
  // Places an optional caption and its edit on successive rows and stores the edit through the
  // reference to the member. edNumTC takes rows 0 and 1; edNumDP has no caption and goes to row 2,
  // under the same label; the caption of edNumPA then gets row 3.
  auto field = [&](QLineEdit*& edit, const char* name, const char* labelName, const char* caption) {
    if (caption) grid->addWidget(Label(this, labelName, caption), row++, 0, 1, 2);
    edit = Edit(this, name);
    grid->addWidget(edit, row++, 0, 1, 2);
  };
  field(edNumTC, "edNumTC", "lbNumTC", "Запрос выдачи строк таблицы контекстов и точек останова:");
  field(edNumDP, "edNumDP", "", nullptr);
  field(edNumPA, "edNumPA", "lbNumPA", "Запрос выдачи строк общего архива ( {{N}} ):");
  field(edNumSV, "edNumSV", "lbNumSV", "Запрос выдачи системных переменных ( sysvarN ):");
  field(edNumSL, "edNumSL", "lbNumSL", "Запрос выдачи системных списков/массивов/ ( syslistN ):");
  field(edNumBL, "edNumBL", "lbNumBL", "Запрос выдачи строк блока редактирования ( {10}:N1-N2 ):");
  field(edNumLF, "edNumLF", "lbNumLF", "Запрос выдачи строк файла редактирования:");
  grid->addWidget(Label(this, "lbInfo1", "Номера задаются списком через \";\" и диапазонами \"a-b\""), row++, 0, 1, 2);
  grid->addWidget(Label(this, "lbInfo2", "Строки блока: «a» или «a-b», отрицательные - от конца блока"), row++, 0, 1, 2);
  grid->addWidget(Label(this, "lbInfo3", "Пустое поле строк файла - все строки"), row++, 0, 1, 2);
  edNumTC->setToolTip(ToQt(TranslateStr("Строки выдачи в протокол")));
  bbRunOptions = Button(this, "bbRunOptions", "Установить");
  bbDelOptions = Button(this, "bbDelOptions", "Снять");
  bbClear = Button(this, "bbClear", "Очистить форму");
  bbTable = Button(this, "bbTable", "Идентификация");
  bbCancelOptions = Button(this, "bbCancelOptions", "Выйти");
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);
  connect(bbRunOptions, &QPushButton::clicked, this, &TFormProtdebug::bbRunOptionsClick);
  connect(bbDelOptions, &QPushButton::clicked, this, &TFormProtdebug::bbDelOptionsClick);
  connect(bbClear, &QPushButton::clicked, this, &TFormProtdebug::bbClearClick);
  connect(bbTable, &QPushButton::clicked, this, &TFormProtdebug::bbTableClick);
  // Leaves without applying or storing: texts typed since the last "Установить" are replaced by
  // the stored ones at the next showing.
  connect(bbCancelOptions, &QPushButton::clicked, this, [this] { done(mrCancel); });
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {bbRunOptions, bbDelOptions, bbClear, bbTable, bbCancelOptions}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 0);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->addWidget(sbMesg);
  resize(520, 400);
  InstallLayoutKeys(this);
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
  // Lets code that knows only TraceControls reach these two edits; the destructor takes them back.
  TraceControls.edNumDP = edNumDP;
  TraceControls.edNumTC = edNumTC;
}

// A slot is cleared only while it still points to this window's edit, so destroying one window
// does not unhook another.
TFormProtdebug::~TFormProtdebug() {
  if (FormProtdebug == this) FormProtdebug = nullptr;
  if (TraceControls.edNumDP == edNumDP) TraceControls.edNumDP = nullptr;
  if (TraceControls.edNumTC == edNumTC) TraceControls.edNumTC = nullptr;
}

TFormProtdebug* GetFormProtdebug() {
  if (!FormProtdebug) {
    FormProtdebug = new TFormProtdebug;
    PlaceOverActiveWindow(FormProtdebug);
  }
  return FormProtdebug;
}

void ShowProtDebugWindow() { GetFormProtdebug()->exec(); }

void TFormProtdebug::showEvent(QShowEvent* event) {
  const TProtDebugFields f = LoadProtDebugFields();
  // The table holds pointers to the strings inside f, so f has to outlive the loop below.
  const std::pair<QLineEdit*, const std::string*> fields[] = {{edNumTC, &f.NumTC}, {edNumDP, &f.NumDP},
                                                              {edNumPA, &f.NumPA}, {edNumSV, &f.NumSV},
                                                              {edNumSL, &f.NumSL}, {edNumBL, &f.NumBL},
                                                              {edNumLF, &f.NumLF}};
  for (const auto& [edit, text] : fields) edit->setText(ToQt(*text));
  bbTable->setVisible(!DeclList.empty());
  QDialog::showEvent(event);
  FormActivate();
}

// Puts the cursor into the first filled field, with its text selected so that typing replaces it.
// With edNumTC and edNumPA empty and "3" in edNumSV the focus goes to edNumSV. edNumDP is not
// among the candidates: if it alone is filled, edNumLF gets the focus.
void TFormProtdebug::FormActivate() {
  if (InterfaceLang == "EN") TranslateForm(this);
  QLineEdit* first = edNumLF;
  for (QLineEdit* e : {edNumTC, edNumPA, edNumSV, edNumSL, edNumBL})
    if (!e->text().isEmpty()) {
      first = e;
      break;
    }
  first->setFocus();
  first->selectAll();
  MarkBreakField(edNumDP, BreakpointsOn);
}

void TFormProtdebug::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
  QDialog::changeEvent(event);
}

bool TFormProtdebug::event(QEvent* event) {
  // A field too narrow for its text shows it whole as its hint.
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    // A hint event climbs to the dialog when the child under the pointer has no hint of its own,
    // and its position is then in dialog coordinates, as childAt needs.
    if (QWidget* child = childAt(help->pos()); child && ShowTruncatedTextTip(child, event)) return true;
  }
  return QDialog::event(event);
}

void TFormProtdebug::bbRunOptionsClick() {
  TProtDebugFields f;
  f.NumTC = FromQt(edNumTC->text());
  f.NumDP = FromQt(edNumDP->text());
  f.NumPA = FromQt(edNumPA->text());
  f.NumSV = FromQt(edNumSV->text());
  f.NumSL = FromQt(edNumSL->text());
  f.NumBL = FromQt(edNumBL->text());
  f.NumLF = FromQt(edNumLF->text());
  // The values are applied before they are stored, so a failed write is reported but the trace
  // already works with them.
  ApplyProtDebugFields(f);
  MarkBreakField(edNumDP, true);
  MarkProtocolChoice(true);
  if (!SaveProtDebugFields(f)) ReportFileNotWritten(ProgramFile("Korvix.ini"), errno);
}

// The fields and their stored texts stay, so "Установить" can bring the trace back with the same
// values.
void TFormProtdebug::bbDelOptionsClick() {
  DebugTraceOn = false;
  MarkProtocolChoice(false);
}

// Empties the edits alone; the trace and the stored texts change at the next "Установить".
void TFormProtdebug::bbClearClick() {
  for (QLineEdit* e : {edNumTC, edNumDP, edNumPA, edNumSV, edNumSL, edNumBL, edNumLF}) e->clear();
}

void TFormProtdebug::bbTableClick() {
  ShowTextFile(ProgramFile(kDeclarationsFile), TranslateStr("Соответствие системных и авторских идентификаторов"),
               true);
}

void RegisterDebugTraceWindows() {
  RegisterDebugTrace();
  TraceStopShow = ShowTraceStop;
  // Addresses are handed over, not values, so the stop menu acts on the live trace state. The two
  // edits are not set here: the window's constructor publishes them, so they are absent until it
  // is first created.
  TraceControls.StepMode = &TraceStepMode;
  TraceControls.BreakpointsOn = &BreakpointsOn;
  TraceControls.RemoveCurrent = &RemoveCurrentBreakpoint;
  TraceControls.BreakRows = &TraceBreakRows;
  TraceControls.TraceRows = &TraceRows;
  TraceControls.BreakText = &TraceBreakText;
}
