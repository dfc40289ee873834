#include "markup/MarkupCommands.h"

#include <filesystem>

#include "foundation/CodeTables.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormShowFile1.h"
#include "foundation/Messages.h"
#include "foundation/StartState.h"
#include "foundation/Translate.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/TextBoundary.h"
#include "foundation/UiPort.h"
#include "markup/FormDemoBrowser.h"
#include "markup/MarkupExport.h"

std::function<bool(const std::string&)> OpenShownDocument;
const TKeptStartState kKeptForTests(OpenShownDocument);

namespace {

// The extension of a file name from its last dot, in lower case; empty without one.
std::string ExtensionOf(const std::string& file) {
  const size_t slash = file.rfind('/');
  const size_t dot = file.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  return LowerCaseRu(file.substr(dot));
}

std::string WithExtension(const std::string& file, const std::string& extension) {
  const std::string ext = ExtensionOf(file);
  return file.substr(0, file.size() - ext.size()) + extension;
}

// The file to show: the active file when its extension begins with one of the shown kinds,
// else its export to the program folder's work file of that kind (empty after a failed export,
// with status set).
std::string ShownFile(const std::string& activeFile, bool asIs, bool html, std::string& status) {
  if (asIs) return activeFile;
  const std::string work = ProgramFile(html ? kHtmlShowFile : kRtfShowFile);
  if (!ExportMarkupFile(activeFile, work, html)) {
    // What was written up to the error is no document to show later.
    RemoveOwnFile(work);
    status = TranslateStr("Ошибка доступа к данным");
    return std::string();
  }
  status.clear();
  return work;
}

bool ExtensionBegins(const std::string& file, const char* start) { return ExtensionOf(file).rfind(start, 0) == 0; }

}  // namespace

bool SaveMarkupAs(const std::string& activeFile, const std::string* shownText, bool html, std::string& status) {
  status.clear();
  if (activeFile.empty()) {
    ShowMsg(TranslateStr("Нет файла записи"), 1);
    return false;
  }
  std::string file = WithExtension(activeFile, html ? ".htm" : ".rtf");
  const std::string filter = html ? "Интернет-файлы (*.htm,*.html)|*.htm; *.html|Все файлы (*.*)|*.*"
                                  : "RTF-файлы (*.rtf)|*.rtf|Все файлы (*.*)|*.*";
  if (!Ui().ChooseSaveFile(TranslateStr("Выбор файла для записи"), TranslateStr(filter), file, html ? ".htm" : ".rtf",
                           ReplaceAsk::ByCaller) ||
      file.empty())
    return false;
  const std::string ext = ExtensionOf(file);
  if (html ? ext != ".htm" && ext != ".html" : ext != ".rtf") {
    ShowMsg(TranslateStr(html ? "Файл записи должен иметь расширение .htm или .html"
                              : "Файл записи должен иметь расширение .rtf"),
            1);
    return false;
  }
  // A file the user may not write, or a folder of the name, is refused before the question; a
  // link is written through (a dangling one makes the file it leads to).
  if (!ConfirmReplacement(file)) return false;
  if (shownText ? !ExportMarkupText(activeFile, *shownText, file, html) : !ExportMarkupFile(activeFile, file, html)) {
    if (html) status = TranslateStr("Ошибка доступа к данным");
    return false;
  }
  status = TranslateStr("Файл ") + ShortenPath(file, 30) + TranslateStr(" создан");
  if (OpenFileInEditor) OpenFileInEditor(file, false);
  return true;
}

bool ShowMarkupInWord(const std::string& activeFile, std::string& status) {
  status.clear();
  if (activeFile.empty()) {
    ShowMsg(TranslateStr("Нет файла показа"), 1);
    return false;
  }
  const bool asIs = ExtensionBegins(activeFile, ".rtf") || ExtensionBegins(activeFile, ".htm");
  bool html = ExtensionBegins(activeFile, ".htm");
  if (!asIs) {
    const UiAnswer a = Ui().Ask(TranslateStr("Выберите расширение для файла показа:") + "\r\n" +
                                    TranslateStr("     .RTF - Yes,    .HTM - No,      Exit - Cancel"),
                                std::string(), BtnYes | BtnNo | BtnCancel, UiAnswer::Yes);
    if (a != UiAnswer::Yes && a != UiAnswer::No) return false;
    html = a == UiAnswer::No;
  }
  const std::string file = ShownFile(activeFile, asIs, html, status);
  if (file.empty()) return false;
  if (OpenShownDocument && OpenShownDocument(file)) return true;
  ShowMsg(TranslateStr("Нет приложения для показа файла; он записан в файл") + "\r\n" + file, 4);
  return false;
}

bool ShowMarkupInBrowser(const std::string& activeFile, std::string& status) {
  status.clear();
  if (activeFile.empty()) {
    ShowMsg(TranslateStr("Нет файла показа"), 1);
    return false;
  }
  const std::string file = ShownFile(activeFile, ExtensionBegins(activeFile, ".htm"), true, status);
  if (file.empty()) return false;
  // The window is made for this one showing and freed after it.
  TFormDemoBrowser* browser = GetFormDemoBrowser();
  browser->HideControlBar();
  browser->setWindowTitle(ToQt(TranslateStr("WebBrowser")));
  browser->Navigate(file);
  browser->exec();
  browser->done(mrAbort);
  return true;
}
