/*
 * Builds the test window and turns its button clicks into calls of the self-test functions. The
 * runs are given the one report_, and ShowReport then puts its lines into the memo; status texts
 * come earlier, through the report's own callback, while a run is still at work. That callback
 * lets events through, so the click handlers first look for the hourglass cursor and do nothing
 * while it is shown. Showing the window sets KeepRussianTexts and clears the last report; done
 * resets the flag.
 */
#include "pageblock/FormTest.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include "foundation/ControlKeys.h"
#include "foundation/FormBuild.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramEnding.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowScale.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditControl2.h"

// Null until GetFormTest makes the window, and null again once that window is destroyed.
TFormTest* FormTest = nullptr;

namespace {

// Indexed by the button's own number: the empty entry 0 makes kScriptCaptions[6] the caption of
// bbScriptEdit6.
const char* const kScriptCaptions[] = {"",
                                       "Тест1: сценарий",
                                       "Тест2: сценарий",
                                       "Тест3: сценарий",
                                       "Тест4: сценарий",
                                       "Тест5: сценарий",
                                       "Тест6: сценарий  (списки)",
                                       "Тест7: сценарий  (LINGVO)",
                                       "Тест8: сценарий  (DOCCI)",
                                       "Тест9: сценарий  (JAVAR)",
                                       "Тест10: сценарий  (FORPAS)",
                                       "Тест11: сценарий  (INLINE)",
                                       "Тест12: сценарий  (ED0d0a)"};

// A push button in a QDialog is auto-default, so Enter pressed in a spin box could click one and
// start a test; setAutoDefault(false) prevents that.
QPushButton* Button(QWidget* parent, const std::string& name, const std::string& caption) {
  auto* b = new QPushButton(ToQt(caption), parent);
  b->setObjectName(QString::fromLatin1(name.c_str()));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// The window has no parent and done does not delete it, so a later call gives back the same object
// with its widgets and its old report, which FormShow clears.
TFormTest* GetFormTest() {
  if (!FormTest) FormTest = new TFormTest;
  return FormTest;
}

TFormTest::TFormTest(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormTest"));
  setWindowTitle(ToQt("Тестирование инструментального комплекса Korvix"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  auto* buttons = new QGridLayout;
  // Element 0 of both button arrays stays null. Button k stands in grid row k - 1, so button 3 is
  // in row 2.
  for (int k = 1; k <= 7; ++k) {
    bbContextEdit[static_cast<size_t>(k)] = Button(this, "bbContextEdit" + std::to_string(k),
                                                   "Тест" + std::to_string(k) + ": контекстная замена");
    buttons->addWidget(bbContextEdit[static_cast<size_t>(k)], k - 1, 0);
  }
  for (int k = 1; k <= 12; ++k) {
    bbScriptEdit[static_cast<size_t>(k)] = Button(this, "bbScriptEdit" + std::to_string(k), kScriptCaptions[k]);
    buttons->addWidget(bbScriptEdit[static_cast<size_t>(k)], k - 1, 1);
  }
  bbCntTest = Button(this, "bbCntTest", "Tестирование контекстов:");
  bbScrTest = Button(this, "bbScrTest", "Tестирование сценариев:");
  lbFrom = NamedLabel(this, "lbFrom", "От");
  seFrom = Named(new QSpinBox(this), "seFrom");
  lbTo = NamedLabel(this, "lbTo", "До");
  seTo = Named(new QSpinBox(this), "seTo");
  // Both series read the same two boxes, so the range goes up to the twelve script tests.
  for (QSpinBox* s : {seFrom, seTo}) s->setRange(1, 12);
  seFrom->setValue(1);
  seTo->setValue(12);
  auto* series = new QHBoxLayout;
  series->addWidget(bbCntTest);
  series->addWidget(bbScrTest);
  series->addWidget(lbFrom);
  series->addWidget(seFrom);
  series->addWidget(lbTo);
  series->addWidget(seTo);
  series->addStretch(1);

  mmTest = Named(new QPlainTextEdit(this), "mmTest");
  mmTest->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The memo only mirrors report_.Lines; text typed here would be lost at the next ShowReport.
  mmTest->setReadOnly(true);
  bbCancelTest = Button(this, "bbCancelTest", "Выйти");
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(bbCancelTest);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(buttons);
  lay->addLayout(series);
  lay->addWidget(mmTest, 1);
  lay->addLayout(bottom);
  lay->addWidget(sbMesg);

  using Handler = void (TFormTest::*)();
  // The handlers are picked by button number too. The null at 0 is never connected, because the
  // loops below start at 1.
  static const Handler contextHandlers[] = {nullptr,
                                            &TFormTest::bbContextEdit1Click,
                                            &TFormTest::bbContextEdit2Click,
                                            &TFormTest::bbContextEdit3Click,
                                            &TFormTest::bbContextEdit4Click,
                                            &TFormTest::bbContextEdit5Click,
                                            &TFormTest::bbContextEdit6Click,
                                            &TFormTest::bbContextEdit7Click};
  static const Handler scriptHandlers[] = {nullptr,
                                           &TFormTest::bbScriptEdit1Click,
                                           &TFormTest::bbScriptEdit2Click,
                                           &TFormTest::bbScriptEdit3Click,
                                           &TFormTest::bbScriptEdit4Click,
                                           &TFormTest::bbScriptEdit5Click,
                                           &TFormTest::bbScriptEdit6Click,
                                           &TFormTest::bbScriptEdit7Click,
                                           &TFormTest::bbScriptEdit8Click,
                                           &TFormTest::bbScriptEdit9Click,
                                           &TFormTest::bbScriptEdit10Click,
                                           &TFormTest::bbScriptEdit11Click,
                                           &TFormTest::bbScriptEdit12Click};
  for (int k = 1; k <= 7; ++k)
    connect(bbContextEdit[static_cast<size_t>(k)], &QPushButton::clicked, this, contextHandlers[k]);
  for (int k = 1; k <= 12; ++k)
    connect(bbScriptEdit[static_cast<size_t>(k)], &QPushButton::clicked, this, scriptHandlers[k]);
  connect(bbCntTest, &QPushButton::clicked, this, &TFormTest::bbCntTestClick);
  connect(bbScrTest, &QPushButton::clicked, this, &TFormTest::bbScrTestClick);
  connect(bbCancelTest, &QPushButton::clicked, this, [this] { done(mrCancel); });

  // Called from inside a run: the message is set first and events are let through after it, so it
  // can be painted before the test goes on.
  report_.Status = [this](const std::string& text) {
    sbMesg->showMessage(ToQt(text));
    LetEventsThroughAtWork();
  };
  report_.ShowContextPage = [] { ActivateComplexEditTab(0); };

  resize(640, 560);
  InstallLayoutKeys(this);
}

TFormTest::~TFormTest() {
  // Compared with this, so that destroying some other TFormTest leaves the shared pointer alone.
  if (FormTest == this) FormTest = nullptr;
}

// Read from the report and not from the memo, so a report line that itself holds a line break
// stays one element here.
std::vector<std::string> TFormTest::MemoLines() const { return report_.Lines; }

std::string TFormTest::StatusText() const { return FromQt(sbMesg->currentMessage()); }

// Replaces the whole memo text. The break stands before each line but the first: "a" and "b" give
// "a\nb", with none at the end, and an empty report gives an empty memo.
void TFormTest::ShowReport() {
  std::string text;
  for (size_t i = 0; i < report_.Lines.size(); ++i) text += (i ? "\n" : "") + report_.Lines[i];
  mmTest->setPlainText(ToQt(text));
}

// ---- Tests ----

void TFormTest::RunContextTest(QObject* sender, const std::string& testFile, const std::string& tableFile,
                               bool secondPart, const std::string& number, const std::string& referenceFile) {
  // A test of its own button is stepped through the run-step dialog: the dialog is there before
  // the run, so the first find already fills it, as a run of the page block's "Начать" does.
  if (sender != bbCntTest && SelfTestStepDialog) GetFormEditControl2();
  ::RunContextTest(report_, sender == bbCntTest, testFile, tableFile, secondPart, number, referenceFile);
  ShowReport();
}

void TFormTest::RunScriptTest(QObject* sender, const std::string& scriptFile, const std::string& referenceFile,
                              const std::string& number) {
  (void)sender;  // the replay always runs as the self-test's ("bbScrTest": no closing message)
  ::RunScriptTest(report_, scriptFile, referenceFile, number);
  ShowReport();
}

// Buttons count from 1 and the case list from 0, so button 3 runs ContextTestCases()[2].
void TFormTest::ContextButton(int k) {
  if (IsHourglassCursor()) return;
  const TContextTestCase& c = ContextTestCases()[static_cast<size_t>(k - 1)];
  QObject* sender = bbContextEdit[static_cast<size_t>(k)];
  RunContextTest(sender, c.TestFile, c.Table, false, c.Number, c.Reference);
  // A case with a second table is run once more on the same test file and reference, as the second
  // part and under its own number.
  if (!c.SecondTable.empty()) RunContextTest(sender, c.TestFile, c.SecondTable, true, c.SecondNumber, c.Reference);
}

void TFormTest::ScriptButton(int k) {
  // A click can arrive while another test is letting events through; a second run would then write
  // into the same report_.
  if (IsHourglassCursor()) return;
  const TScriptTestCase& c = ScriptTestCases()[static_cast<size_t>(k - 1)];
  RunScriptTest(bbScriptEdit[static_cast<size_t>(k)], c.Script, c.Reference, c.Number);
}

void TFormTest::bbCntTestClick() {
  if (IsHourglassCursor()) return;
  RunContextTestSeries(report_, seFrom->value(), seTo->value());
  ShowReport();
  // The run may have brought the page block forward, so the test window is put on top again to
  // show its report.
  raise();
  activateWindow();
}

void TFormTest::bbScrTestClick() {
  if (IsHourglassCursor()) return;
  RunScriptTestSeries(report_, seFrom->value(), seTo->value());
  ShowReport();
  raise();
  activateWindow();
}

// ---- Window ----

void TFormTest::FormShow() {
  // Set before a test can be started from the window; FormCloseQuery takes it back.
  KeepRussianTexts = true;
  report_.Lines.clear();
  report_.Mark = 0;
  mmTest->clear();
  sbMesg->clearMessage();
}

// Never refuses the close. It is called for its effect on KeepRussianTexts.
bool TFormTest::FormCloseQuery() {
  KeepRussianTexts = false;
  return true;
}

void TFormTest::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for example when a minimized window is
  // restored. It is no new opening, and clearing then would lose the report.
  if (!event->spontaneous()) FormShow();
}

void TFormTest::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // With the English interface the form is translated each time the window becomes the active one.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

// "Выйти", Esc and the title bar's close all end here, since QDialog's reject calls done, so the
// flag is reset whichever way the window is left.
void TFormTest::done(int result) {
  if (!FormCloseQuery()) return;
  QDialog::done(result);
}
