#include "foundation/FormShowFile1.h"

#include <cerrno>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

#include "foundation/ControlKeys.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormQueryInfo.h"
#include "foundation/HeldFile.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/ReplacementFile.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/StringList.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/UnsavedWork.h"
#include "foundation/WindowPlacement.h"
#include "foundation/WindowScale.h"

TTraceControls TraceControls;
std::function<bool(const std::string&, bool)> OpenFileInEditor;
std::function<bool()> FileEditorComparing;
std::function<void(QPrinter&)> ViewerPrinterSetup;
const TKeptStartState kKeptForTests(OpenFileInEditor, FileEditorComparing, ViewerPrinterSetup);
TFormShowFile1* FormShowFile1 = nullptr;

namespace {

QAction* MenuItem(QMenu* menu, const char* name, const char* text) {
  QAction* a = menu->addAction(ToQt(text));
  a->setObjectName(QLatin1StringView(name));
  return a;
}

// A top-level window of the program by its class name, if it exists.
QWidget* TopLevelNamed(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1StringView(name)) return w;
  return nullptr;
}

// The breakpoint field shown black (breakpoints on) or silver with the hint how to turn them on.
void MarkBreakField(bool on) {
  QLineEdit* field = TraceControls.edNumDP;
  if (!field) return;
  QPalette p = field->palette();
  p.setColor(QPalette::Text, on ? Qt::black : QColor(192, 192, 192));
  field->setPalette(p);
  field->setToolTip(on ? QString()
                       : ToQt(TranslateStr(
                             "Точки останова отключены, для включения нажмите \"Установить\"")));
}

void SetFlag(bool* flag, bool value) {
  if (flag) *flag = value;
}

// Asks for a row list of the debug trace and keeps it in the field, the list and [ProtDebug].
void AskTraceRows(const char* prompt, QLineEdit* field, TStringList* rows, const char* key) {
  const std::string answer =
      QueryInput(TranslateStr(prompt), field ? FromQt(field->text()) : std::string(),
                 TranslateStr("разделители: диапазон (-), список (;)"), true, 0, true, true, true, true);
  if (answer == "<break>") return;
  if (field) field->setText(ToQt(answer));
  if (rows) {
    rows->Clear();
    ParseNumberList(answer, *rows);
  }
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteString("ProtDebug", key, answer);
  if (!ini.UpdateFile()) ReportFileNotWritten(ini.FileName(), errno);
}

}  // namespace

TFormShowFile1::TFormShowFile1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormShowFile1"));
  setWindowTitle(ToQt("Просмотр файла"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  mmInfo = new QPlainTextEdit(this);
  mmInfo->setObjectName(QStringLiteral("mmInfo"));
  mmInfo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  mmInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmInfo->setTabChangesFocus(false);
  mmInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  sbMesg = new QStatusBar(this);
  sbMesg->setObjectName(QStringLiteral("sbMesg"));

  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  pmSave = MenuItem(PopupMenu2, "pmSave", "Сохранить как ...");
  pmPrnt = MenuItem(PopupMenu2, "pmPrnt", "Печать");
  pmPrnt->setToolTip(ToQt(TranslateStr("Распечатка текста через \"Блокнот\"")));
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  pmOpt1 = MenuItem(PopupMenu1, "pmOpt1", "Установить точки останова на каждом шаге");
  pmOpt5 = MenuItem(PopupMenu1, "pmOpt5", "Удалить точки останова на каждом шаге");
  PopupMenu1->addSeparator();
  pmOpt2 = MenuItem(PopupMenu1, "pmOpt2", "Удалить все точки останова");
  pmOpt3 = MenuItem(PopupMenu1, "pmOpt3", "Удалить текущую точку останова");
  pmOpt4 = MenuItem(PopupMenu1, "pmOpt4", "Восстановить все точки останова");
  PopupMenu1->addSeparator();
  pmOpt6 = MenuItem(PopupMenu1, "pmOpt6", "Установить точки останова заново ...");
  pmOpt7 = MenuItem(PopupMenu1, "pmOpt7", "Установить точки выдачи в протокол заново ...");
  ActiveMenu = PopupMenu2;
  connect(pmSave, &QAction::triggered, this, &TFormShowFile1::pmSaveClick);
  connect(pmPrnt, &QAction::triggered, this, &TFormShowFile1::pmPrntClick);
  connect(pmOpt1, &QAction::triggered, this, &TFormShowFile1::pmOpt1Click);
  connect(pmOpt2, &QAction::triggered, this, &TFormShowFile1::pmOpt2Click);
  connect(pmOpt3, &QAction::triggered, this, &TFormShowFile1::pmOpt3Click);
  connect(pmOpt4, &QAction::triggered, this, &TFormShowFile1::pmOpt4Click);
  connect(pmOpt5, &QAction::triggered, this, &TFormShowFile1::pmOpt5Click);
  connect(pmOpt6, &QAction::triggered, this, &TFormShowFile1::pmOpt6Click);
  connect(pmOpt7, &QAction::triggered, this, &TFormShowFile1::pmOpt7Click);
  mmInfo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(mmInfo, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    if (ActiveMenu) ActiveMenu->popup(mmInfo->mapToGlobal(p));
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(mmInfo, 1);
  layout->addWidget(sbMesg);
  resize(460, 560);
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
}

TFormShowFile1::~TFormShowFile1() {
  if (FormShowFile1 == this) FormShowFile1 = nullptr;
}

void TFormShowFile1::SetLines(const std::vector<std::string>& lines, CyrPage page) {
  QStringList list;
  for (const std::string& line : lines) list << CyrPageToQt(line, page);
  mmInfo->setPlainText(list.join(QLatin1Char('\n')));
  mmInfo->document()->setModified(false);
}

std::vector<std::string> TFormShowFile1::Lines(CyrPage page, TLostChars* lost) const {
  std::vector<std::string> lines;
  const QTextDocument* doc = mmInfo->document();
  if (doc->isEmpty()) return lines;
  // Block by block: the plain text of the whole document turns every no-break space into a space.
  // A line break typed with Shift+Enter stays inside its block.
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    for (const QString& line : b.text().split(QChar::LineSeparator)) lines.push_back(CyrPageFromQt(line, page, lost));
  return lines;
}

void TFormShowFile1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (InterfaceLang == "EN") TranslateForm(this);
}

void TFormShowFile1::reject() { done(mrCancel); }

void TFormShowFile1::done(int result) {
  QDialog::done(result);
  if (result == mrAbort) {
    if (FormShowFile1 == this) FormShowFile1 = nullptr;
    deleteLater();
  }
}

void TFormShowFile1::pmSaveClick() {
  std::string name;
  if (!Ui().ChooseSaveFile(TranslateStr("Выбор файла для записи"), TranslateStr("Все файлы (*.*)|*.*"), name, {},
                           ReplaceAsk::ByCaller) ||
      name.empty())
    return;
  if (FileExists(name)) {
    const std::string question = TranslateStr("Файл ") + ShortenPath(name, 50) + "\r\n" +
                                 TranslateStr("уже существует.") + " " + TranslateStr("Заменить его?");
    if (Ui().Ask(question, "Korvix", BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes) return;
  }
  TLostChars lost;
  const std::vector<std::string> lines = Lines(CyrPage::Win, &lost);
  if (lost.Count > 0 && !AskToWriteLostChars(lost, CyrPageName(CyrPage::Win))) return;
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  if (!WriteFileAtomic(name, bytes)) ReportFileNotWritten(name, errno);
}

bool PrintTextLines(const std::vector<std::string>& lines, QPrinter& printer) {
  // The text goes through a temporary file of its own; the program folder's exchange files
  // are never touched.
  QTemporaryFile file;
  if (!file.open()) return false;
  QStringList list;
  for (const std::string& line : lines) list << ToQt(line);
  const QByteArray utf8 = list.join(QLatin1Char('\n')).toUtf8();
  if (file.write(utf8) != utf8.size() || !file.flush() || !file.seek(0)) return false;
  QTextDocument doc;
  doc.setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  doc.setPlainText(QString::fromUtf8(file.readAll()));
  doc.print(&printer);
  return true;
}

void TFormShowFile1::pmPrntClick() {
  QPrinter printer;
  if (ViewerPrinterSetup) ViewerPrinterSetup(printer);
  // A print to a file goes into the work file of that file, which takes its place once the print
  // is whole; the printer writes by a name, an unnamed file's.
  std::unique_ptr<ReplacementFile> work;
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    work = std::make_unique<ReplacementFile>(std::filesystem::path(printer.outputFileName().toStdString()));
    const std::string name = work->LibraryName();
    if (name.empty()) {
      ShowMsg(TranslateStr("Печать невозможна"), 1);
      return;
    }
    printer.setOutputFileName(QString::fromStdString(name));
  }
  if (!printer.isValid() || !PrintTextLines(Lines(), printer) || (work && !(work->TakeLibraryFile() && work->Commit())))
    ShowMsg(TranslateStr("Печать невозможна"), 1);
}

void TFormShowFile1::pmOpt1Click() {
  SetFlag(TraceControls.StepMode, true);
  MarkBreakField(true);
}

void TFormShowFile1::pmOpt5Click() {
  SetFlag(TraceControls.StepMode, false);
  MarkBreakField(false);
}

void TFormShowFile1::pmOpt2Click() {
  SetFlag(TraceControls.StepMode, false);
  SetFlag(TraceControls.BreakpointsOn, false);
  MarkBreakField(false);
}

void TFormShowFile1::pmOpt3Click() {
  SetFlag(TraceControls.StepMode, false);
  SetFlag(TraceControls.RemoveCurrent, true);
  MarkBreakField(true);
}

void TFormShowFile1::pmOpt4Click() {
  if (TraceControls.BreakRows) {
    TraceControls.BreakRows->Clear();
    if (TraceControls.BreakText) ParseNumberList(*TraceControls.BreakText, *TraceControls.BreakRows);
  }
  SetFlag(TraceControls.BreakpointsOn, true);
  SetFlag(TraceControls.StepMode, false);
  MarkBreakField(true);
}

void TFormShowFile1::pmOpt6Click() {
  AskTraceRows("Точки останова в Таблице контекстов", TraceControls.edNumDP, TraceControls.BreakRows, "NumDP");
}

void TFormShowFile1::pmOpt7Click() {
  AskTraceRows("Точки выдачи в протокол из Таблицы контекстов", TraceControls.edNumTC, TraceControls.TraceRows,
               "NumTC");
}

TFormShowFile1* GetShowFile1Form() {
  // No parent: a window freed later must not take this one with it.
  if (!FormShowFile1) {
    FormShowFile1 = new TFormShowFile1;
    PlaceOverActiveWindow(FormShowFile1);
  }
  return FormShowFile1;
}

namespace {

// The question about the text edited in the viewer as it closes: "Да" writes it back to the file
// in its own code page, "Нет" lets it go, "Отмена" (and Esc) keeps the viewer with it. Characters
// the code page lacks are named before they are written as "?", and without the user's leave the
// text stays, as it stays when it could not be written. True when the viewer may go.
// The viewer's edits as they stand (what an answer "Нет" at the program's end was given about).
std::string ViewerText(const TFormShowFile1* f) { return f->mmInfo->toPlainText().toStdString(); }

bool AnswerViewerEdits(TFormShowFile1* f, const THeldFile& held, const std::string& fileName, CyrPage page,
                       const std::string& lineEnd, TLetGoInThisEnd& letGo) {
  if (!f->mmInfo->document()->isModified() || letGo.Holds(ViewerText(f))) return true;
  const UiAnswer a =
      Ui().Ask(TranslateStr("Записать изменения в файл?"), "Korvix", BtnYes | BtnNo | BtnCancel, UiAnswer::Yes);
  if (a == UiAnswer::Cancel) return false;
  if (a == UiAnswer::Yes) {
    TLostChars lost;
    const std::vector<std::string> lines = f->Lines(page, &lost);
    if (lost.Count > 0 && !AskToWriteLostChars(lost, CyrPageName(page))) return false;
    // A file changed since the viewer read it is written over only on the user's word.
    const TSaveOverChanged over(held, fileName);
    if (!over) return false;
    if (!SaveViewedText(fileName, lines, lineEnd)) {
      ReportFileNotWritten(fileName, errno);
      return false;
    }
  } else if (AskingAtProgramEnd()) {
    // "Нет" at the program's end: for the rest of that end only, the edits staying on the screen.
    letGo.Note(ViewerText(f));
    return true;
  }
  f->mmInfo->document()->setModified(false);
  return true;
}

// With nobody to answer (a signal): the edited text in a recovery file beside the file, never over
// it, named on the console and offered in the editor at the next start.
void KeepViewerEdits(TFormShowFile1* f, const std::string& fileName, CyrPage page, const std::string& lineEnd) {
  std::string bytes;
  for (const std::string& line : f->Lines(page)) bytes += line + lineEnd;
  KeepWorkText(TranslateStr("Несохраненный текст файла") + " " + fileName, fileName, bytes, TRecovered::Text);
}

}  // namespace

void ShowTextFile(const std::string& fileName, const std::string& caption, bool readOnly) {
  if (!FileExists(fileName)) {
    ShowMsg(TranslateStr("Нет файла показа"), 1);
    return;
  }
  TViewedText text;
  if (!LoadTextForView(fileName, text)) {
    ShowMsg(TranslateStr("Нет файла показа") + "\r\n" + fileName, 1);
    return;
  }
  QWidget* editor = TopLevelNamed("TFormShowFile2");
  const bool comparing = editor && FileEditorComparing && FileEditorComparing();
  const ShowTarget target = ChooseShowTarget(fileName, editor != nullptr, comparing, text.Irregular, text.LineCount);
  if (target != ShowTarget::Viewer && OpenFileInEditor) {
    if (OpenFileInEditor(fileName, target == ShowTarget::EditorViewMode)) return;
  }
  if (editor && target == ShowTarget::Viewer) {
    if (auto* panel = editor->findChild<QLabel*>(QStringLiteral("sbMesgPanel4"))) {
      panel->setText(ToQt(TranslateStr("Идет подготовка выдачи протокола ...")));
      panel->repaint();
    }
  }

  TFormShowFile1* f = GetShowFile1Form();
  f->ActiveMenu = f->PopupMenu2;
  f->resize(460, 560);
  f->mmInfo->setReadOnly(readOnly);
  f->setWindowTitle(ToQt(caption.empty() ? TranslateStr("Файл: ") + ShortenPath(fileName, 50) : caption));
  const CyrPage page = ViewedPage(text.CodePage);
  f->SetLines(text.Lines, page);
  f->sbMesg->showMessage(ToQt(ViewerStatusText(text.CodePage, text.LineCount)));
  // The program's end meets the edits as the viewer's close does, or keeps them.
  const std::string lineEnd = text.LineEnd;
  TLetGoInThisEnd letGo;
  // The file shown is the user's work in hand while the viewer holds it.
  THeldFile held([f] { return f->mmInfo->document()->isModified(); },
                 [f] { f->mmInfo->document()->setModified(true); });
  held.Took(fileName);
  const TUnsavedWorkEntry edits(TUnsavedWork{
      f, [f, &letGo] { return f->mmInfo->document()->isModified() && !letGo.Holds(ViewerText(f)); },
      [f, &held, fileName, page, lineEnd, &letGo] {
        ShowInFront(f);
        return AnswerViewerEdits(f, held, fileName, page, lineEnd, letGo);
      },
      [f, fileName, page, lineEnd] { KeepViewerEdits(f, fileName, page, lineEnd); }});
  for (;;) {
    f->exec();
    // Ended by a signal: the edits are kept beside the file, and nothing is written over it.
    if (ProgramEndRequested() == TProgramEnd::Signal) break;
    if (AnswerViewerEdits(f, held, fileName, page, lineEnd, letGo)) break;
  }
  f->done(mrAbort);
}

void ShowWorkProtocol() {
  ProtocolShowing = true;
  bool debug = false;
  if (QWidget* block = TopLevelNamed("TFormComplexEdit"); block && block->isVisible()) {
    auto* pages = block->findChild<QTabWidget*>(QStringLiteral("pcComplexEdit"));
    auto* kind = block->findChild<QComboBox*>(QStringLiteral("cmbViewProt_0"));
    debug = pages && pages->currentIndex() == 0 && kind && kind->currentIndex() == 5;
  }
  if (debug)
    ShowTextFile(ProgramFile(kTotalProtocolFile), TranslateStr("Протокол отладки"), false);
  else
    ShowTextFile(ProgramFile(kWorkProtocolFile), TranslateStr("Протокол работы"), false);
  ProtocolShowing = false;
}

void ShowScriptProtocol() {
  ShowTextFile(ProgramFile(kScriptProtocolFile), TranslateStr("Протокол прохождения сценария"), false);
}

void FilePropertiesText(const std::string& fileName) {
  if (fileName.empty()) {
    ShowMsg(TranslateStr("Нет файла показа"), 1);
    return;
  }
  TFormShowFile1* f = GetShowFile1Form();
  const QPalette hint = QToolTip::palette();
  QPalette p = f->mmInfo->palette();
  p.setColor(QPalette::Base, hint.color(QPalette::ToolTipBase));
  f->mmInfo->setPalette(p);
  f->mmInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  f->mmInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  f->resize(ScaleWindows ? QSize(370, 240) : QSize(340, 220));
  if (QScreen* screen = QGuiApplication::primaryScreen())
    f->move(screen->availableGeometry().center() - f->rect().center());
  const std::vector<std::string> lines = FilePropertiesLines(fileName);
  if (lines.size() > 1) f->setWindowTitle(ToQt(TranslateStr("Свойства файла")));
  f->SetLines(lines);
  f->exec();
  f->done(mrAbort);
}
