#pragma once
// The file editor's "Сохранить как Rtf ..." (Alt+W) and "Сохранить как Htm ..." (Alt+B): the
// format resource of the active file is exported to a file the user chooses, which is then
// opened in the editor. The editor reaches them through its registration point once it has the
// two items.
#include <string>

// activeFile: the format resource shown (empty: none). status receives the text of the editor's
// status panel 4: "Файл ... создан" after a written file, "Ошибка доступа к данным" after a
// failed HTML export. True when the file was written whole.
bool SaveMarkupAs(const std::string& activeFile, bool html, std::string& status);
