// The list tab "Создание списков" of the page block: the source choice adapts the tab, the six
// build buttons and "Просмотр и редактирование списков" go to the file lists through their
// registration points (pageblock/ListTab.h), "Выбрать" picks the input.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>
#include <array>
#include <functional>

#include "foundation/ControlKeys.h"
#include "foundation/QtUiPort.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "pageblock/FormUpdateArch.h"
#include "pageblock/FormComplexEdit.h"

namespace {

// What each source of cmbListSourse_3 makes of the tab.
struct TSourceLayout {
  const char* Label;       // the caption of the input field
  const char* FixedText;   // a fixed text in the input field (read-only, disabled), or nullptr
  bool Choose;             // "Выбрать"
  bool Masks;              // the masks (source 0 and 1: by the content, UpdateLevelControls)
  bool Content;            // "Содержимое списка"
  bool SubDirs;            // "Искать в подкаталогах"
  bool BasePath;           // "Путь доступа от базы"
};

const TSourceLayout kSources[6] = {
    {"Входной (базовый) каталог:", nullptr, true, true, true, true, true},
    {"Начальный (базовый) каталог выборки:", nullptr, true, true, true, false, true},
    {"Файл со списком (с полным путем доступа):", nullptr, true, true, true, false, false},
    {"Базовый каталог файлов протокола:", "ProtocolBaseDirectory", false, true, false, false, true},
    {"Буфер обмена:", "Clipboard", false, true, true, false, false},
    {"Базовый каталог:", nullptr, true, false, true, false, true},
};

}  // namespace

void TFormComplexEdit::cmbListSourse_3Change() {
  const int source = std::clamp(cmbListSourse_3->currentIndex(), 0, 5);
  // A typed input starts empty; a fixed one gets its name below.
  edInpdir_3->clear();
  ShowListSource();
  if (source == ListSourceDialog)
    ShowPageStatus(3, TranslateStr("При выборе файлов в диалоге используйте клавиши Shift и Ctrl; "
                                   "учитывайте последовательность выбора файлов"));
  else
    ShowPageStatus(3, {});
  PageSettingsChanged[3] = true;
}

void TFormComplexEdit::ShowListSource() {
  const int source = std::clamp(cmbListSourse_3->currentIndex(), 0, 5);
  const TSourceLayout& s = kSources[source];
  SetCaptionKey(lbInpdir_3, s.Label);
  if (s.FixedText) edInpdir_3->setText(ToQt(TranslateStr(s.FixedText)));
  edInpdir_3->setReadOnly(s.FixedText != nullptr);
  edInpdir_3->setEnabled(s.FixedText == nullptr);
  bbInpdir_3->setEnabled(s.Choose);
  lbListext_3->setEnabled(s.Content);
  cmbListext_3->setEnabled(s.Content);
  cbSubDir_3->setEnabled(s.SubDirs);
  cbBasePath_3->setEnabled(s.BasePath);
  bbShowProt_3->setEnabled(source == ListSourceProtocol);
  // Only the build of the chosen source can run.
  const std::array<QPushButton*, 6> builds = {bb1ListCrte_3, bb2ListCrte_3, bb3ListCrte_3,
                                              bb4ListCrte_3, bb5ListCrte_3, bb6ListCrte_3};
  for (int i = 0; i < 6; ++i) builds[static_cast<size_t>(i)]->setEnabled(i == source);
  // The level, and the masks of a walk or a pick, follow the content and the subfolders; the
  // masks of the other sources filter the files a source names, not its folders.
  UpdateLevelControls();
  if (source >= 2) {
    const bool masks = s.Masks && !(s.Content && cmbListext_3->currentIndex() == 1);
    lbInpfile_3->setEnabled(masks);
    cmbInpfile_3->setEnabled(masks);
  }
}

TListTabSettings TFormComplexEdit::ListTabValues() const {
  TListTabSettings tab;
  tab.Source = cmbListSourse_3->currentIndex();
  tab.InputDir = FromQt(edInpdir_3->text());
  tab.Masks = FromQt(cmbInpfile_3->currentText());
  tab.Directories = cmbListext_3->currentIndex() == 1;
  tab.LevelMode = FromQt(edLevelDir_3->text());
  tab.LevelValue = seLevelDir_3->value();
  tab.SubDirs = cbSubDir_3->isChecked();
  tab.BasePath = cbBasePath_3->isChecked();
  tab.Side = rbListType1_3->isChecked() ? 1 : 0;
  tab.Append = rbListRg1_3->isChecked();
  return tab;
}

std::string TFormComplexEdit::ListItemsBaseDirectory() const {
  const QWidget* page = pcComplexEdit->currentWidget();
  if (page == tsListFile && cbBasePath_3->isChecked()) return Trim(FromQt(edInpdir_3->text()));
  if (page == tsOperFile && cbBasePath_4->isChecked()) return Trim(FromQt(edInpdir_4->text()));
  return {};
}

void TFormComplexEdit::bbListCrte_3Click(int button) {
  if (!ListTabButton || IsHourglassCursor()) return;
  // The builds' status texts go to the tab's status bar.
  auto* port = dynamic_cast<QtUiPort*>(&Ui());
  std::function<void(const std::string&)> previous;
  if (port) {
    previous = port->statusSink;
    port->statusSink = [this](const std::string& text) { ShowPageStatus(3, text); };
  }
  ListTabButton(button, ListTabValues());
  if (port) port->statusSink = previous;
}

void TFormComplexEdit::bbInpdir_3Click() {
  std::string path = Trim(FromQt(edInpdir_3->text()));
  const bool listFile = cmbListSourse_3->currentIndex() == ListSourceFile;
  const bool chosen = listFile ? Ui().ChooseOpenFile(TranslateStr("Файл со списком (с полным путем доступа):"),
                                                     TranslateStr("Файлы (*.*)|*"), path)
                               : Ui().ChooseDirectory(FromQt(lbInpdir_3->text()), path);
  if (!chosen) return;
  edInpdir_3->setText(ToQt(path));
  PageSettingsChanged[3] = true;
}

void TFormComplexEdit::bbUpdateArch_3Click() { ShowArchiveWindow(); }

void TFormComplexEdit::bbUpdateFile_3Click() {
  if (ShowListWindow) ShowListWindow();
}
