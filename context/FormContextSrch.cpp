/*
 * Supplies the symbol table of search contexts to the shared frame and keeps one reusable window
 * for it, made on first request and forgotten when aborted or destroyed.
 */
#include "context/FormContextSrch.h"

#include <QTableWidget>

#include "foundation/SharedState.h"
#include "foundation/WindowScale.h"

TFormContextSrch* FormContextSrch = nullptr;

// Row order matters beyond display, as the frame names each edit by prefix and row: "%" becomes
// edCntS_0 and the backslash, the last of the 14 rows, becomes edCntS_13. Reordering the table
// therefore renames the edits.
const std::vector<TContextSymbolRow>& SearchContextSymbols() {
  static const std::vector<TContextSymbolRow> rows = {
      {"%", "поиск в начале строки"},
      {"$", "поиск в конце строки"},
      {"?", "любой символ строки"},
      {"*", "повтор 0 или более раз"},
      {"+", "повтор 1 или более раз"},
      {"[]", "символьное выражение"},
      {"-", "диапазон символов"},
      {"~", "операция отрицания в выражении"},
      {"@", "следующий символ не управляющий"},
      {"|", "операция альтернативы в выражении"},
      {"{}", "группа"},
      {"%%", "начало блока редактирования"},
      {"$$", "конец блока редактирования"},
      {"\\", "начало 16-го представления контекста"},
  };
  return rows;
}

TFormContextSrch::TFormContextSrch(QWidget* parent)
    : TFormContextSymbols("Спецсимволы контекста поиска", "sgCntS", "edCntS_", SearchContextSymbols(), parent) {
  setObjectName(QStringLiteral("TFormContextSrch"));
  sgCntS = Grid;
  resize(330, sizeHint().height());
  if (ScaleWindows) {
    ScaleForm(this, ScaleLarge);
    EnlargeGrid();
  }
}

TFormContextSrch::~TFormContextSrch() { Forget(); }

void TFormContextSrch::Forget() {
  if (FormContextSrch == this) FormContextSrch = nullptr;
}

TFormContextSrch* GetFormContextSrch() {
  if (!FormContextSrch) FormContextSrch = new TFormContextSrch;
  return FormContextSrch;
}
