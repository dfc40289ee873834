#pragma once
// "Блок-функция": the reference of one block-function group. The tree on the left lists the
// group's topics and parameters; the description of the chosen topic is shown on the right; the
// call form of the group can be put on the clipboard from the "Обращение" topic's menu.
#include <QDialog>
#include <string>

class QAction;
class QMenu;
class QSplitter;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

class TFormTreeViewBlockFunc : public QDialog {
  Q_OBJECT
 public:
  explicit TFormTreeViewBlockFunc(QWidget* parent = nullptr);
  ~TFormTreeViewBlockFunc() override;

  QWidget* Panel1 = nullptr;
  QTreeWidget* TreeView1 = nullptr;
  QSplitter* Splitter1 = nullptr;
  QWidget* Panel2 = nullptr;
  QTextBrowser* WebBrowser1 = nullptr;
  QMenu* ppmPop1 = nullptr;
  QAction* pmBlockFunc = nullptr;
  QMenu* ppmPop2 = nullptr;
  QAction* pmParamBlockFunc = nullptr;
  // The call form of the group, taken from its description when "Обращение" is shown.
  std::string CallText;

  // Builds the tree of the group BlockFuncGroup (a group outside 0..12: "Нет описания
  // блок-функции").
  void FormShow();
  // Shows the topic of the node with that index; false (and the topic before stays) when the
  // description has no section for it.
  bool ShowTopic(int node);
  // The node index of the current tree item, -1 when none.
  int CurrentNode() const;
  // The tree item of a node index.
  QTreeWidgetItem* NodeItem(int node) const;

  // Abort frees the window; other results hide it.
  void done(int result) override;

 public slots:
  // "Выбор блок-функции": the chooser, then the tree of the group chosen, its first topic shown.
  void pmBlockFuncClick();
  // "Копировать в буфер": the call form to the clipboard.
  void pmParamBlockFuncClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void TreeView1Changing(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  bool browserMenuOn_ = false;
};

extern TFormTreeViewBlockFunc* FormTreeViewBlockFunc;
TFormTreeViewBlockFunc* GetFormTreeViewBlockFunc();

// The block functions' reference as the context tables open it: the group chooser; on "Ok" the
// reference window of the chosen group. The chooser is freed afterwards.
void ShowBlockFuncReference();
