#pragma once
// "Групповые выражения: режимы, операции, функции": the vocabulary of group expressions, with
// the help topic on groups and group expressions. The window follows the mouse while its left
// button is held on it.
#include "context/FormContextSymbols.h"

class QPushButton;

class TFormContextGexp : public TFormContextSymbols {
  Q_OBJECT
 public:
  explicit TFormContextGexp(QWidget* parent = nullptr);
  ~TFormContextGexp() override;
  void Forget() override;
  QTableWidget* sgExpG = nullptr;
  QPushButton* bbHelp = nullptr;
  QPushButton* bbExit = nullptr;
  TWindowDragTimer* Drag = nullptr;

 public slots:
  // "Справка": the help topic "Группы и групповые выражения в контекстах поиска и замены".
  void bbHelpClick();
};

const std::vector<TContextSymbolRow>& GroupExpressionSymbols();

// The anchor of the help topic on groups and group expressions in the help pages.
inline constexpr const char* GroupsHelpAnchor = "groups";

extern TFormContextGexp* FormContextGexp;
TFormContextGexp* GetFormContextGexp();
