/*
 * Shows the reference for one block function: a tree of its sections on the left and the chosen
 * section as HTML on the right. Each show rebuilds the tree for the shared BlockFuncGroup, with
 * nothing selected. Selecting an item loads its topic by the node number stored in the item, and
 * the selection falls back if there is no such topic. Context menus let the user switch to another
 * group or copy the call text, and the entry function runs the group chooser before opening this
 * window.
 */
#include "context/FormTreeViewBlockFunc.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "context/BlockFuncReference.h"
#include "context/BlockFunctions.h"
#include "context/FormDescrBlockFunc.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"

TFormTreeViewBlockFunc* FormTreeViewBlockFunc = nullptr;

namespace {
// The item data role that holds a node's position in the BlockFuncTree list, which stays valid
// however the items are nested.
constexpr int kNodeRole = Qt::UserRole + 1;
}

TFormTreeViewBlockFunc::TFormTreeViewBlockFunc(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormTreeViewBlockFunc"));
  setWindowTitle(ToQt("Блок-функция"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMaximizeButtonHint);

  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Panel1 = new QWidget(Splitter1);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  TreeView1 = new QTreeWidget(Panel1);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->header()->hide();
  TreeView1->setColumnCount(1);
  auto* p1 = new QVBoxLayout(Panel1);
  p1->setContentsMargins(0, 0, 0, 0);
  p1->addWidget(TreeView1);
  Panel2 = new QWidget(Splitter1);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  WebBrowser1 = new QTextBrowser(Panel2);
  WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
  // With links not opened by the browser, its page changes only through the code here.
  WebBrowser1->setOpenLinks(false);
  auto* p2 = new QVBoxLayout(Panel2);
  p2->setContentsMargins(0, 0, 0, 0);
  p2->addWidget(WebBrowser1);
  Splitter1->addWidget(Panel1);
  Splitter1->addWidget(Panel2);
  Splitter1->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Splitter1);

  ppmPop1 = new QMenu(this);
  ppmPop1->setObjectName(QStringLiteral("ppmPop1"));
  pmBlockFunc = ppmPop1->addAction(ToQt("Выбор блок-функции"));
  pmBlockFunc->setObjectName(QStringLiteral("pmBlockFunc"));
  connect(pmBlockFunc, &QAction::triggered, this, &TFormTreeViewBlockFunc::pmBlockFuncClick);
  ppmPop2 = new QMenu(this);
  ppmPop2->setObjectName(QStringLiteral("ppmPop2"));
  pmParamBlockFunc = ppmPop2->addAction(ToQt("Копировать в буфер"));
  pmParamBlockFunc->setObjectName(QStringLiteral("pmParamBlockFunc"));
  connect(pmParamBlockFunc, &QAction::triggered, this, &TFormTreeViewBlockFunc::pmParamBlockFuncClick);

  // The window's menu on the form and the tree; the browser's menu only on the call topic.
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(TreeView1)}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint& p) { ppmPop1->popup(w->mapToGlobal(p)); });
  }
  WebBrowser1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(WebBrowser1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    // The handler stays connected for good and checks the flag at each right click, so only the
    // flag has to follow the topic.
    if (browserMenuOn_) ppmPop2->popup(WebBrowser1->mapToGlobal(p));
  });
  connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TFormTreeViewBlockFunc::TreeView1Changing);

  resize(760, 480);
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
}

TFormTreeViewBlockFunc::~TFormTreeViewBlockFunc() {
  if (FormTreeViewBlockFunc == this) FormTreeViewBlockFunc = nullptr;
}

void TFormTreeViewBlockFunc::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFormTreeViewBlockFunc::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

void TFormTreeViewBlockFunc::FormShow() {
  {
    // Clearing the tree can change the current item; blocking its signals keeps TreeView1Changing
    // from loading a topic for items that are going away.
    const QSignalBlocker block(TreeView1);
    TreeView1->clear();
  }
  WebBrowser1->clear();
  browserMenuOn_ = false;
  CallText.clear();
  // With no valid group the window stays open, but with an empty tree, page and call text.
  if (BlockFuncGroup < 0 || BlockFuncGroup >= BlockGroupCount) {
    ShowMsg(TranslateStr("Нет описания блок-функции"), 2);
    return;
  }
  setWindowTitle(ToQt(TranslateStr("Блок-функция:  ") +
                      GetBlockGroupInfo(static_cast<BlockGroup>(BlockFuncGroup)).name));
  const int width = BlockFuncPanelWidth(BlockFuncGroup);
  // The browser gets the rest of the window but at least 100 pixels: with a panel of 250 in a
  // window 760 wide it gets 510, and in one 300 wide it gets 100 instead of 50.
  Splitter1->setSizes({width, std::max(100, this->width() - width)});
  // Held to the end of the method, so neither filling the tree nor resetting its current item
  // loads a topic.
  const QSignalBlocker block(TreeView1);
  TreeView1->setUpdatesEnabled(false);
  QTreeWidgetItem* params = nullptr;
  int index = 0;
  for (const TBlockFuncNode& node : BlockFuncTree(BlockFuncGroup)) {
    // The node at index 2 becomes the parent of the Parameter nodes that follow it. Nodes 0 to 2
    // are top-level because params is still null; a later node goes under node 2 if its Parameter
    // flag is set and to the top level otherwise.
    auto* item = node.Parameter && params ? new QTreeWidgetItem(params) : new QTreeWidgetItem(TreeView1);
    item->setText(0, ToQt(TranslateStrBy(node.Label, BlockFuncGlossary)));
    item->setData(0, kNodeRole, index);
    if (index == 2) params = item;
    ++index;
  }
  TreeView1->expandAll();
  TreeView1->setCurrentItem(nullptr);
  TreeView1->setUpdatesEnabled(true);
}

QTreeWidgetItem* TFormTreeViewBlockFunc::NodeItem(int node) const {
  for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
    if ((*it)->data(0, kNodeRole).toInt() == node) return *it;
  return nullptr;
}

int TFormTreeViewBlockFunc::CurrentNode() const {
  const QTreeWidgetItem* item = TreeView1->currentItem();
  return item ? item->data(0, kNodeRole).toInt() : -1;
}

bool TFormTreeViewBlockFunc::ShowTopic(int node) {
  const TBlockFuncTopic topic = ChooseBlockFuncTopic(BlockFuncGroup, node, InterfaceLang == "EN");
  // A missing topic leaves the page, the menu flag and CallText untouched, so they still fit the
  // item that TreeView1Changing goes back to.
  if (!topic.Found) return false;
  browserMenuOn_ = node == 1;
  // Only node 1 sets the call text. It stays stored when another topic is shown, but the copy menu
  // is then off.
  if (node == 1) CallText = topic.CallText;
  WebBrowser1->setHtml(ToQt(topic.Html));
  return true;
}

void TFormTreeViewBlockFunc::TreeView1Changing(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  if (current && !ShowTopic(current->data(0, kNodeRole).toInt())) {
    // The description has no such section: the choice goes back.
    const QSignalBlocker block(TreeView1);
    TreeView1->setCurrentItem(previous);
  }
  TreeView1->setFocus();
}

void TFormTreeViewBlockFunc::pmBlockFuncClick() {
  TFormDescrBlockFunc* chooser = GetFormDescrBlockFunc();
  // The combo is read before mrAbort gives up the chooser. The next chooser is then a new one that
  // starts at the current group.
  if (chooser->exec() == mrOk) BlockFuncGroup = chooser->cmbBlockFunc->currentIndex();
  chooser->done(mrAbort);
  // Runs after Cancel too, so the window follows whatever BlockFuncGroup holds by then. FormShow
  // leaves nothing selected and its signal block has ended, so selecting node 0 below loads the
  // first topic; an invalid group yields no such item.
  FormShow();
  if (QTreeWidgetItem* first = NodeItem(0)) TreeView1->setCurrentItem(first);
}

void TFormTreeViewBlockFunc::pmParamBlockFuncClick() { Ui().SetClipboardText(CallText); }

void TFormTreeViewBlockFunc::done(int result) {
  QDialog::done(result);
  if (result != mrAbort) return;
  // The pointer is cleared before the deferred deletion, so a request made in between gets a new
  // window and not the dying one.
  if (FormTreeViewBlockFunc == this) FormTreeViewBlockFunc = nullptr;
  deleteLater();
}

TFormTreeViewBlockFunc* GetFormTreeViewBlockFunc() {
  if (!FormTreeViewBlockFunc) FormTreeViewBlockFunc = new TFormTreeViewBlockFunc;
  return FormTreeViewBlockFunc;
}

void ShowBlockFuncReference() {
  TFormDescrBlockFunc* chooser = GetFormDescrBlockFunc();
  const int result = chooser->exec();
  if (result == mrOk) BlockFuncGroup = chooser->cmbBlockFunc->currentIndex();
  chooser->done(mrAbort);
  // The chooser is released on either result, but the reference opens only after OK.
  if (result != mrOk) return;
  // The window may be a reused one; its show event rebuilds the tree for the group just chosen.
  GetFormTreeViewBlockFunc()->exec();
}
