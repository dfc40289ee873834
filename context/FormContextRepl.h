#pragma once
// "Спецсимволы контекста замены": the special characters of a replacement context.
#include "context/FormContextSymbols.h"

class TFormContextRepl : public TFormContextSymbols {
  Q_OBJECT
 public:
  explicit TFormContextRepl(QWidget* parent = nullptr);
  ~TFormContextRepl() override;
  void Forget() override;
  QTableWidget* sgCntR = nullptr;
};

const std::vector<TContextSymbolRow>& ReplaceContextSymbols();

extern TFormContextRepl* FormContextRepl;
TFormContextRepl* GetFormContextRepl();
