/*
 * Supplies the symbol table of replacement contexts to the shared frame and keeps one reusable
 * window for it, made on first request and forgotten when aborted or destroyed.
 */
#include "context/FormContextRepl.h"

#include <QTableWidget>

#include "foundation/SharedState.h"
#include "foundation/WindowScale.h"

TFormContextRepl* FormContextRepl = nullptr;

const std::vector<TContextSymbolRow>& ReplaceContextSymbols() {
  static const std::vector<TContextSymbolRow> rows = {
      {"@", "следующий символ не управляющий"},
      {"#", "вставка контекста определенной группы"},
      {"#*", "вставка контекста любой группы"},
      {"%", "удаление найденного контекста"},
      {"$", "возврат каретки (новая строка)"},
      {"\\", "признак 16-го представления контекста"},
  };
  return rows;
}

TFormContextRepl::TFormContextRepl(QWidget* parent)
    : TFormContextSymbols("Спецсимволы контекста замены", "sgCntR", "edCntR_", ReplaceContextSymbols(), parent) {
  setObjectName(QStringLiteral("TFormContextRepl"));
  sgCntR = Grid;
  resize(330, sizeHint().height());
  if (ScaleWindows) {
    ScaleForm(this, ScaleLarge);
    // Runs after ScaleForm so that the fifth is added to the row heights and column widths already
    // in force, and the edits are realigned to the final rows.
    EnlargeGrid();
  }
}

TFormContextRepl::~TFormContextRepl() { Forget(); }

void TFormContextRepl::Forget() {
  if (FormContextRepl == this) FormContextRepl = nullptr;
}

TFormContextRepl* GetFormContextRepl() {
  if (!FormContextRepl) FormContextRepl = new TFormContextRepl;
  return FormContextRepl;
}
