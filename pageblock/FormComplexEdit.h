#pragma once
// The page block: the window of the six editing pages (contexts, codes, case, lists, file
// operations, number systems). A configuration shows some of the pages by hiding the tabs of the
// others; the window copes with any combination.
#include <QWidget>
#include <string>
#include <vector>

class QPushButton;
class QTabWidget;

class TFormComplexEdit : public QWidget {
  Q_OBJECT
 public:
  explicit TFormComplexEdit(QWidget* parent = nullptr);
  ~TFormComplexEdit() override;

  QTabWidget* pcComplexEdit = nullptr;
  QWidget* tsConvCntx = nullptr;
  QWidget* tsConvSymb = nullptr;
  QWidget* tsConvCase = nullptr;
  QWidget* tsListFile = nullptr;
  QWidget* tsOperFile = nullptr;
  QWidget* tsNumbSyst = nullptr;
  QPushButton* bbOptions = nullptr;

  // Shows every tab but the named ones and makes the first shown tab the active page.
  void ShowTabsOf(const std::vector<std::string>& hiddenTabs);

 public slots:
  // "Настройки": the settings window, shown again while it answers Ignore, then freed.
  void bbOptionsClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
};

// The page block if it exists.
extern TFormComplexEdit* FormComplexEdit;
TFormComplexEdit* GetFormComplexEdit();
// Makes a page the active page (0 is the context page).
void ActivateComplexEditTab(int index);
