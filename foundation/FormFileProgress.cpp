/*
 * Shows how a shell file operation is getting on, in a dialog that comes up only after a delay.
 * TFileProgressWindow takes the operation's reports, keeps them in one TFileProgressState and
 * calls Tick, which makes the dialog or redraws it at a limited rate and lets events run. Begin
 * resets the state, Counting and then Totals lead from the count to known totals, File and Done
 * report the work, and End drops the dialog. The cancel button, Esc and the close box only request
 * a stop; the operation has to notice the request and end by itself.
 */
#include "foundation/FormFileProgress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/FileUtils.h"
#include "foundation/ProgramEnding.h"
#include "foundation/QtUiPort.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/ShellFileOperation.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/WindowScale.h"

namespace {

// Paths longer than this are shortened in the middle.
constexpr int ShownPathLength = 64;
// The window is redrawn at most this often while an operation runs.
constexpr int RepaintEveryMs = 50;
// Steps of the bar.
constexpr int BarSteps = 1000;

QLabel* Label(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1StringView(name));
  // Plain text keeps a file name that contains markup characters from being read as rich text.
  l->setTextFormat(Qt::PlainText);
  return l;
}

// 1234567 as "1 234 567".
std::string Grouped(std::int64_t n) {
  // A negative count is shown as 0. Blanks go in from the right, so the positions still to come do
  // not shift: for 1234567 i is 4 and then 1, while three digits or fewer start at i <= 0 and get
  // none.
  std::string digits = std::to_string(n < 0 ? 0 : n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), " ");
  return digits;
}

std::string OperationName(const TFileProgressState& s) {
  switch (s.operation) {
    case ShellCopy:
      return TranslateStr("Копирование");
    case ShellMove:
      return TranslateStr("Перемещение");
    default:
      return TranslateStr(s.toTrash ? "Удаление в корзину" : "Удаление");
  }
}

}  // namespace

TFormFileProgress::TFormFileProgress(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormFileProgress"));
  setWindowTitle(QStringLiteral("Korvix"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  lbOperation = Label(this, "lbOperation");
  QFont bold = lbOperation->font();
  bold.setBold(true);
  lbOperation->setFont(bold);
  lbSource = Label(this, "lbSource");
  lbTarget = Label(this, "lbTarget");
  lbFile = Label(this, "lbFile");
  lbFiles = Label(this, "lbFiles");
  lbBytes = Label(this, "lbBytes");
  pbProgress = new QProgressBar(this);
  pbProgress->setObjectName(QStringLiteral("pbProgress"));
  // The range is a fixed number of steps because QProgressBar takes int values, which 64-bit byte
  // totals could overflow.
  pbProgress->setRange(0, BarSteps);
  pbProgress->setTextVisible(false);
  bbCancel = new QPushButton(ToQt(TranslateStr("Отмена")), this);
  bbCancel->setObjectName(QStringLiteral("bbCancel"));
  connect(bbCancel, &QPushButton::clicked, this, &TFormFileProgress::bbCancelClick);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 10, 12, 10);
  layout->setSpacing(4);
  for (QWidget* w : {static_cast<QWidget*>(lbOperation), static_cast<QWidget*>(lbSource),
                     static_cast<QWidget*>(lbTarget), static_cast<QWidget*>(lbFile)})
    layout->addWidget(w);
  auto* counts = new QHBoxLayout;
  counts->addWidget(lbFiles, 1);
  counts->addWidget(lbBytes, 1);
  layout->addLayout(counts);
  layout->addWidget(pbProgress);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(bbCancel);
  layout->addLayout(buttons);
  setFixedWidth(480);
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
}

void TFormFileProgress::ShowState(const TFileProgressState& s) {
  lbOperation->setText(ToQt(OperationName(s)));
  lbSource->setText(ToQt(TranslateStr("Из: ") + ShortenPath(s.sourceFolder, ShownPathLength)));
  lbTarget->setText(ToQt(TranslateStr("В: ") + ShortenPath(s.targetFolder, ShownPathLength)));
  // Without a target folder the row is hidden, so its prefix never stands alone.
  lbTarget->setVisible(!s.targetFolder.empty());
  // During the count s.files is the number found so far, not the number done, and there is no
  // total to measure it against, so the bar stays at 0.
  if (s.counting) {
    lbFile->setText(ToQt(TranslateStr("Подсчет файлов ...")));
    lbFiles->setText(ToQt(TranslateStr("Файлов: ") + Grouped(s.files)));
    lbBytes->clear();
    pbProgress->setValue(0);
    return;
  }
  lbFile->setText(ToQt(ShortenPath(s.file, ShownPathLength)));
  lbFiles->setText(ToQt(TranslateStr("Файлов: ") + Grouped(s.files) + TranslateStr(" из ") + Grouped(s.totalFiles)));
  lbBytes->setText(ToQt(TranslateStr("Байт: ") + Grouped(s.bytes) + TranslateStr(" из ") + Grouped(s.totalBytes)));
  // By bytes, or by files when there are no bytes to copy (a delete of empty files, links).
  const double share = s.totalBytes > 0   ? static_cast<double>(s.bytes) / static_cast<double>(s.totalBytes)
                       : s.totalFiles > 0 ? static_cast<double>(s.files) / static_cast<double>(s.totalFiles)
                                          : 0.0;
  // 256 of 1024 bytes gives 0.25 and step 250. The clamp holds the bar at its end when more is
  // done than was counted: 1500 of 1000 gives 1.5, held to 1.0.
  pbProgress->setValue(static_cast<int>(std::clamp(share, 0.0, 1.0) * BarSteps));
}

void TFormFileProgress::bbCancelClick() {
  RequestRunStop();
  // The grey button shows that the request was taken while the current file is still being
  // finished.
  bbCancel->setEnabled(false);
}

void TFormFileProgress::reject() { bbCancelClick(); }

// Not QDialog's: it would ask reject(), which keeps the window up, and the close (the end of the
// program too) would be refused.
void TFormFileProgress::closeEvent(QCloseEvent* event) {
  bbCancelClick();
  // Accepting hides the dialog without deleting it, as WA_DeleteOnClose is not set. form_ still
  // holds it, so Tick goes on updating the hidden window and does not bring up a second one.
  event->accept();
}

// Started here as well as in Begin, so Tick has a running timer even when a report comes first.
TFileProgressWindow::TFileProgressWindow(int delayMs) : delayMs_(delayMs) { started_.start(); }

TFileProgressWindow::~TFileProgressWindow() = default;

void TFileProgressWindow::Begin(int operation, bool toTrash, const std::string& sourceFolder,
                                const std::string& targetFolder) {
  started_.start();
  state_ = TFileProgressState();
  state_.operation = operation;
  state_.toTrash = toTrash;
  state_.sourceFolder = sourceFolder;
  state_.targetFolder = targetFolder;
  Tick(false);
}

void TFileProgressWindow::Counting(std::int64_t filesFound) {
  state_.counting = true;
  state_.files = filesFound;
  Tick(false);
}

void TFileProgressWindow::Totals(std::int64_t files, std::int64_t bytes) {
  state_.counting = false;
  // The same field counted the files found and from here on counts the files done, so it starts
  // again at 0.
  state_.files = 0;
  state_.totalFiles = files;
  state_.totalBytes = bytes;
  Tick(true);
}

void TFileProgressWindow::File(const std::string& name) {
  state_.file = name;
  Tick(false);
}

void TFileProgressWindow::Done(std::int64_t files, std::int64_t bytes) {
  state_.files = files;
  state_.bytes = bytes;
  Tick(false);
}

// The state is kept, so State() still gives the last figures when the window is gone.
void TFileProgressWindow::End() { form_.reset(); }

void TFileProgressWindow::Tick(bool force) {
  if (!form_) {
    // Being forced does not shorten the delay. It is checked only when a report comes in, so one
    // long file can bring the window up later than delayMs_.
    if (started_.elapsed() < delayMs_) return;
    form_ = std::make_unique<TFormFileProgress>();
    // The window keeps the others still while it shows: a click elsewhere cannot start another
    // operation inside this one.
    form_->setWindowModality(Qt::ApplicationModal);
    form_->adjustSize();
    if (const QWidget* over = QApplication::activeWindow())
      form_->move(over->frameGeometry().center() - form_->rect().center());
    // The labels are filled before show(), so the window does not come up empty.
    form_->ShowState(state_);
    form_->show();
    shown_.start();
    LetEventsThroughAtWork();
    return;
  }
  // A skipped redraw loses nothing: the state is already stored, and the next Tick after the
  // interval shows the newest figures.
  if (!force && shown_.elapsed() < RepaintEveryMs) return;
  shown_.start();
  form_->ShowState(state_);
  LetEventsThroughAtWork();
}

std::unique_ptr<FileProgressSink> MakeFileProgressWindow() {
  if (!dynamic_cast<QtUiPort*>(&Ui())) return nullptr;
  return std::make_unique<TFileProgressWindow>();
}
