#include "markup/MarkupCommands.h"

#include "foundation/CodeTables.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormShowFile1.h"
#include "foundation/Messages.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "markup/MarkupExport.h"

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

}  // namespace

bool SaveMarkupAs(const std::string& activeFile, bool html, std::string& status) {
  status.clear();
  if (activeFile.empty()) {
    ShowMsg(TranslateStr("Нет файла записи"), 1);
    return false;
  }
  std::string file = WithExtension(activeFile, html ? ".htm" : ".rtf");
  const std::string filter = html ? "Интернет-файлы (*.htm,*.html)|*.htm; *.html|Все файлы (*.*)|*.*"
                                  : "RTF-файлы (*.rtf)|*.rtf|Все файлы (*.*)|*.*";
  if (!Ui().ChooseSaveFile(TranslateStr("Выбор файла для записи"), TranslateStr(filter), file) || file.empty())
    return false;
  const std::string ext = ExtensionOf(file);
  if (html ? ext != ".htm" && ext != ".html" : ext != ".rtf") {
    ShowMsg(TranslateStr(html ? "Файл записи должен иметь расширение .htm или .html"
                              : "Файл записи должен иметь расширение .rtf"),
            1);
    return false;
  }
  if (FileExists(file) &&
      Ui().Ask(TranslateStr("Файл ") + LowerCaseRu(ShortenPath(file, 50)) + "\r\n" + TranslateStr("уже существует.") +
                   " " + TranslateStr("Заменить его?"),
               std::string(), BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes)
    return false;
  if (!ExportMarkupFile(activeFile, file, html)) {
    if (html) status = TranslateStr("Ошибка доступа к данным");
    return false;
  }
  status = TranslateStr("Файл ") + LowerCaseRu(ShortenPath(file, 30)) + TranslateStr(" создан");
  if (OpenFileInEditor) OpenFileInEditor(file, false);
  return true;
}
