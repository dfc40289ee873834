#pragma once
// "Спецсимволы контекста поиска": the special characters of a search context.
#include "context/FormContextSymbols.h"

class TFormContextSrch : public TFormContextSymbols {
  Q_OBJECT
 public:
  explicit TFormContextSrch(QWidget* parent = nullptr);
  ~TFormContextSrch() override;
  void Forget() override;
  QTableWidget* sgCntS = nullptr;
};

// The rows of the window, in order.
const std::vector<TContextSymbolRow>& SearchContextSymbols();

extern TFormContextSrch* FormContextSrch;
TFormContextSrch* GetFormContextSrch();
