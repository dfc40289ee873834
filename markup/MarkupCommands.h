#pragma once
// The file editor's commands on the format resource of its active file that need the export:
// "Сохранить как Rtf ..." (Alt+W) and "Сохранить как Htm ..." (Alt+B) export it to a file the
// user chooses, which is then opened in the editor; Ctrl+W and Ctrl+B show it. The editor
// reaches them through its registration points.
#include <functional>
#include <string>

// activeFile: the format resource shown (empty: none); shownText: its text as the editor shows it,
// its edits not saved yet included (null: the file as it lies). status receives the text of the
// editor's status panel 4: "Файл ... создан" after a written file, "Ошибка доступа к данным" after
// a failed HTML export. True when the file was written whole.
bool SaveMarkupAs(const std::string& activeFile, const std::string* shownText, bool html, std::string& status);
inline bool SaveMarkupAs(const std::string& activeFile, bool html, std::string& status) {
  return SaveMarkupAs(activeFile, nullptr, html, status);
}

// The editor's "Показать файл/формат-ресурс в Word" (Ctrl+W): an ".rtf" or ".htm" file is shown
// as it is; any other file is asked about (".RTF - Yes, .HTM - No, Exit - Cancel") and written
// as "_tmp.rtf" or "_tmp.htm" of the program folder, which is then shown by the desktop's
// application for it (OpenShownDocument). status receives "Ошибка доступа к данным" after a
// failed export; a file no application shows is kept and the user told where it is. True when
// the file was handed to an application.
bool ShowMarkupInWord(const std::string& activeFile, std::string& status);
// The editor's "Показать файл в WebBrowser" (Ctrl+B): an ".htm" file as it is, any other file as
// "_tmp.htm" of the program folder, shown modally in the web view. False when there was nothing
// to show.
bool ShowMarkupInBrowser(const std::string& activeFile, std::string& status);
// Hands a document to the desktop's application for its type; false when none takes it. Filled
// at start-up; unset, no document is handed on.
extern std::function<bool(const std::string& file)> OpenShownDocument;
