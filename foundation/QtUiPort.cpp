#include "foundation/QtUiPort.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>
#include <memory>

#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormQueryInfo.h"
#include "foundation/ProgramEnding.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"

namespace {

// The title of a box the port shows: its caption, else the program's name. A box with an empty
// title would be titled by the desktop with the name of the executable file ("korvix"), so the
// boxes of one program came titled two ways.
QString BoxTitle(const std::string& caption) { return caption.empty() ? QStringLiteral("Korvix") : ToQt(caption); }

// Qt file filters use ";;" between entries and take the patterns from the parentheses at the
// end, split at blanks; the system's filters are "Text|*.txt|All|*.*", most of them with the
// patterns already in the text ("Все файлы (*.*)|*.*", "Интернет-файлы (*.htm,*.html)|*.htm;
// *.html"), which are then written the way Qt reads them instead of a second time.
QString QtFilter(const std::string& filter) {
  if (filter.empty()) return {};
  static const QRegularExpression separators(QStringLiteral("[ ,;]+"));
  QStringList parts = ToQt(filter).split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QStringList patterns = parts[i + 1].split(separators, Qt::SkipEmptyParts);
    QString text = parts[i].trimmed();
    const qsizetype open = text.lastIndexOf(QLatin1Char('('));
    const bool written = text.endsWith(QLatin1Char(')')) && open >= 0 &&
                         text.mid(open + 1, text.size() - open - 2).split(separators, Qt::SkipEmptyParts) == patterns;
    text = written ? text.left(open) : text + QLatin1Char(' ');
    out << text + QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return out.join(QStringLiteral(";;"));
}

// The size and date columns of a file dialog's detail view: Qt writes them in the desktop's
// locale, and its sizes in IEC units ("KiB") whatever the locale; here they are written in the
// program's locale, which follows the interface language.
class TFileColumnTexts final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString Text(const QModelIndex& index) const {
    QStyleOptionViewItem option;
    initStyleOption(&option, index);
    return option.text;
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* model = qobject_cast<const QFileSystemModel*>(index.model());
    if (!model) return;
    if (index.column() == 1 && !model->isDir(index)) option->text = FileSizeText(model->size(index));
    if (index.column() == 3) option->text = FileTimeText(model->lastModified(index));
  }
};

// Shows a file dialog modally. Qt's own dialog (where the desktop offers none) gives its size,
// type and date columns the room their texts need, the name column the rest: a Russian header
// and a date with its time are wider than the widths it starts with.
bool ExecFileDialog(QFileDialog& dialog) {
  if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    dialog.resize(std::max(dialog.width(), 760), std::max(dialog.height(), 440));
  }
  return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
}

// Where a file dialog opens for a path: Qt's dialog opens on the folder the path names or on the
// one above it, and else on the folder it showed last, which has nothing to do with the field
// the user chose from. A path whose folders are gone further up opens on the nearest of them that
// is there, as the program's own picker does; a file's name is kept for the dialog to propose.
QString StartPath(const std::string& path, QFileDialog::FileMode mode) {
  if (path.empty() || path[0] != '/' || DirExists(path) || DirExists(ParentDir(path))) return ToQt(path);
  std::string folder = DeepestExistingDir(path);
  if (folder.empty()) folder = "/";
  const std::string name = path.back() == '/' ? std::string() : path.substr(path.rfind('/') + 1);
  return ToQt(mode == QFileDialog::Directory || name.empty() ? folder : AddBackslash(folder) + name);
}

QFileDialog* NewFileDialog(const std::string& caption, const std::string& path, const std::string& filter,
                           QFileDialog::FileMode mode) {
  auto* dialog = new QFileDialog(QApplication::activeWindow(), ToQt(caption), StartPath(path, mode), QtFilter(filter));
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  dialog->setFileMode(mode);
  return dialog;
}

}  // namespace

QString FileSizeText(qint64 bytes) {
  const QLocale locale;
  if (bytes < 1024)
    return locale.toString(bytes) + QLatin1Char(' ') +
           (locale.language() == QLocale::Russian ? ToQt("байт") : QStringLiteral("bytes"));
  return locale.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString FileTimeText(const QDateTime& time) { return QLocale().toString(time, QLocale::ShortFormat); }

void LocalizeFileDialog(QFileDialog& dialog) {
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!view) return;  // the desktop's own dialog writes its texts itself
  for (int column : {1, 3})
    if (!dynamic_cast<TFileColumnTexts*>(view->itemDelegateForColumn(column)))
      view->setItemDelegateForColumn(column, new TFileColumnTexts(view));
}

QString FileDialogCellText(QFileDialog& dialog, const QModelIndex& index) {
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* texts = view ? dynamic_cast<TFileColumnTexts*>(view->itemDelegateForColumn(index.column())) : nullptr;
  return texts ? texts->Text(index) : index.data().toString();
}

QtUiPort::QtUiPort() {
  if (qApp) qApp->installEventFilter(this);
}

QtUiPort::~QtUiPort() {
  if (qApp) qApp->removeEventFilter(this);
}

bool KeyForMessageBox(const QObject* receiver) {
  return receiver && receiver->isWidgetType() &&
         qobject_cast<const QMessageBox*>(static_cast<const QWidget*>(receiver)->window());
}

bool QtUiPort::eventFilter(QObject* watched, QEvent* event) {
  // Every file dialog, also one Qt's print dialog opens for "print to file".
  if (event->type() == QEvent::Show)
    if (auto* dialog = qobject_cast<QFileDialog*>(watched)) LocalizeFileDialog(*dialog);
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      IsBusy() && !KeyForMessageBox(watched))
    esc_ = true;
  return QObject::eventFilter(watched, event);
}

namespace {

void ShowMessageBox(MsgKind kind, const QString& t, const QString& c) {
  QWidget* parent = QApplication::activeWindow();
  switch (kind) {
    case MsgKind::Error:
      QMessageBox::critical(parent, c, t);
      break;
    case MsgKind::Warning:
      QMessageBox::warning(parent, c, t);
      break;
    case MsgKind::Info:
      QMessageBox::information(parent, c, t);
      break;
    case MsgKind::Beep:
      QApplication::beep();
      break;
    case MsgKind::None:
      break;
  }
}

// A signal ends the program: nobody is there to read a box or answer a question. A message goes
// to the console, a question takes its default.
bool NobodyAsked() { return ProgramEndRequested() == TProgramEnd::Signal; }

}  // namespace

void QtUiPort::Message(MsgKind kind, const std::string& text, const std::string& caption) {
  if (NobodyAsked()) SayOnConsole(Cp1251ToUtf8(text));
  else ShowMessageBox(kind, ToQt(text), BoxTitle(caption));
}

void QtUiPort::MessageUtf8(MsgKind kind, const std::string& utf8, const std::string& caption) {
  if (NobodyAsked()) SayOnConsole(utf8);
  else ShowMessageBox(kind, QString::fromUtf8(utf8), BoxTitle(caption));
}

void QtUiPort::Beep() { QApplication::beep(); }

UiAnswer QtUiPort::Ask(const std::string& text, const std::string& caption, unsigned buttons, UiAnswer def) {
  if (NobodyAsked()) return def;
  struct Map {
    unsigned bit;
    QMessageBox::StandardButton qt;
    UiAnswer answer;
    const char* russian;  // the button's text in the Russian interface
    const char* key;      // its glossary key for the English one
  };
  // "ОК" is written in Cyrillic letters, as the Russian dialogs of the desktop write it. "Отмена"
  // reads "Cancel" in English, which the glossary holds under "Отменить"; "Все" shares
  // its line with the lower-case "все" of the list choices, so a button's text begins with a
  // capital.
  static const Map kMap[] = {
      {BtnYes, QMessageBox::Yes, UiAnswer::Yes, "Да", "Да"},
      {BtnNo, QMessageBox::No, UiAnswer::No, "Нет", "Нет"},
      {BtnAll, QMessageBox::YesToAll, UiAnswer::All, "Все", "Все"},
      {BtnNoToAll, QMessageBox::NoToAll, UiAnswer::NoToAll, "Нет для всех", "Нет для всех"},
      {BtnCancel, QMessageBox::Cancel, UiAnswer::Cancel, "Отмена", "Отменить"},
      {BtnOk, QMessageBox::Ok, UiAnswer::Ok, "ОК", "OK"},
      {BtnAbort, QMessageBox::Abort, UiAnswer::Abort, "Прервать", "Прервать"},
      {BtnRetry, QMessageBox::Retry, UiAnswer::Retry, "Повторить", "Повторить"},
      {BtnIgnore, QMessageBox::Ignore, UiAnswer::Ignore, "Пропустить", "Пропустить"}};
  QMessageBox box(QMessageBox::Question, BoxTitle(caption), ToQt(text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  const bool english = InterfaceLang == "EN";
  for (const Map& m : kMap) {
    if (!(buttons & m.bit)) continue;
    QPushButton* b = box.addButton(m.qt);
    QString face = ToQt(english ? TranslateStr(m.key) : std::string(m.russian));
    if (!face.isEmpty()) face[0] = face[0].toUpper();
    b->setText(face);
    if (m.answer == def) {
      box.setDefaultButton(b);
      if (buttons & BtnEscAsDefault) box.setEscapeButton(b);
    }
  }
  if (buttons & BtnEscCancels) {
    // A button nobody sees takes Esc and the close box.
    QPushButton* esc = box.addButton(QMessageBox::Cancel);
    esc->hide();
    box.setEscapeButton(esc);
  }
  box.exec();
  if ((buttons & BtnEscCancels) && box.clickedButton() == box.escapeButton()) return UiAnswer::Cancel;
  auto clicked = box.standardButton(box.clickedButton());
  for (const Map& m : kMap)
    if (m.qt == clicked) return m.answer;
  return (buttons & BtnCancel) ? UiAnswer::Cancel : def;
}

bool QtUiPort::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  bool ok = false;
  QString v = QInputDialog::getText(QApplication::activeWindow(), BoxTitle(caption), ToQt(prompt), QLineEdit::Normal,
                                    ToQt(value), &ok);
  if (ok) value = FromQt(v);
  return ok;
}

bool QtUiPort::QueryLine(const TInputQuery& query, std::string& value) { return AskQueryWindow(query, value); }

bool QtUiPort::ChooseOpenFile(const std::string& caption, const std::string& filter, std::string& path) {
  std::unique_ptr<QFileDialog> dialog(NewFileDialog(caption, path, filter, QFileDialog::ExistingFile));
  if (!ExecFileDialog(*dialog)) return false;
  path = FromQt(dialog->selectedFiles().front());
  return true;
}

bool QtUiPort::SaveFileDialog(const std::string& caption, const std::string& filter, const std::string& extension,
                              ReplaceAsk replace, std::string& path) {
  std::unique_ptr<QFileDialog> dialog(NewFileDialog(caption, path, filter, QFileDialog::AnyFile));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setOption(QFileDialog::DontConfirmOverwrite, replace == ReplaceAsk::ByCaller);
  // The dialog adds the extension itself to a name without a dot, so that its own check of an
  // existing file sees the name that is written.
  if (!extension.empty()) dialog->setDefaultSuffix(ToQt(extension.substr(extension[0] == '.' ? 1 : 0)));
  for (;;) {
    if (!ExecFileDialog(*dialog)) return false;
    const std::string chosen = FromQt(dialog->selectedFiles().front());
    // A name with a dot of its own ("Отчет.2024") gets the type's extension only now: the
    // dialog checked the name as typed, so the question about the file that is written is asked
    // here, and No goes back to the dialog.
    const std::string written = WithDefaultExtension(chosen, extension, filter);
    if (written == chosen || replace == ReplaceAsk::ByCaller || !FileExists(written) ||
        Ask(TranslateStr("Файл ") + ShortenPath(written, 50) + " " + TranslateStr("уже существует.") + "\r\n" +
                TranslateStr("Заменить его?"),
            std::string(), BtnYes | BtnNo, UiAnswer::No) == UiAnswer::Yes) {
      path = chosen;
      return true;
    }
    dialog->selectFile(ToQt(written));
  }
}

bool QtUiPort::ChooseDirectory(const std::string& caption, std::string& path) {
  std::unique_ptr<QFileDialog> dialog(NewFileDialog(caption, path, std::string(), QFileDialog::Directory));
  dialog->setOption(QFileDialog::ShowDirsOnly, true);
  if (!ExecFileDialog(*dialog)) return false;
  path = FromQt(dialog->selectedFiles().front());
  return true;
}

bool QtUiPort::ChooseOpenFiles(const std::string& caption, const std::string& filter, std::vector<std::string>& paths) {
  std::unique_ptr<QFileDialog> dialog(NewFileDialog(caption, paths.empty() ? std::string() : paths.front(), filter,
                                                    QFileDialog::ExistingFiles));
  if (!ExecFileDialog(*dialog)) return false;
  paths.clear();
  for (const QString& f : dialog->selectedFiles()) paths.push_back(FromQt(f));
  return true;
}

bool QtUiPort::ChooseColor(const std::string& caption, uint32_t& bgr) {
  const QColor start(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
  const QColor c = QColorDialog::getColor(start, QApplication::activeWindow(), ToQt(caption));
  if (!c.isValid()) return false;
  bgr = static_cast<uint32_t>(c.blue()) << 16 | static_cast<uint32_t>(c.green()) << 8 | static_cast<uint32_t>(c.red());
  return true;
}

QtUiPort* WindowBuildPort() {
  UiPort* port = &Ui();
  if (auto* unattended = dynamic_cast<UnattendedUiPort*>(port)) port = &unattended->Inner();
  return dynamic_cast<QtUiPort*>(port);
}

void QtUiPort::Progress(int position, int max, const std::string& text) {
  if (progressSink) progressSink(position, max, text);
}

void QtUiPort::Status(const std::string& text) {
  if (statusSink) statusSink(text);
}

void QtUiPort::ProcessEvents() { LetEventsThroughAtWork(); }

bool QtUiPort::EscPressed() {
  LetEventsThroughAtWork();
  // The program's end asked for stops the work as Esc does.
  return esc_ || ProgramEndRequested() != TProgramEnd::None;
}

void QtUiPort::ResetEsc() { esc_ = false; }

void QtUiPort::BusyCursor(bool on) {
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

bool QtUiPort::IsBusy() const {
  const QCursor* c = QApplication::overrideCursor();
  return c && c->shape() == Qt::WaitCursor;
}

std::string QtUiPort::ClipboardText() { return FromQt(QGuiApplication::clipboard()->text()); }

void QtUiPort::SetClipboardText(const std::string& text) { QGuiApplication::clipboard()->setText(ToQt(text)); }

std::u16string QtUiPort::ClipboardChars() { return QGuiApplication::clipboard()->text().toStdU16String(); }

void QtUiPort::SetClipboardChars(const std::u16string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdU16String(text));
}
