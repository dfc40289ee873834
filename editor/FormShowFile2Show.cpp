// The editor window's commands that show the format resource of the active file the way it
// will look (with its styles in the editor, in the desktop's application for RTF or HTML, in the
// web view), its two exports "Сохранить как Rtf/Htm ...", and the special-symbol tables. The
// exports and the windows live in the markup library above the editor: the commands reach
// them through the registration points below, which the program fills at start-up.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <vector>

#include "editor/FormShowFile2.h"
#include "editor/FormShowFile2FileTexts.h"
#include "foundation/FileIO.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"

std::function<bool(const std::string&, const std::string*, bool, std::string&)> SaveFormatResourceAs;
std::function<bool(const std::string&, std::string&)> ShowFormatResourceInWord;
std::function<bool(const std::string&, std::string&)> ShowFileInWebBrowser;
std::function<void()> ShowSymbolTablesWindow;
const TKeptStartState kKeptForTests(SaveFormatResourceAs, ShowFormatResourceInWord, ShowFileInWebBrowser,
                                    ShowSymbolTablesWindow);

using namespace editorfiles;

void TFormShowFile2::CreateShowCommands() {
  const auto add = [this](QMenu* menu, QAction* before, const char* name, const char* text, const char* keys,
                          void (TFormShowFile2::*handler)()) {
    auto* a = new QAction(ToQt(text), this);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(QKeySequence(QLatin1String(keys)));
    menu->insertAction(before, a);
    actions_[name] = a;
    connect(a, &QAction::triggered, this, handler);
  };
  QAction* rename = Action("hmReName");
  add(hmFileMenu, rename, "hmSaveAsRtf", "Сохранить как Rtf ...", "Alt+W", &TFormShowFile2::hmSaveAsRtfClick);
  add(hmFileMenu, rename, "hmSaveAsHtm", "Сохранить как Htm ...", "Alt+B", &TFormShowFile2::hmSaveAsHtmClick);

  ServiceMenu()->addSeparator();
  add(hmServiceMenu, nullptr, "hmShowFmtKorvix", "Показать формат-ресурс в Korvix", "Ctrl+T",
      &TFormShowFile2::hmShowFmtKorvixClick);
  add(hmServiceMenu, nullptr, "hmShowFmtWord", "Показать файл/формат-ресурс в Word", "Ctrl+W",
      &TFormShowFile2::hmShowFtmWordClick);
  add(hmServiceMenu, nullptr, "hmShowFileWeb", "Показать файл в WebBrowser", "Ctrl+B",
      &TFormShowFile2::hmShowFileWebClick);
  hmServiceMenu->addSeparator();
  // The toolbar's "Спецсимволы" is the menu's "Таблицы спецсимволов HTML".
  QAction* tables = hmServiceMenu->addAction(ToQt("Таблицы спецсимволов HTML"));
  tables->setObjectName(QStringLiteral("hmTbSSH"));
  connect(tables, &QAction::triggered, this, &TFormShowFile2::aSSHExecute);
  connect(Action("aSSH"), &QAction::triggered, this, &TFormShowFile2::aSSHExecute);
}

namespace {

// The file a show or export command works on: the active file, or empty after the warning.
std::string FileToShow(const char* warning) {
  if (OpenFileCount == 0 || StrucRec.FileName.empty()) {
    Warn(warning);
    return std::string();
  }
  return StrucRec.FileName;
}

}  // namespace

void TFormShowFile2::hmShowFmtKorvixClick() {
  const std::string file = FileToShow("Нет файла показа");
  if (file.empty()) return;
  // The copy of the file as it is saved, so the original stays as it was. Shown on the copy
  // itself, the command only shows it again.
  const std::string copy = ProgramFile(kFormatShowCopy);
  if (CanonicalFilePath(file) != CanonicalFilePath(copy)) {
    // A window of the copy with unsaved edits would go on showing them instead of the new copy,
    // and saving them would write over it.
    const int open = FindFileWindow(CanonicalFilePath(copy));
    if (open >= 0 && FileWinList[static_cast<size_t>(open)]->Visible &&
        FileWinList[static_cast<size_t>(open)]->State.Modified) {
      ShowMsg(Tr("Файл ") + kFormatShowCopy + Tr(" открыт и изменен: сохраните или закройте его"), 1);
      return;
    }
    std::error_code ec;
    if (!FileExists(file) || !CopyFileSafely(ToFsPath(file), ToFsPath(copy), ec)) {
      SetPanelText(4, Tr("Ошибка доступа к данным"));
      return;
    }
  }
  // The copy is shown with its tags as character styles.
  OpenFormatResource(copy);
  DrawView();
}

void TFormShowFile2::RunShowCommand(const std::function<bool(const std::string&, std::string&)>& command) {
  const std::string file = FileToShow("Нет файла показа");
  if (file.empty() || !command) return;
  std::string status;
  command(file, status);
  SetPanelText(4, status);
}

void TFormShowFile2::hmShowFtmWordClick() { RunShowCommand(ShowFormatResourceInWord); }

void TFormShowFile2::hmShowFileWebClick() { RunShowCommand(ShowFileInWebBrowser); }

void TFormShowFile2::hmSaveAsRtfClick() { SaveAsExport(false); }

void TFormShowFile2::hmSaveAsHtmClick() { SaveAsExport(true); }

void TFormShowFile2::SaveAsExport(bool html) {
  if (!SaveFormatResourceAs) return;
  TStrucRec& rec = StrucRec;
  // The export takes the text as the window shows it, its edits not saved yet included (a
  // comparison or a preview holds no text of the file: there the file as it lies).
  const bool shown = OpenFileCount > 0 && rec.ViewMode <= 2;
  const std::string text = shown ? rec.Pieces.Read(0, rec.Pieces.Size()) : std::string();
  // The files of the other windows that hold no edits: the one the export writes over is read
  // again when the export shows it, as its window would otherwise hold the file's older text.
  std::vector<std::string> unedited;
  for (const auto& w : FileWinList)
    if (w->Visible && !w->Down && !w->State.Modified) unedited.push_back(w->State.FileName);
  // Without a file the export itself says so.
  std::string status;
  const bool written =
      SaveFormatResourceAs(OpenFileCount == 0 ? std::string() : rec.FileName, shown ? &text : nullptr, html, status);
  if (written && std::find(unedited.begin(), unedited.end(), rec.FileName) != unedited.end()) ReopenActiveFile();
  SetPanelText(4, status);
}

void TFormShowFile2::aSSHExecute() {
  if (ShowSymbolTablesWindow) ShowSymbolTablesWindow();
}
