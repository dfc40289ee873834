#include "pageblock/FormEditControl2.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "context/BlockInfo.h"
#include "context/ContextState.h"
#include "context/DebugTrace.h"
#include "foundation/ControlKeys.h"
#include "foundation/EditRec.h"
#include "foundation/FormShowFile1.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/RunStop.h"
#include "foundation/QtUiPort.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowPlacement.h"
#include "foundation/WindowScale.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormComplexEditBuild.h"
#include "pageblock/PageRun.h"
#include "pageblock/PauseFiles.h"
#include "pageblock/RunAnswers.h"
#include "pageblock/RunDriver.h"
#include "pageblock/SelfTest.h"

using complexedit::Button;
using complexedit::Group;
using complexedit::Label;
using complexedit::Named;
using complexedit::SetHint;

namespace {

// The information line of a run shows in panel 0 while the dialog is visible.
class TStepDialogInfoStatus : public TBlockInfoStatus {
 public:
  std::string Text() override { return FormEditControl2 ? FormEditControl2->Panel(0) : std::string(); }
  void Show(const std::string& text) override {
    if (!FormEditControl2) return;
    FormEditControl2->SetPanel(0, text);
    FormEditControl2->sbMesgPanel0->repaint();
  }
};
TStepDialogInfoStatus StepDialogInfoStatus;

// Where the last dialog stood and how large it was when it was freed ("Приостановить" frees it,
// and so does the end of a continued run): the next one opens there at that size, so
// "Продолжить" and the next "Начать" show the buttons where the run before showed them, on every
// page (those of the code and case pages hide the pattern lines, which would let a dialog made
// anew come up shorter).
std::optional<QRect> KeptPlace;  // the inside of the window on the screen
const TKeptStartState kKeptForTests(KeptPlace);

}  // namespace

TFormEditControl2* FormEditControl2 = nullptr;

TStatusPanelLabel::TStatusPanelLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  // The panel takes the room the status bar has left, whatever its text's length.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString TStatusPanelLabel::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void TStatusPanelLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                        isEnabled(), ShownText(), foregroundRole());
}

TStepStatusBar::TStepStatusBar(QWidget* parent) : QStatusBar(parent) {}

QRect TStepStatusBar::MessageRect() const {
  // While a message is shown only the permanent panels are.
  int right = width() - 12;
  for (QWidget* panel : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (panel->isVisible()) right = std::min(right, panel->x());
  right -= fontMetrics().horizontalAdvance(QStringLiteral("  "));
  return QRect(6, 0, std::max(0, right - 6), height());
}

QString TStepStatusBar::ShownMessage() const {
  return fontMetrics().elidedText(currentMessage(), Qt::ElideRight, MessageRect().width());
}

void TStepStatusBar::paintEvent(QPaintEvent* event) {
  const QString message = ShownMessage();
  if (message.isEmpty()) {
    QStatusBar::paintEvent(event);
    return;
  }
  // As the plain bar draws itself with a message (the panel behind it is hidden, the permanent
  // ones keep their frames), the message elided within its own room.
  QPainter painter(this);
  QStyleOption option;
  option.initFrom(this);
  style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
  for (QWidget* panel : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!panel->isVisible()) continue;
    QStyleOption frame;
    frame.rect = panel->geometry().adjusted(-2, -1, 2, 1);
    frame.palette = palette();
    frame.state = QStyle::State_None;
    style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &frame, &painter, panel);
  }
  painter.setPen(palette().windowText().color());
  painter.drawText(MessageRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, message);
}

namespace {

const char* const kWaitKey = "Выберите клавишу для продолжения редакции";

QWidget* TopLevel(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1StringView(name)) return w;
  return nullptr;
}

// The line box shows CR LF as a paragraph break; what the user typed comes back with CR LF.
QString ToBox(const std::string& text) {
  std::string t;
  t.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    t += text[i];
  }
  return ToQt(t);
}
std::string FromBox(const QString& text) {
  std::string t;
  for (char c : FromQt(text)) {
    if (c == '\n') t += '\r';
    t += c;
  }
  return t;
}

QToolButton* StepTool(QWidget* parent, const char* name, const char* caption) {
  auto* b = Named(new QToolButton(parent), name);
  b->setText(ToQt(TranslateStr(caption)));
  b->setCheckable(true);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return b;
}

}  // namespace

TFormEditControl2::TFormEditControl2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormEditControl2"));
  setWindowTitle(ToQt(TranslateStr("Управление редактированием")));
  // Minimise and the system menu, but no "Close": the run ends through the dialog's own buttons
  // (a close the window manager offers all the same ends it as "Закончить", reject()).
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint);

  auto* titles = new QGridLayout;
  auto pair = [&](QLabel*& caption, const char* capName, const char* text, QLabel*& value, const char* valName,
                  int row, int col) {
    caption = Label(this, capName, text);
    value = Named(new QLabel(this), valName);
    value->setTextFormat(Qt::PlainText);
    value->setWordWrap(true);
    titles->addWidget(caption, row, col, Qt::AlignTop);
    titles->addWidget(value, row, col + 1, Qt::AlignTop);
  };
  pair(lbTitle0_1, "lbTitle0_1", "Вид редакции:", lbTitle0_2, "lbTitle0_2", 0, 0);
  pair(lbTitle0_3, "lbTitle0_3", "Кодировка:", lbTitle0_4, "lbTitle0_4", 0, 2);
  pair(lbTitle1_1, "lbTitle1_1", "Каталог:", lbTitle1_2, "lbTitle1_2", 1, 0);
  pair(lbTitle2_1, "lbTitle2_1", "Файл:", lbTitle2_2, "lbTitle2_2", 2, 0);
  pair(lbTitle2_3, "lbTitle2_3", "Строка:", lbTitle2_4, "lbTitle2_4", 2, 2);
  pair(lbTitle2_5, "lbTitle2_5", "Шаблоны файлов:", lbTitle2_6, "lbTitle2_6", 3, 0);
  pair(lbTitle3_1, "lbTitle3_1", "Шаблон поиска:", lbTitle3_2, "lbTitle3_2", 4, 0);
  pair(lbTitle4_1, "lbTitle4_1", "Шаблон замены:", lbTitle4_2, "lbTitle4_2", 5, 0);
  titles->removeWidget(lbTitle1_2);
  titles->addWidget(lbTitle1_2, 1, 1, 1, 3);
  titles->removeWidget(lbTitle2_6);
  titles->addWidget(lbTitle2_6, 3, 1, 1, 3);
  titles->removeWidget(lbTitle3_2);
  titles->addWidget(lbTitle3_2, 4, 1, 1, 3);
  titles->removeWidget(lbTitle4_2);
  titles->addWidget(lbTitle4_2, 5, 1, 1, 3);
  titles->setColumnStretch(1, 1);
  titles->setColumnStretch(3, 1);
  SetHint(lbTitle2_4, "Атрибуты редактируемого файла");

  lbInpstr = Label(this, "lbInpstr", "Входная строка:");
  reInpstr = Named(new QTextEdit(this), "reInpstr");
  reInpstr->setReadOnly(true);
  reInpstr->setAcceptRichText(false);
  reInpstr->setFixedHeight(64);
  lbOutstr = Label(this, "lbOutstr", "Выходная строка:");
  reOutstr = Named(new QTextEdit(this), "reOutstr");
  reOutstr->setAcceptRichText(false);
  reOutstr->setFixedHeight(64);
  SetHint(reOutstr, "Ручное редактирование строки|Разрыв строки - ENTER; удаление символа - BACKSPACE; курсор - "
                    "начало следующего поиска");

  StepButtons = new QButtonGroup(this);
  StepButtons->setExclusive(false);
  gbRun = Group(this, "gbRun", " Выполнить ");
  SetHint(gbRun, "|Блок выполнения шага редакции");
  gbSkip = Group(this, "gbSkip", " Пропустить ");
  SetHint(gbSkip, "|Блок пропуска шага редакции");
  const char* const captions[] = {"Единичная замена", "До конца текущего файла", "Для файлов текущего типа",
                                  "Для всех файлов"};
  QToolButton** runs[] = {&sbRun1, &sbRun2, &sbRun3, &sbRun4};
  QToolButton** skips[] = {&sbIgn1, &sbIgn2, &sbIgn3, &sbIgn4};
  void (TFormEditControl2::*runSlots[])() = {&TFormEditControl2::sbRun1Click, &TFormEditControl2::sbRun2Click,
                                              &TFormEditControl2::sbRun3Click, &TFormEditControl2::sbRun4Click};
  void (TFormEditControl2::*skipSlots[])() = {&TFormEditControl2::sbIgn1Click, &TFormEditControl2::sbIgn2Click,
                                               &TFormEditControl2::sbIgn3Click, &TFormEditControl2::sbIgn4Click};
  auto* runBox = new QVBoxLayout(gbRun);
  auto* skipBox = new QVBoxLayout(gbSkip);
  for (int i = 0; i < 4; ++i) {
    const std::string run = "sbRun" + std::to_string(i + 1), skip = "sbIgn" + std::to_string(i + 1);
    *runs[i] = StepTool(gbRun, run.c_str(), captions[i]);
    *skips[i] = StepTool(gbSkip, skip.c_str(), captions[i]);
    StepButtons->addButton(*runs[i], StepReplaceOnce + i);
    StepButtons->addButton(*skips[i], StepSkipOnce + i);
    runBox->addWidget(*runs[i]);
    skipBox->addWidget(*skips[i]);
    connect(*runs[i], &QToolButton::clicked, this, runSlots[i]);
    connect(*skips[i], &QToolButton::clicked, this, skipSlots[i]);
  }
  SetHint(sbRun3, "|Тип файла классифицируется по его расширению");
  SetHint(sbIgn3, "|Тип файла классифицируется по его расширению");

  bbAbort = Button(this, "bbAbort", "Приостановить");
  SetHint(bbAbort, "|Сохранение текущего состояния процесса редактирования");
  bbCancel = Button(this, "bbCancel", "Закончить");
  SetHint(bbCancel, "|Завершение процесса редактирования");
  bbProtoc = Button(this, "bbProtoc", "Показать протокол работы");
  sbProtocStepOtl = Named(new QToolButton(this), "sbProtocStepOtl");
  sbProtocStepOtl->setText(ToQt("-О-"));
  sbProtocStepOtl->setCheckable(true);
  SetHint(sbProtocStepOtl, "Показ протокола текущего шага редактирования (только в процессе отладки)|");
  sbProtocStepOtl->hide();
  connect(bbAbort, &QPushButton::clicked, this, &TFormEditControl2::bbAbortClick);
  connect(bbCancel, &QPushButton::clicked, this, &TFormEditControl2::bbCancelClick);
  connect(bbProtoc, &QPushButton::clicked, this, &TFormEditControl2::bbProtocClick);
  connect(sbProtocStepOtl, &QToolButton::clicked, this, &TFormEditControl2::sbProtocStepOtlClick);
  connect(reOutstr, &QTextEdit::cursorPositionChanged, this, &TFormEditControl2::reOutstrSelectionChange);
  connect(reOutstr, &QTextEdit::textChanged, this, &TFormEditControl2::reOutstrSelectionChange);

  sbMesg = Named(new TStepStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);
  sbMesgPanel0 = Named(new TStatusPanelLabel(sbMesg), "sbMesgPanel0");
  sbMesgPanel1 = Named(new QLabel(sbMesg), "sbMesgPanel1");
  sbMesgPanel1->setTextFormat(Qt::PlainText);
  sbMesg->addWidget(sbMesgPanel0, 1);
  sbMesg->addPermanentWidget(sbMesgPanel1);

  sgCont = Named(new QTableWidget(2, 4, this), "sgCont");
  sgCont->hide();

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TFormEditControl2::Timer1Timer);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bbProtoc);
  buttons->addWidget(sbProtocStepOtl);
  buttons->addStretch(1);
  buttons->addWidget(bbAbort);
  buttons->addWidget(bbCancel);
  auto* steps = new QHBoxLayout;
  steps->addWidget(gbRun);
  steps->addWidget(gbSkip);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 0);
  layout->addLayout(titles);
  layout->addWidget(lbInpstr);
  layout->addWidget(reInpstr);
  layout->addWidget(lbOutstr);
  layout->addWidget(reOutstr);
  layout->addLayout(steps);
  layout->addLayout(buttons);
  layout->addWidget(sbMesg);
  resize(560, 470);

  // FormCreate
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
  // Wide enough for the whole of its blinking key hint in the window's final font and language.
  sbMesgPanel1->setFixedWidth(std::max(ScaleWindows ? 96 : 80, sbMesgPanel1->fontMetrics().horizontalAdvance(
                                                                     ToQt(TranslateStr("Закончить|Esc"))) + 12));
  for (QWidget* w : findChildren<QWidget*>()) {
    QString tip = w->toolTip();
    if (tip.contains(QLatin1Char('@'))) w->setToolTip(tip.replace(QLatin1Char('@'), QLatin1Char('\n')));
  }
  InstallLayoutKeys(this);

  // The run's view and the driver's slots while the dialog exists.
  EditStepView = this;
  ConvertStepView = this;
  ClearStepDialog = [] {
    if (FormEditControl2) FormEditControl2->ClearTitles();
  };
  CloseStepDialog = [] {
    if (FormEditControl2 && FormEditControl2->isVisible()) FormEditControl2->done(mrOk);
  };
  TraceStopButton = [](bool down) {
    if (FormEditControl2) FormEditControl2->sbProtocStepOtl->setChecked(down);
  };
  WritePauseFiles = [] {
    if (!FormComplexEdit) return WriteRunPauseFiles(nullptr);
    const ContextTable table = FormComplexEdit->TaskTable();
    return WriteRunPauseFiles(&table);
  };
}

TFormEditControl2::~TFormEditControl2() {
  if (shownOnce_) KeptPlace = geometry();
  if (sinkSet_)
    if (auto* port = dynamic_cast<QtUiPort*>(&Ui())) port->statusSink = savedStatus_;
  if (ProgressTarget == TProgressTarget::StepDialog) ProgressTarget = TProgressTarget::PageBlock;
  if (InfoStatusStepDialog == &StepDialogInfoStatus) InfoStatusStepDialog = nullptr;
  // The driver's slots are the dialog's of the run: a dialog freed after the next one was made (a
  // run ended with "Приостановить" or after a continue frees its dialog later) leaves them to
  // that one, whose pause would otherwise write no pause files.
  const bool current = FormEditControl2 == this || FormEditControl2 == nullptr;
  if (FormEditControl2 == this) FormEditControl2 = nullptr;
  if (EditStepView == this) EditStepView = nullptr;
  if (ConvertStepView == this) ConvertStepView = nullptr;
  if (!current) return;
  ClearStepDialog = nullptr;
  CloseStepDialog = nullptr;
  WritePauseFiles = nullptr;
  TraceStopButton = nullptr;
}

TFormEditControl2* GetFormEditControl2() {
  if (!FormEditControl2) {
    FormEditControl2 = new TFormEditControl2;
    if (KeptPlace) {
      // Never smaller than a dialog made anew (one enlarged since is larger).
      PlaceAsShownBefore(FormEditControl2,
                         QRect(KeptPlace->topLeft(), KeptPlace->size().expandedTo(FormEditControl2->size())));
    } else {
      PlaceOverActiveWindow(FormEditControl2);
    }
  }
  return FormEditControl2;
}

void ShowStepDialogForPageRun() {
  GetFormEditControl2()->ShowRunTitles();
  ExecEditStepDialog();
}

void RegisterStepDialog() {
  ShowStepDialogModal = ShowStepDialogForPageRun;
  SelfTestStepDialog = [] {
    GetFormEditControl2()->SetPanel(0, TranslateStr("Выберите клавишу редактирования"));
    ShowStepDialogForPageRun();
  };
}

int ExecEditStepDialog() {
  if (!EDR || !EDR->LDir || EDR->LDir->Empty() || EDR->StepMode == StepStop || EDR->StepMode == StepFinish)
    return mrNone;
  return GetFormEditControl2()->exec();
}

std::string TFormEditControl2::Panel(int i) const { return FromQt((i == 0 ? sbMesgPanel0 : sbMesgPanel1)->text()); }

void TFormEditControl2::SetPanel(int i, const std::string& text) {
  (i == 0 ? sbMesgPanel0 : sbMesgPanel1)->setText(ToQt(text));
}

void TFormEditControl2::done(int result) {
  Timer1->stop();
  QDialog::done(result);
  if (result == mrAbort) {
    if (FormEditControl2 == this) FormEditControl2 = nullptr;
    if (EditStepView == this) EditStepView = nullptr;
    if (ConvertStepView == this) ConvertStepView = nullptr;
    deleteLater();
  }
}

// ---- What the run fills ----

void TFormEditControl2::ShowRunTitles() {
  lbTitle0_2->setText(ToQt(StepDialogTitles.Title));
  lbTitle0_4->setText(ToQt(StepDialogTitles.CodeNames));
  for (QLabel* l : {lbTitle3_1, lbTitle3_2, lbTitle4_1, lbTitle4_2}) l->setVisible(StepDialogTitles.PatternLabels);
  sbProtocStepOtl->setVisible(StepDialogTitles.DebugButton);
}

void TFormEditControl2::ClearTitles() {
  // A file left to "Auto" has the code page the run decided for it.
  lbTitle0_4->setText(ToQt(StepDialogTitles.CodeNames));
  // A run clears the window at every file: what is empty already is left alone, since emptying
  // a text box rebuilds its document even when nothing is in it.
  for (QLabel* l : {lbTitle1_2, lbTitle2_2, lbTitle2_4, lbTitle2_6, lbTitle3_2, lbTitle4_2})
    if (!l->text().isEmpty()) l->clear();
  filling_ = true;
  for (QTextEdit* box : {reInpstr, reOutstr})
    if (!box->document()->isEmpty()) box->clear();
  shownOutput_.clear();
  outputWhole_ = false;
  caretMoved_ = false;
  filling_ = false;
  filled_ = false;
}

void TFormEditControl2::SetLineBox(QTextEdit* box, const QString& text, int selStart, int selLength,
                                   const char* colour) {
  filling_ = true;
  // The text comes in the box's plain format: the colour of the last mark would stay the
  // format at the caret and colour the whole of the next line.
  box->setCurrentCharFormat(QTextCharFormat());
  box->setPlainText(text);
  QTextCursor c(box->document());
  const int len = box->document()->characterCount() - 1;
  if (selStart >= 0 && selStart <= len) {
    c.setPosition(selStart);
    c.setPosition(std::min(len, selStart + std::max(0, selLength)), QTextCursor::KeepAnchor);
    if (colour && c.hasSelection()) {
      QTextCharFormat f;
      f.setForeground(QColor(QLatin1StringView(colour)));
      c.mergeCharFormat(f);
    }
  }
  box->setTextCursor(c);
  if (box == reOutstr) {
    // What a hand edit is told from: the text as the box gives it back, whatever the box made of
    // the line's characters.
    shownOutput_ = box->toPlainText();
    caretMoved_ = false;
  }
  filling_ = false;
}

void TFormEditControl2::ShowFound(const TEditStepFill& fill) {
  ClearTitles();
  if (!fill.StatusPrefix.empty()) SetPanel(0, fill.StatusPrefix + Panel(0));
  lbTitle1_2->setText(ToQt(fill.Directory));
  lbTitle2_2->setText(ToQt(fill.FileName));
  lbTitle2_4->setText(ToQt(fill.LineText));
  lbTitle2_6->setText(ToQt(fill.Masks));
  // "&" comes doubled, as a caption shows it; the labels here show plain text.
  auto single = [](std::string s) {
    for (size_t p = 0; (p = s.find("&&", p)) != std::string::npos; ++p) s.erase(p, 1);
    return s;
  };
  lbTitle3_2->setText(ToQt(single(fill.SearchText)));
  lbTitle4_2->setText(ToQt(single(fill.ReplaceText)));
  SetLineBox(reInpstr, ToBox(fill.InputPreview), fill.InputSelStart, fill.InputSelLength, "fuchsia");
  convertFill_ = false;
  filled_ = true;
  if (fill.ShowOutput) {
    if (fill.OutputIsMessage) SetLineBox(reOutstr, ToBox(fill.OutputPreview), -1, 0, nullptr);
    else SetLineBox(reOutstr, ToBox(fill.OutputPreview), fill.OutputSelStart, fill.OutputSelLength, "blue");
    // A preview of a line too long or holding control codes is no line to type over.
    outputWhole_ = !fill.OutputIsMessage && EDR && fill.OutputPreview == EDR->OutputLine;
  }
}

void TFormEditControl2::ShowQuiet() { ClearTitles(); }

void TFormEditControl2::TrimStatusAtBrace() {
  const std::string text = Panel(0);
  const size_t brace = text.find('{');
  if (brace != std::string::npos) SetPanel(0, text.substr(0, brace));
}

// A conversion clears the window at every line it does not show: an empty window stays as it is
// (its file's titles came with the file's start).
void TFormEditControl2::Clear() {
  if (filled_) ClearTitles();
}

void TFormEditControl2::Show(const TConvertStepFill& fill) {
  ClearTitles();
  lbTitle1_2->setText(ToQt(fill.Directory));
  lbTitle2_2->setText(ToQt(fill.FileName));
  lbTitle2_4->setText(ToQt(fill.LineText));
  lbTitle2_6->setText(ToQt(fill.Masks));
  SetLineBox(reInpstr, QString::fromStdU16String(fill.InputText), -1, 0, nullptr);
  SetLineBox(reOutstr, QString::fromStdU16String(fill.OutputText), -1, 0, nullptr);
  convertFill_ = true;
  filled_ = true;
  outputWhole_ = fill.OutputWhole;
}

// ---- Steps ----

void TFormEditControl2::SetBusy(bool on) {
  busy_ = on;
  QList<QWidget*> controls = {reInpstr, reOutstr, lbTitle0_1, lbTitle0_2, lbTitle0_3, lbTitle0_4,
                              lbTitle1_1, lbTitle1_2, lbTitle2_1, lbTitle2_2, lbTitle2_3, lbTitle2_4,
                              lbTitle2_5, lbTitle2_6, lbTitle3_1, lbTitle3_2, lbTitle4_1, lbTitle4_2};
  for (QAbstractButton* b : StepButtons->buttons()) controls << b;
  for (QWidget* w : controls) {
    if (on) w->setCursor(Qt::WaitCursor);
    else w->unsetCursor();
  }
}

void TFormEditControl2::StepButton(int code) {
  QAbstractButton* button = StepButtons->button(code);
  // A press while a step runs is ignored; a replayed script presses the buttons itself.
  if ((busy_ && !ScriptRunning) || !EDR) {
    if (button && !busy_) button->setChecked(false);
    return;
  }
  // Only the page's run that is being recorded keeps its steps (not the editor's, nor a
  // self-test's).
  RecordRunStep(code);
  if (button) button->setChecked(true);
  if (code == StepReplaceOnce) SetPanel(0, TranslateStr("Идет процесс редактирования ..."));
  if (code == StepSkipOnce) SetPanel(0, "");
  if (code >= StepReplaceOnce && code <= StepReplaceAll) HandOverOutputLine();
  SetBusy(true);
  // An Esc pressed while the dialog waited stops nothing: only one during the step does.
  ForgetEsc();
  RunEditStep(code);
  SetBusy(false);
  // "Закончить" came while the step ran, and the step reached a find before it stopped: the run
  // ends there as "Закончить" ends it.
  if (std::exchange(finishPending_, false) && EDR && EDR->LDir && !EDR->LDir->Empty() &&
      EDR->StepMode != StepStop && EDR->StepMode != StepFinish) {
    if (button) button->setChecked(false);
    EDR->StopRequested = false;
    FinishRun();
    return;
  }
  AfterStep(code);
}

void TFormEditControl2::AfterStep(int code) {
  QAbstractButton* button = StepButtons->button(code);
  // "Приостановить" during the step: the window closes once the pause is taken (or the run has
  // ended); a pause that could not be written leaves the run waiting here (told).
  if (std::exchange(pausePending_, false) &&
      (!EDR || EDR->PausedByUser || !EDR->LDir || EDR->LDir->Empty() || EDR->StepMode == StepStop ||
       EDR->StepMode == StepFinish)) {
    if (button) button->setChecked(false);
    done(mrAbort);
    return;
  }
  if (EDR && EDR->EditorDriven && (EDR->StepMode == StepStop || EDR->StepMode == StepFinish)) {
    if (button) button->setChecked(false);
    done(mrOk);
    if (QWidget* editor = TopLevel("TFormShowFile2")) {
      editor->activateWindow();
      if (QWidget* focus = editor->focusWidget()) focus->clearFocus();
    }
    return;
  }
  if (ScriptRunning) return;
  if (button) button->setChecked(false);
  std::string text = TranslateStr(kWaitKey);
  if (code >= StepReplaceOnce && code <= StepReplaceType && ArchiveCellTarget)
    text = TranslateStr("Контекст записан в архив; ") + text;
  SetPanel(0, text);
  SetPanel(1, "");
  PlaceCaret();
}

void TFormEditControl2::PlaceCaret() {
  placing_ = true;
  QTextCursor c = reOutstr->textCursor();
  c.setPosition(c.selectionEnd());
  reOutstr->setTextCursor(c);
  reOutstr->setFocus();
  placing_ = false;
}

bool TFormEditControl2::OutputTyped() const {
  // An emptied box takes back nothing: the proposal stands.
  const QString text = reOutstr->toPlainText();
  return outputWhole_ && !text.isEmpty() && text != shownOutput_;
}

void TFormEditControl2::HandOverOutputLine() {
  if (!EDR) return;
  const QString text = reOutstr->toPlainText();
  // A recorded run keeps the buttons pressed, not what was typed or where the caret was put.
  if (OutputTyped() || (caretMoved_ && outputWhole_ && !text.isEmpty())) TellUnrecorded(TUnrecorded::TypedLine);
  if (OutputTyped()) {
    // A line break typed at the end ends the line: it is no part of it.
    QString typed = text;
    if (typed.endsWith(QLatin1Char('\n'))) typed.chop(1);
    if (convertFill_) TakeTypedConvertedLine(typed.toStdU16String());
    else TakeTypedOutputLine(FromBox(typed));
  }
  // The caret of a whole line, a paragraph break standing for CR LF; a preview's places are no
  // places of the line.
  if (caretMoved_ && outputWhole_ && !text.isEmpty()) {
    const QTextCursor c = reOutstr->textCursor();
    SearchFromCaret(c.position() + c.block().blockNumber());
  }
}

void TFormEditControl2::sbRun1Click() { StepButton(StepReplaceOnce); }
void TFormEditControl2::sbRun2Click() { StepButton(StepReplaceFile); }
void TFormEditControl2::sbRun3Click() { StepButton(StepReplaceType); }
void TFormEditControl2::sbRun4Click() { StepButton(StepReplaceAll); }
void TFormEditControl2::sbIgn1Click() { StepButton(StepSkipOnce); }
void TFormEditControl2::sbIgn2Click() { StepButton(StepSkipFile); }
void TFormEditControl2::sbIgn3Click() { StepButton(StepSkipType); }
void TFormEditControl2::sbIgn4Click() { StepButton(StepSkipAll); }

void TFormEditControl2::bbCancelClick() {
  if (busy_ && !ScriptRunning) {
    // A step that runs stops where it is, as Esc stops it, and the run ends there as ended by the
    // user (the run's end tells it so).
    finishPending_ = true;
    if (EDR) {
      EDR->StopRequested = true;
      EDR->FinishedByUser = true;
    }
    return;
  }
  FinishRun();
}

void TFormEditControl2::reject() {
  if (!EDR) return;
  // The window closed for the program's end, or for another window's close, that waits for it (the
  // main window's close while the dialog waits at a find): the run stops as that close stops it,
  // not as "Закончить"; a continue keeps a pause of what it has not done (StopWaitingRun).
  const TProgramEnd end = ProgramEndRequested();
  if (!busy_ && (end == TProgramEnd::WindowClosed || end == TProgramEnd::OtherWindowClosed)) {
    EDR->StopByClose = true;
    done(mrCancel);
    return;
  }
  bbCancelClick();
}

void TFormEditControl2::FinishRun() {
  if (EDR) {
    RecordRunStep(StepFinish);
    ForgetEsc();
    RunEditStep(StepFinish);
  }
  done(mrCancel);
}

void TFormEditControl2::bbAbortClick() {
  if (!EDR) {
    done(mrAbort);
    return;
  }
  if (!busy_) {
    RecordRunStep(StepStop);
  } else {
    // The step it stops cannot stop at the same line when the script is replayed.
    TellUnrecorded(TUnrecorded::PauseInStep);
  }
  // A self-test's run is not paused (the engine says why): the dialog stays with it.
  if (!PauseEditRun(busy_)) return;
  if (busy_) {
    // The window closes when the running step has returned.
    pausePending_ = true;
    return;
  }
  done(mrAbort);
}

void TFormEditControl2::bbProtocClick() {
  ShowTextFile(ProgramFile(kWorkProtocolFile), TranslateStr("Протокол работы"), false);
  if (FormShowFile1) FormShowFile1->done(mrAbort);
}

void TFormEditControl2::sbProtocStepOtlClick() {
  TraceStopActive = sbProtocStepOtl->isChecked();
  TraceStepMode = false;
  RemoveCurrentBreakpoint = false;
  update();
}

void TFormEditControl2::Timer1Timer() {
  if (Timer1Tag == 0) SetPanel(1, TranslateStr("Закончить|Esc"));
  else if (Timer1Tag == 2) SetPanel(1, "");
  Timer1Tag = (Timer1Tag + 1) % StepDialogBlinkPeriod;
}

void TFormEditControl2::reOutstrSelectionChange() {
  // The window's own filling and caret placing are nothing the user chose.
  if (filling_ || placing_ || !EDR) return;
  caretMoved_ = true;
  // A table that searches line ends takes no typed line.
  const bool takesTyping = convertFill_ || !(ContextHasCR || ContextHasLF);
  EDR->OutputEditedByHand = takesTyping && OutputTyped();
}

// ---- Window events ----

void TFormEditControl2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  shownOnce_ = true;
  // The status bar shows the run's own status: a control's hint it showed before the window was
  // hidden is no hint of where the mouse is now (the mouse left no word of it while hidden).
  sbMesg->clearMessage();
  ProgressTarget = TProgressTarget::StepDialog;
  InfoStatusStepDialog = &StepDialogInfoStatus;
  if (auto* port = dynamic_cast<QtUiPort*>(&Ui())) {
    savedStatus_ = port->statusSink;
    port->statusSink = [this](const std::string& text) { SetPanel(0, text); };
    sinkSet_ = true;
  }
  PlaceCaret();
  Timer1Tag = 0;
  Timer1->start();
  if (FormComplexEdit && EDR && !EDR->EditorDriven && !EDR->NoPageStatus) FormComplexEdit->ShowPageStatus(0, "");
}

void TFormEditControl2::hideEvent(QHideEvent* event) {
  Timer1->stop();
  sbMesg->clearMessage();
  if (ProgressTarget == TProgressTarget::StepDialog) ProgressTarget = TProgressTarget::PageBlock;
  if (sinkSet_) {
    if (auto* port = dynamic_cast<QtUiPort*>(&Ui())) port->statusSink = savedStatus_;
    sinkSet_ = false;
  }
  QDialog::hideEvent(event);
}

void TFormEditControl2::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape &&
      (event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) == 0) {
    // While a step runs (its progress shown, or the hourglass before the progress comes).
    const std::string p0 = Panel(0);
    if (EDR && (busy_ || p0.find('/') != std::string::npos || p0.find("Обработка") != std::string::npos ||
                (ScriptRunning && EDR)))
      EDR->StopRequested = true;
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormEditControl2::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    // The page block and the file editor go down and come back with the dialog.
    const bool minimised = windowState() & Qt::WindowMinimized;
    for (const char* name : {"TFormComplexEdit", "TFormShowFile2"}) {
      QWidget* w = TopLevel(name);
      if (!w || w == this) continue;
      if (minimised && w->isVisible() && !w->isMinimized()) w->showMinimized();
      else if (!minimised && w->isMinimized()) w->showNormal();
    }
  } else if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") {
    TranslateForm(this);
  }
  QDialog::changeEvent(event);
}

bool TFormEditControl2::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    QWidget* child = childAt(help->pos());
    if (child == sbMesg || (child && sbMesg->isAncestorOf(child))) {
      const QString message = sbMesg->currentMessage();
      QToolTip::showText(help->globalPos(), message.isEmpty() ? sbMesgPanel0->text() : message, this);
      return true;
    }
    if (child && ShowTruncatedTextTip(child, event)) return true;
  }
  return QDialog::event(event);
}
