/*
 * Shows the edited files under a base directory in a table and lets the user pick one. SetFiles
 * fills the table, the dialog closes with mrOk or mrCancel, and CurrentFile then gives the chosen
 * directory and file name. Row 0 holds the column titles, so the file with index i sits in row i +
 * 1, and the methods here rely on that shift. One window is kept and reused until it is closed
 * with mrAbort.
 */
#include "pageblock/FormListChangeFiles.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "foundation/ControlKeys.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowScale.h"
#include "pageblock/FormComplexEditBuild.h"

using complexedit::Button;
using complexedit::Label;
using complexedit::Named;
using complexedit::SetHint;

TFormListChangeFiles* FormListChangeFiles = nullptr;

TFormListChangeFiles::TFormListChangeFiles(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormListChangeFiles"));
  setWindowTitle(ToQt(TranslateStr("Список отредактированных файлов")));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  lbBaseDir_1 = Label(this, "lbBaseDir_1", "Базовый каталог:");
  lbBaseDir_2 = Named(new QLabel(this), "lbBaseDir_2");
  lbBaseDir_2->setTextFormat(Qt::PlainText);
  lbListFiles = Label(this, "lbListFiles", "Список имён измененных файлов:");
  sgListFiles = Named(new QTableWidget(2, 2, this), "sgListFiles");
  sgListFiles->horizontalHeader()->hide();
  sgListFiles->verticalHeader()->hide();
  sgListFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
  sgListFiles->setSelectionMode(QAbstractItemView::SingleSelection);
  sgListFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgListFiles->setColumnWidth(0, 200);
  sgListFiles->setColumnWidth(1, 160);
  SetHint(sgListFiles, "|Выделите курсором ячейку с именем файла");
  bbOk = Button(this, "bbOk", "Выбрать");
  bbCancel = Button(this, "bbCancel", "Выйти");
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);
  connect(bbOk, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  // A double click chooses the file at once, but on the title row it does nothing.
  connect(sgListFiles, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    if (row >= 1) done(mrOk);
  });

  auto* base = new QHBoxLayout;
  base->addWidget(lbBaseDir_1);
  base->addWidget(lbBaseDir_2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(bbOk);
  buttons->addWidget(bbCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 0);
  layout->addLayout(base);
  layout->addWidget(lbListFiles);
  layout->addWidget(sgListFiles, 1);
  layout->addLayout(buttons);
  layout->addWidget(sbMesg);
  resize(420, 330);

  // FormCreate
  if (ScaleWindows) {
    ScaleForm(this, ScaleLarge);
    // Each column grows by about a fifth, rounded: a width of 200 becomes 200 + 202 / 5 = 240, and
    // 160 becomes 160 + 162 / 5 = 192.
    for (int c = 0; c < 2; ++c)
      sgListFiles->setColumnWidth(c, sgListFiles->columnWidth(c) + (sgListFiles->columnWidth(c) + 2) / 5);
  }
  // The titles name no file: neither the keys nor the mouse make their row the one chosen (a
  // click on it leaves the row offered). They read as titles, not greyed.
  for (int c = 0; c < 2; ++c) {
    auto* title = new QTableWidgetItem(ToQt(TranslateStr(c == 0 ? "ИМЯ КАТАЛОГА" : "ИМЯ ФАЙЛА")));
    title->setFlags(Qt::NoItemFlags);
    title->setForeground(palette().brush(QPalette::Active, QPalette::WindowText));
    sgListFiles->setItem(0, c, title);
  }
}

// A replacement window may exist by the time a deferred deletion gets here, and its pointer must
// survive.
TFormListChangeFiles::~TFormListChangeFiles() {
  if (FormListChangeFiles == this) FormListChangeFiles = nullptr;
}

TFormListChangeFiles* GetFormListChangeFiles() {
  if (!FormListChangeFiles) {
    FormListChangeFiles = new TFormListChangeFiles;
    // The window is placed only when it is built; later calls return it where it is.
    PlaceOverActiveWindow(FormListChangeFiles);
  }
  return FormListChangeFiles;
}

void TFormListChangeFiles::SetFiles(const std::string& baseDir,
                                    const std::vector<std::pair<std::string, std::string>>& files) {
  lbBaseDir_2->setText(ToQt(baseDir));
  // At least one row stays below the titles: an empty list gives 2 rows, three files give 4.
  // Changing the row count leaves the titles in row 0 in place.
  sgListFiles->setRowCount(1 + std::max<int>(1, static_cast<int>(files.size())));
  for (int r = 1; r < sgListFiles->rowCount(); ++r)
    for (int c = 0; c < 2; ++c) {
      const auto i = static_cast<size_t>(r - 1);
      const std::string text = i < files.size() ? (c == 0 ? files[i].first : files[i].second) : std::string();
      // The table owns its items and deletes the one being replaced, so refilling it leaks
      // nothing.
      sgListFiles->setItem(r, c, new QTableWidgetItem(ToQt(text)));
    }
  // The last changed file is the one offered.
  sgListFiles->setCurrentCell(std::max<int>(1, static_cast<int>(files.size())), 1);
}

// No current row (-1) and the title row both give a pair of empty strings. So does the blank row
// of an empty list, so callers should check for an empty name.
std::pair<std::string, std::string> TFormListChangeFiles::CurrentFile() const {
  const int r = sgListFiles->currentRow();
  if (r < 1) return {};
  auto cell = [&](int c) {
    const QTableWidgetItem* item = sgListFiles->item(r, c);
    return item ? FromQt(item->text()) : std::string();
  };
  return {cell(0), cell(1)};
}

void TFormListChangeFiles::done(int result) {
  QDialog::done(result);
  // The pointer is dropped first, so a new request builds a fresh window; deletion waits until
  // control is back in the event loop.
  if (result == mrAbort) {
    if (FormListChangeFiles == this) FormListChangeFiles = nullptr;
    deleteLater();
  }
}

void TFormListChangeFiles::changeEvent(QEvent* event) {
  // The window outlives a single use while its texts were set when it was built, so with the
  // English interface they are translated again whenever it becomes active.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
  QDialog::changeEvent(event);
}
