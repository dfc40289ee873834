// The page-block window driven offscreen as a user drives it: its pages and controls by name, the
// tab it opens on, the stored page settings through a real "Korvix.ini", Esc, hovering, dragging,
// minimising, hints, the clock and closing with its protocol question and work files.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "context/BlockFunctions.h"
#include "context/BlockInfo.h"
#include "context/DebugTrace.h"
#include "context/Substitution.h"
#include "foundation/FileIO.h"
#include "foundation/FormOptions.h"
#include "foundation/HintHandler.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/Startup.h"
#include "foundation/WindowSlots.h"
#include "foundation/TextBoundary.h"
#include "foundation/FormSelectFile.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/ComplexEditSettings.h"
#include "foundation/EditRec.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditControl2.h"
#include "RunHarness.h"
#include "foundation/tests/TempTree.h"
#include "support/PageBlockTesting.h"

namespace {

using PageBlockWindow = PageBlockTest;

TEST_F(PageBlockWindow, SixPagesWithTheirCaptionsAndAnyCombinationHidden) {
  TFormComplexEdit* p = GetFormComplexEdit();
  EXPECT_EQ(GetFormComplexEdit(), p);
  QTabWidget* tabs = p->pcComplexEdit;
  ASSERT_EQ(tabs->count(), 6);
  const char* names[] = {"tsConvCntx", "tsConvSymb", "tsConvCase", "tsListFile", "tsOperFile", "tsNumbSyst"};
  const char* captions[] = {"Замена контекстов", "Замена кодов",      "Замена регистра",
                            "Создание списков",  "Файловые операции", "Перевод"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(tabs->widget(i)->objectName().toStdString(), names[i]);
    EXPECT_EQ(FromQt(tabs->tabText(i)), captions[i]);
  }
  p->ShowTabsOf({"tsConvCntx", "tsNumbSyst"});
  EXPECT_FALSE(tabs->isTabVisible(0));
  EXPECT_TRUE(tabs->isTabVisible(1));
  EXPECT_FALSE(tabs->isTabVisible(5));
  EXPECT_EQ(tabs->currentIndex(), 1);
  // Every tab shown again for the next configuration.
  p->ShowTabsOf({});
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(tabs->isTabVisible(i));
  ActivateComplexEditTab(3);
  EXPECT_EQ(tabs->currentIndex(), 3);
  // A script's tab that the configuration hid brings every tab back.
  p->ShowTabsOf({"tsConvCntx", "tsConvSymb", "tsConvCase", "tsNumbSyst"});
  ActivateComplexEditTab(1);
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_TRUE(tabs->isTabVisible(0));
  ActivateComplexEditTab(5);  // the number page is not a script's page
  EXPECT_EQ(tabs->currentIndex(), 1);
}

TEST_F(PageBlockWindow, CreatedWithTheGeneralOptionsRead) {
  WriteFileAtomic(ProgramFile("Korvix.ini"), "[Options]\r\nCBSize=11\r\n");
  HistorySize = 0;
  GetFormComplexEdit();
  EXPECT_EQ(HistorySize, 10);
}

TEST_F(PageBlockWindow, SettingsShownAgainWhileTheyAnswerIgnoreThenFreed) {
  WriteFileAtomic(ProgramFile("Korvix.ini"), "");
  TFormComplexEdit* p = GetFormComplexEdit();
  int shown = 0;
  bool protocolEnabled = false;
  QString status;
  // First showing: a wrong number, so the window answers Ignore and comes back; second: leave.
  std::function<void()> step = [&] {
    TFormOptions* f = FormOptions;
    if (!f || !f->isVisible()) {
      QTimer::singleShot(10, step);
      return;
    }
    ++shown;
    if (shown == 1) {
      protocolEnabled = f->gbOptProt->isEnabled() && f->seProt->isEnabled();
      f->seCombobox->findChild<QLineEdit*>()->setText(QString());
      f->bbInstal_0->click();
      QTimer::singleShot(10, step);
    } else {
      status = f->sbMesg->currentMessage();
      f->bbCancel_0->click();
    }
  };
  QTimer::singleShot(10, step);
  p->bbOptionsClick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(protocolEnabled);
  EXPECT_EQ(FromQt(status), "Ошибка в числовом параметре");
  EXPECT_EQ(FormOptions, nullptr);
}

TEST_F(PageBlockWindow, EveryControlOfTheSixPagesCarriesItsName) {
  TFormComplexEdit* w = GetFormComplexEdit();
  EXPECT_EQ(FromQt(w->windowTitle()), "Korvix - комплексное редактирование каталогов и файлов");
  // The frame, the controls other units find by name, and the number page's rows.
  std::vector<std::string> names = {
      "bbHelp", "bbOptions", "bbCancel", "bbTest", "bbEditFile", "sbScript", "ggScript", "ggPgEdit", "Image1",
      "Timer1", "Timer2", "Timer3", "ApplicationEvents1", "sgTask_0", "edTask_0", "shCol_0", "cbDiap_0",
      "edDiap1_0", "edDiap2_0", "bbBegin_0", "bbBegin_1", "bbBegin_2", "bbContinue_0", "bbContinue_1",
      "bbContinue1_2", "bbSaveProt_0", "bbSaveProt_1", "bbSaveProt_2", "bbSavecntx_0", "bbLoadcntx_0",
      "bbListCode", "cmbWork_2", "bbBegin2_2", "bbUpdateArch_3", "bbUpdateFile_3", "bbUpdateFile1_3",
      "bbUpdateFile_4", "bbUpdateFile1_4", "gbListType_4", "gbFileOper_4", "gbDirOper_4", "cmbSubdir_4",
      "lbSubdir_4", "lbOutfile_4", "edPattConst", "bbPatClear", "bbRet", "bbClear", "seOutNum9", "seInpNum10",
      "pmTask_0", "pmTask_1", "pmTask_3", "pmTask_4", "pmTask_6", "pmTask_7", "pmTask_8", "pmTask_10",
      "pmTask_11", "pmTask_12", "pmTask14", "pmQuery_01", "pmQuery_02", "pmInpfile_01", "pmInpfile_02",
      "pmInpfile_11", "pmInpfile_12", "pmInpfile_21", "pmInpfile_22", "pmInpfile_31", "pmInpfile_32",
      "pmInpfile_41", "pmInpfile42", "pmOutfile_41", "pmOutfile_42"};
  for (int n = 1; n <= 12; ++n)
    for (const char* stem : {"edInpCnst", "edOutCnst", "bbRunTrns", "lbTypeTns"}) names.push_back(stem + std::to_string(n));
  for (int page = 0; page < 6; ++page) names.push_back("sbMesg_" + std::to_string(page));
  // Every control the page settings keep.
  for (const TSettingsSection& section : ComplexEditSections())
    for (const TSettingItem& item : section.Items) names.push_back(item.Control);
  for (const std::string& name : names)
    EXPECT_NE(w->findChild<QObject*>(QString::fromStdString(name)), nullptr) << name;
  // A page setting's control is found by its name alone, whatever its kind: the name is the
  // window's only one.
  for (const TSettingsSection& section : ComplexEditSections())
    for (const TSettingItem& item : section.Items)
      EXPECT_EQ(w->findChildren<QObject*>(QString::fromLatin1(item.Control)).size(), 1) << item.Control;
  // The members other units use are the named controls.
  EXPECT_EQ(w->cmbInpText_2->objectName(), QStringLiteral("cmbInpText_2"));
  EXPECT_EQ(w->lbViewprot_0->objectName(), QStringLiteral("lbViewprot_0"));
  EXPECT_EQ(w->bbContinue1_2->objectName(), QStringLiteral("bbContinue1_2"));
  EXPECT_EQ(w->bbRunTrns[9]->objectName(), QStringLiteral("bbRunTrns9"));
  // Each of the three replacement pages binds its own members when it is made.
  const std::pair<const QObject*, const char*> members[] = {
      {w->cmbInpText_0, "cmbInpText_0"}, {w->cmbInpText_1, "cmbInpText_1"}, {w->edInpdir_0, "edInpdir_0"},
      {w->edInpdir_1, "edInpdir_1"},     {w->edInpdir_2, "edInpdir_2"},     {w->lbInpcode_0, "lbInpcode_0"},
      {w->lbInpcode_2, "lbInpcode_2"},   {w->cmbInpcode_0, "cmbInpcode_0"}, {w->cmbInpcode_2, "cmbInpcode_2"},
      {w->lbViewProt_1, "lbViewProt_1"}, {w->lbViewProt_2, "lbViewProt_2"}, {w->bbContinue_0, "bbContinue_0"},
      {w->bbContinue_1, "bbContinue_1"}, {w->cmbInpcode_1, "cmbInpcode_1"}};
  for (const auto& [member, name] : members) {
    ASSERT_NE(member, nullptr) << name;
    EXPECT_EQ(member->objectName(), QString::fromLatin1(name));
    EXPECT_EQ(member, w->findChild<QObject*>(QString::fromLatin1(name))) << name;
  }
  EXPECT_EQ(w->Timer1->interval(), 50);
  EXPECT_EQ(w->Timer3->interval(), 1000);
  // The context table: its titles, one empty row, the editor parked.
  ASSERT_EQ(w->sgTask_0->columnCount(), 4);
  EXPECT_EQ(FromQt(w->sgTask_0->item(0, 1)->text()), "КОНТЕКСТ ПОИСКА");
  EXPECT_EQ(FromQt(w->sgTask_0->item(0, 3)->text()), "КОММЕНТАРИЙ");
  EXPECT_EQ(w->edTask_0->pos(), QPoint(274, 122));
  EXPECT_TRUE(w->edTask_0->isHidden());
}

TEST_F(PageBlockWindow, OpensOnTheSavedTabAmongTheShownOnes) {
  struct Case {
    const char* config;
    int saved;
    const char* tab;
    int storedAgain;  // the tab's place among the shown ones, written when the window closes
  };
  const Case cases[] = {
      {"ALL", 5, "tsNumbSyst", 5}, {"ALL", 0, "tsConvCntx", 0}, {"DFED", 2, "tsConvCase", 2},
      {"LED", 0, "tsListFile", 0}, {"LED", 1, "tsOperFile", 1}, {"LED", 4, "tsListFile", 0},
      {"NS", 0, "tsNumbSyst", 0},  {"DFED", 9, "tsConvCntx", 0},
  };
  for (const Case& c : cases) {
    WriteFileAtomic(IniPath(), "[ConvCntx]\r\nFCEInd=" + std::to_string(c.saved) + "\r\n");
    TFormComplexEdit* w = GetFormComplexEdit();
    w->ShowTabsOf(HiddenTabsOf(c.config));
    w->show();
    EXPECT_EQ(w->pcComplexEdit->currentWidget()->objectName().toStdString(), c.tab) << c.config << " " << c.saved;
    ASSERT_TRUE(CloseWindow(w));
    TIniFile ini(IniPath());
    EXPECT_EQ(ini.ReadInteger("ConvCntx", "FCEInd", -1), c.storedAgain) << c.config << " " << c.saved;
  }
}

// What the settings keep of a control, as one comparable text.
std::string StoredState(TFormComplexEdit* w, const TSettingItem& item) {
  QWidget* c = w->findChild<QWidget*>(QString::fromLatin1(item.Control));
  if (!c) return "<missing>";
  auto* box = qobject_cast<QComboBox*>(c);
  switch (item.Kind) {
    case SettingKind::Index:
      return box ? std::to_string(box->currentIndex()) : "?";
    case SettingKind::ExtraIndex:
      return "";
    case SettingKind::Text:
    case SettingKind::DirText:
      return box ? FromQt(box->currentText()) : FromQt(qobject_cast<QLineEdit*>(c)->text());
    case SettingKind::Checked:
      return qobject_cast<QAbstractButton*>(c)->isChecked() ? "1" : "0";
    case SettingKind::Enabled:
      return c->isEnabledTo(w) ? "1" : "0";
    case SettingKind::Visible:
      return c->isHidden() ? "0" : "1";
    case SettingKind::Caption:
    case SettingKind::GroupCaption:
      return w->CaptionKey(c);
    case SettingKind::History: {
      std::string items;
      for (int i = 0; i < box->count(); ++i) items += FromQt(box->itemText(i)) + "|";
      return items;
    }
  }
  return {};
}

std::map<std::string, std::string> Snapshot(TFormComplexEdit* w) {
  std::map<std::string, std::string> s;
  for (const TSettingsSection& section : ComplexEditSections())
    for (const TSettingItem& item : section.Items)
      s[std::string(section.Section) + "." + item.Key] = StoredState(w, item);
  return s;
}

TEST_F(PageBlockWindow, EveryPageSettingComesBackAtTheNextStart) {
  WriteFileAtomic(IniPath(), "[Options]\r\nCBSize=8\r\n");
  TFormComplexEdit* w = Shown();
  // The user types on every page (which marks it changed) and changes one control of each kind.
  const std::array<QLineEdit*, 5> inputs = {w->edInpdir_0, w->edInpdir_1, w->edInpdir_2, w->edInpdir_3, w->edInpdir_4};
  for (size_t p = 0; p < inputs.size(); ++p) {
    inputs[p]->setFocus();
    QTest::keyClicks(inputs[p], QStringLiteral("/data/in") + QString::number(p));
  }
  for (bool changed : PageSettingsChanged) EXPECT_TRUE(changed);
  Choose(w->cmbInpText_0, 1);
  w->edOutdir_0->setText(ToQt("/data/выход"));
  w->edRabdir_0->setText(QStringLiteral("/data/work"));
  w->cmbInpfile_0->setEditText(QStringLiteral("*.pas"));
  w->pmInpfile_01->trigger();  // "Добавить шаблон"
  w->cmbInpfile_0->setEditText(QStringLiteral("*.dpr"));
  w->pmInpfile_01->trigger();
  w->cmbQuery_0->setEditText(QStringLiteral("/q/one.tab"));
  w->pmQuery_01->trigger();  // "Добавить запрос"
  Choose(w->cmbViewProt_0, 5);
  w->cbSharfile_0->setChecked(true);
  w->cbCase_0->setChecked(true);
  Choose(w->cmbInpcode_0, 3);
  w->SetCaptionKey(w->lbInpdir_0, "Входной файл (с полным путем доступа):");
  w->cmbRegim_0->setEnabled(true);
  Choose(w->cmbRegim_0, 0);
  w->cbTabuse_1->setChecked(true);
  w->bbTabuse_1->setEnabled(true);
  Choose(w->cmbOutcode_1, 4);
  Choose(w->cmbWork_2, 2);
  Choose(w->cmbInpText_2, 2);  // the clipboard: no renaming of names
  w->cbStatistic_2->setChecked(false);
  Choose(w->cmbListSourse_3, 2);
  Choose(w->cmbListext_3, 1);
  w->rbListType1_3->setChecked(true);
  w->rbListRg1_3->setChecked(true);
  w->bb6ListCrte_3->setEnabled(false);
  w->SetCaptionKey(w->lbInpdir_3, "Файл со списком (с полным путем доступа):");
  Choose(w->cmbWorkType_4, 1);
  w->SetCaptionKey(w->gbInpParam_4, "Параметры файла");
  w->lbRef_4->show();
  w->cbReclBin_4->setChecked(false);
  w->bb52FileOper_4->setEnabled(false);
  w->cmbOutfile_4->setEditText(QStringLiteral("*.bak"));
  w->pmOutfile_41->trigger();
  w->rbListType1_4->setChecked(true);
  // Two rows in the context table.
  ContextTable t = w->TaskTable();
  t.Rows = {{"1", "abc", "xyz", "first"}, {"2", "", "", ""}};
  w->SetTaskTable(t);
  // A code page chosen by number is not kept.
  Choose(w->cmbInpcode_1, 9);
  std::map<std::string, std::string> before = Snapshot(w);
  before["ConvSymb.InpCodeInd"] = "0";
  // Saving puts an empty template box on its first item, and keeps five history entries
  // (HistorySize 7: items 3 to 7), empty ones included.
  for (const char* section : {"ConvSymb", "ConvCase", "ListFile", "OperFile"}) {
    std::string& text = before[std::string(section) + ".InpfileTxt"];
    if (text.empty()) text = "*.*";
  }
  for (auto& [key, value] : before) {
    const size_t h = key.rfind('.');
    const std::string name = key.substr(h + 1);
    if (name != "Inpfile" && name != "Outfile" && name != "Query") continue;
    while (std::count(value.begin(), value.end(), '|') < 8) value += "|";
  }
  ASSERT_TRUE(CloseWindow(w));

  {
    TIniFile ini(IniPath());
    EXPECT_EQ(ini.ReadString("ConvCntx", "Inpfile03", "?"), "*.dpr");
    EXPECT_EQ(ini.ReadString("ConvCntx", "Inpfile04", "?"), "*.pas");
    EXPECT_EQ(ini.ReadString("ConvCntx", "Inpfile07", "?"), "");
    EXPECT_FALSE(ini.ValueExists("ConvCntx", "Inpfile08"));
    EXPECT_EQ(ini.ReadString("ConvCntx", "Query03", "?"), "/q/one.tab");
    EXPECT_EQ(ini.ReadString("ConvCntx", "Row1", "?"), "1#09abc#09xyz#09first");
    EXPECT_EQ(ini.ReadString("ConvCntx", "Row2", "?"), "2#09#09#09");
    EXPECT_EQ(ini.ReadString("ConvCntx", "Row3", "?"), "#09#09#09");
    EXPECT_EQ(ini.ReadString("OperFile", "gbInpParamCap", "?"), "Параметры файла");
    EXPECT_EQ(ini.ReadInteger("ConvSymb", "Inpcode", -1), 0);
    EXPECT_EQ(ini.ReadInteger("ConvSymb", "Outcode", -1), 4);
    EXPECT_EQ(ini.ReadString("Options", "LangIntrfPrev", "?"), "RU");
  }

  w = Shown();
  for (bool changed : PageSettingsChanged) EXPECT_FALSE(changed);
  const std::map<std::string, std::string> after = Snapshot(w);
  for (const auto& [key, value] : before) EXPECT_EQ(after.at(key), value) << key;
  EXPECT_EQ(FromQt(w->gbInpParam_4->title()), " Параметры файла ");
  EXPECT_EQ(FromQt(w->edOutdir_0->text()), "/data/выход");
  // The third row comes back as an empty row (it was stored).
  const ContextTable back = w->TaskTable();
  ASSERT_EQ(back.Rows.size(), 3u);
  EXPECT_EQ(back.Rows[0].Search, "abc");
  EXPECT_EQ(back.Rows[0].Name, "first");
  // The input field of a typed input kind stays editable.
  EXPECT_FALSE(w->edInpdir_0->isReadOnly());
}

// A page whose controls follow a choice shows that choice from the start as choosing it shows
// it: at a fresh start (nothing stored, the stored states' defaults all "usable") and with each
// choice stored. The list page's build buttons, for one, are usable only for the chosen source.
TEST_F(PageBlockWindow, EveryChoiceOfThePagesIsFollowedFromTheStart) {
  struct Choice {
    int page;
    std::string stored;  // the page's section in "Korvix.ini"; empty: a fresh start
    std::function<void(TFormComplexEdit*)> choose;
  };
  const auto pick = [](const char* box, int index) {
    return [box, index](TFormComplexEdit* w) { Choose(w->findChild<QComboBox*>(QLatin1String(box)), index); };
  };
  std::vector<Choice> choices = {
      {0, "", pick("cmbInpText_0", 0)},
      {3, "", pick("cmbListSourse_3", 0)},
      {0, "[ConvCntx]\r\nViewProtInd=5\r\n", pick("cmbViewProt_0", 5)},
      {1, "[ConvSymb]\r\nTabuse=1\r\n",
       [](TFormComplexEdit* w) {
         QTest::mouseClick(w->cbTabuse_1, Qt::LeftButton, {}, QPoint(6, w->cbTabuse_1->height() / 2));
         QTest::mouseClick(w->cbTabuse_1, Qt::LeftButton, {}, QPoint(6, w->cbTabuse_1->height() / 2));
       }},
      {3, "[ListFile]\r\nListSourseInd=4\r\ncmbListextInd=1\r\n", pick("cmbListext_3", 1)},
      {3, "[ListFile]\r\nSubdir=0\r\n",
       [](TFormComplexEdit* w) {
         QTest::mouseClick(w->cbSubDir_3, Qt::LeftButton, {}, QPoint(6, w->cbSubDir_3->height() / 2));
         QTest::mouseClick(w->cbSubDir_3, Qt::LeftButton, {}, QPoint(6, w->cbSubDir_3->height() / 2));
       }},
  };
  const char* sections[] = {"ConvCntx", "ConvSymb", "ConvCase"};
  for (int page = 0; page < 3; ++page) {
    const std::string section = std::string("[") + sections[page] + "]\r\n";
    const std::string n = std::to_string(page);
    for (int kind = 0; kind < 5; ++kind)
      choices.push_back({page, section + "InpTextInd=" + std::to_string(kind) + "\r\n",
                         pick(("cmbInpText_" + n).c_str(), kind)});
    for (int kind = 0; kind < 4; ++kind)
      choices.push_back({page, section + "OutTextInd=" + std::to_string(kind) + "\r\n",
                         pick(("cmbOutText_" + n).c_str(), kind)});
    // The mode of a file's input, taken in either order.
    for (int regime : {RegimeByFileList, RegimeByContent})
      choices.push_back({page, section + "InpTextInd=1\r\nRegimInd=" + std::to_string(regime) + "\r\n",
                         pick(("cmbRegim_" + n).c_str(), regime)});
    choices.push_back({page, section + "InpTextInd=1\r\nRegimInd=0\r\n", pick(("cmbInpText_" + n).c_str(), 1)});
  }
  for (int source = 0; source < 6; ++source)
    choices.push_back({3, "[ListFile]\r\nListSourseInd=" + std::to_string(source) + "\r\n",
                       pick("cmbListSourse_3", source)});
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.stored.empty() ? std::string("fresh start") : c.stored);
    ASSERT_TRUE(WriteFileAtomic(IniPath(), c.stored));
    TFormComplexEdit* w = Shown();
    QWidget* sheet = w->pcComplexEdit->widget(c.page);
    const std::map<std::string, std::string> atStart = ControlLooks(sheet);
    c.choose(w);
    const std::map<std::string, std::string> chosen = ControlLooks(sheet);
    for (const auto& [name, look] : chosen) EXPECT_EQ(atStart.at(name), look) << name;
    ASSERT_TRUE(CloseWindow(w));
  }
}

TEST_F(PageBlockWindow, HiddenTabsKeepTheirSectionsAndUnchangedPagesAreNotWritten) {
  WriteFileAtomic(IniPath(), "[ListFile]\r\nInpdir=/kept\r\n[ConvSymb]\r\nInpdir=/also kept\r\nInpTextInd=2\r\n");
  TFormComplexEdit* w = GetFormComplexEdit();
  w->ShowTabsOf(HiddenTabsOf("DFED"));
  w->show();
  EXPECT_EQ(FromQt(w->edInpdir_3->text()), "/kept");  // loaded whether shown or not
  // The clipboard as input: its fixed name is not typed over.
  EXPECT_TRUE(w->edInpdir_1->isReadOnly());
  EXPECT_FALSE(w->edInpdir_0->isReadOnly());
  w->edInpdir_3->setText(QStringLiteral("/changed"));
  EXPECT_TRUE(PageSettingsChanged[3]);
  w->edInpdir_0->setText(QStringLiteral("/page0"));
  ASSERT_TRUE(CloseWindow(w));
  TIniFile ini(IniPath());
  EXPECT_EQ(ini.ReadString("ListFile", "Inpdir", "?"), "/kept");
  EXPECT_FALSE(ini.ValueExists("ListFile", "Subdir"));
  EXPECT_EQ(ini.ReadString("ConvSymb", "Inpdir", "?"), "/also kept");  // page 1 unchanged
  EXPECT_FALSE(ini.ValueExists("ConvSymb", "Subdir"));
  EXPECT_EQ(ini.ReadString("ConvCntx", "Inpdir", "?"), "/page0");
  EXPECT_TRUE(ini.ValueExists("ConvCntx", "lbRabdirEnb"));
}

TEST_F(PageBlockWindow, WithoutSessionSavingNothingIsLoadedAndTheDialogKeysAreReset) {
  WriteFileAtomic(IniPath(),
                  "[Options]\r\nInstalSession=0\r\n[ConvCntx]\r\nInpdir=/stored\r\nRow1=1#09a#09b#09c\r\n"
                  "[UpdateFile]\r\nLRead=1\r\n[TabUser]\r\nTabtransInd=3\r\n");
  TFormComplexEdit* w = Shown();
  EXPECT_EQ(FromQt(w->edInpdir_0->text()), "");
  EXPECT_EQ(w->TaskTable().Rows.size(), 1u);
  ASSERT_TRUE(CloseWindow(w));
  TIniFile ini(IniPath());
  EXPECT_FALSE(ini.ReadBool("UpdateFile", "LRead", true));
  EXPECT_FALSE(ini.ReadBool("UpdateFile", "RWrite", true));
  EXPECT_EQ(ini.ReadInteger("TabUser", "TabtransInd", -1), 0);
  EXPECT_EQ(ini.ReadString("TabUser", "TabtransTxt", ""), "Выбор в диалоге");
  EXPECT_EQ(ini.ReadInteger("TabUser", "UInpcodeInd", -1), 0);
}

TEST_F(PageBlockWindow, EscStopsTheRunByPage) {
  struct Case {
    int page;
    bool panels;
    bool script;
    bool stops;
  };
  const Case cases[] = {
      {0, true, false, true},  {0, false, false, false}, {1, true, false, true}, {2, false, false, false},
      {3, false, false, true}, {4, false, false, true},  {5, true, false, false},
  };
  TFormComplexEdit* w = Shown();
  for (const Case& c : cases) {
    CreateEditRec();
    w->pcComplexEdit->setCurrentIndex(c.page);
    if (c.panels)
      w->ShowPagePanels(c.page, "Файл: a.txt", "12");
    else
      w->ShowPageStatus(c.page, "hint");
    ScriptRunning = c.script;
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_EQ(EDR->StopRequested, c.stops) << c.page << " " << c.panels;
    EXPECT_EQ(w->PageStatusShowsPanels(c.page), c.panels && c.page <= 2);
  }
  // While a script runs, Esc anywhere asks the script to stop and is taken by the page block.
  CreateEditRec();
  w->pcComplexEdit->setCurrentIndex(0);
  w->ShowPageStatus(0, "hint");
  ScriptRunning = true;
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
  EXPECT_TRUE(ScriptStopRequest);
  EXPECT_TRUE(EscPressed);
  ScriptRunning = false;
  FreeEditRec();
}

TEST_F(PageBlockWindow, HoveringOverABoxDropsItDownForTwoSeconds) {
  TFormComplexEdit* w = Shown();
  struct Case {
    int page;
    QComboBox* box;
    QWidget* container;
    int code;
  };
  const Case cases[] = {
      {0, w->cmbInpText_0, w->tsConvCntx, 10},    {1, w->cmbOutText_1, w->tsConvSymb, 21},
      {3, w->cmbListSourse_3, w->tsListFile, 13}, {4, w->cmbWorkType_4, w->tsOperFile, 14},
      {2, w->cmbViewProt_2, w->gbOutParam_2, 32},
  };
  for (const Case& c : cases) {
    w->pcComplexEdit->setCurrentIndex(c.page);
    // The edge of the box counts: the mouse passes it on the way in.
    const QPoint edge = c.box->mapTo(c.container, QPoint(c.box->width(), c.box->height() / 2));
    QMouseEvent move(QEvent::MouseMove, edge, c.container->mapToGlobal(edge), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(c.container, &move);
    EXPECT_TRUE(c.box->view()->isVisible()) << c.code;
    EXPECT_EQ(w->Timer2->property("Tag").toInt(), c.code);
    EXPECT_TRUE(w->Timer2->isActive());
    EXPECT_EQ(w->Timer2->interval(), 2000);
    w->Timer2Timer();
    EXPECT_FALSE(c.box->view()->isVisible());
    EXPECT_EQ(w->Timer2->property("Tag").toInt(), 0);
  }
  // A point beside the box does nothing.
  w->pcComplexEdit->setCurrentIndex(0);
  const QPoint beside = w->cmbInpText_0->mapTo(w->tsConvCntx, QPoint(w->cmbInpText_0->width() + 3, 2));
  QMouseEvent move(QEvent::MouseMove, beside, w->tsConvCntx->mapToGlobal(beside), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(w->tsConvCntx, &move);
  EXPECT_FALSE(w->Timer2->isActive());
}

TEST_F(PageBlockWindow, TheWindowMovesWhileTheButtonIsHeldOnIt) {
  TFormComplexEdit* w = Shown();
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_TRUE(w->Timer1->isActive());
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_FALSE(w->Timer1->isActive());
}

TEST_F(PageBlockWindow, MinimisingTakesTheOtherWindowsAlong) {
  TFormComplexEdit* w = Shown();
  QWidget editorWindow(nullptr, Qt::Window);  // stands for the file editor
  editorWindow.setObjectName(QStringLiteral("TFormShowFile2"));
  QWidget* editor = &editorWindow;
  editor->show();
  w->showMinimized();
  QApplication::processEvents();
  EXPECT_TRUE(editor->isMinimized());
  w->showNormal();
  QApplication::processEvents();
  EXPECT_FALSE(editor->isMinimized());
}

TEST_F(PageBlockWindow, LongHintsGoToTheActivePagesStatusBar) {
  InterfaceGlossary.SetText("Возврат по шаблону=Step back\r\n");
  TFormComplexEdit* w = Shown();
  w->pcComplexEdit->setCurrentIndex(5);
  QStatusTipEvent tip(w->bbRet->statusTip());
  QApplication::sendEvent(w->bbRet, &tip);
  EXPECT_EQ(FromQt(w->sbMesg_5->currentMessage()), "Возврат по шаблону");
  InterfaceLang = "EN";
  QApplication::sendEvent(w->bbRet, &tip);
  EXPECT_EQ(FromQt(w->sbMesg_5->currentMessage()), "Step back");
  InterfaceLang = "RU";
  // Hints of the editing texts are not shown.
  w->ShowLongHint("Редактирование: a.txt");
  EXPECT_EQ(FromQt(w->sbMesg_5->currentMessage()), "Step back");
  // Over a page's status bar the tool tip is the text of its first panel.
  w->pcComplexEdit->setCurrentIndex(0);
  w->ShowPagePanels(0, "Файл: длинное имя.txt", "7");
  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), w->sbMesg_0->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(w->sbMesg_0, &help);
  EXPECT_EQ(FromQt(QToolTip::text()), "Файл: длинное имя.txt");
  QToolTip::hideText();
}

// Once the mouse has crossed the page block, the long hints of the controls of its dialogs go
// through its handler: to the first of its dialogs in front, translated; a window outside its
// list keeps its own.
TEST_F(PageBlockWindow, LongHintsOfItsDialogsGoThroughItsHandler) {
  InterfaceGlossary.SetText("Протокол работы=Work protocol\r\n");
  TFormComplexEdit* w = Shown();
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(w, &enter);
  EXPECT_EQ(ApplicationHintOwner(), w);
  QMainWindow protocol, other;
  protocol.setObjectName(QStringLiteral("TFormProtWork"));
  other.setObjectName(QStringLiteral("TFormOther"));
  for (QMainWindow* m : {&protocol, &other}) {
    auto* b = new QPushButton(m);
    b->setStatusTip(ToQt("Протокол работы"));
    m->setCentralWidget(b);
    m->statusBar();
    m->show();
  }
  InterfaceLang = "EN";
  QApplication::sendEvent(other.centralWidget(), &enter);
  EXPECT_EQ(FromQt(other.statusBar()->currentMessage()), "Протокол работы");
  QApplication::sendEvent(protocol.centralWidget(), &enter);
  EXPECT_EQ(FromQt(protocol.statusBar()->currentMessage()), "Work protocol");
  InterfaceLang = "RU";
  delete w;
  EXPECT_EQ(ApplicationHintOwner(), nullptr);
}

TEST_F(PageBlockWindow, TheInformationLineOfARunShowsOnTheContextPage) {
  TFormComplexEdit* w = Shown();
  auto status = [w] { return FromQt(w->sbMesg_0->currentMessage()); };
  TStringList params;
  auto info = [&](const std::vector<std::string>& args) {
    params.Clear();
    for (const std::string& a : args) params.Add(a);
    EXPECT_TRUE(ExecBlockInfo(params));
  };
  info({"первая", "0", "false"});
  EXPECT_EQ(status(), "первая");
  // Appended, the text replaces an earlier suffix; an empty one only removes it.
  w->sbMesg_0->showMessage(ToQt("Файл 3 из 10  { старый }"));
  info({"новый", "0", "true"});
  EXPECT_EQ(status(), "Файл 3 из 10  { новый }");
  info({"", "0", "true"});
  EXPECT_EQ(status(), "Файл 3 из 10");
  EXPECT_FALSE(InfoTextShown);

  // From a table of a whole run: the line of the last call stays.
  TempTree tree;
  tree.Write("in/t.txt", "кот\r\nмышь\r\n");
  CreateSysStores();
  TRunSetup s;
  s.input = tree("in");
  s.masks = "*.txt";
  s.table = {{"кот", "#[BLOCKINFO(\"найден кот\")]пёс"}, {"мышь", "#[BLOCKINFO(\"найдена мышь\")]сыр"}};
  s.outdir.Outdir = tree("out/");
  RunHarness run;
  ASSERT_TRUE(run.Start(s));
  if (run.Waiting()) run.Step(StepReplaceAll);
  EXPECT_EQ(tree.Read("out/t.txt"), "пёс\r\nсыр\r\n");
  EXPECT_EQ(status(), "найдена мышь");
  run.Finish();

  // With the window gone the text has no status line to go to.
  delete w;
  EXPECT_EQ(InfoStatusPageBlock, nullptr);
  info({"после", "0", "false"});
}

TEST_F(PageBlockWindow, TheClockShowsTheTimeOfDay) {
  TFormComplexEdit* w = Shown();
  EXPECT_TRUE(w->Timer3->isActive());
  ASSERT_TRUE(std::filesystem::copy_file(std::filesystem::path(KORVIX_DATA_DIR) / "_clock.bmp",
                                         ToFsPath(ProgramFile("_clock.bmp")),
                                         std::filesystem::copy_options::overwrite_existing));
  // Six o'clock: hour hand down, minute and second hands up, the second hand red.
  w->DrawClock(0.25);
  const QImage face = w->Image1->pixmap().toImage();
  ASSERT_EQ(face.size(), QSize(32, 32));
  const QColor up = face.pixelColor(16, 5);
  const QColor down = face.pixelColor(16, 24);
  EXPECT_GT(up.red(), 150);
  EXPECT_LT(up.green(), 120);
  EXPECT_LT(down.red(), 200);
  EXPECT_NEAR(down.red(), down.green(), 20);  // grey
  // Three o'clock: the hour hand points right.
  w->DrawClock(0.125);
  const QImage three = w->Image1->pixmap().toImage();
  EXPECT_LT(three.pixelColor(24, 16).red(), 200);
  EXPECT_NEAR(three.pixelColor(24, 16).red(), three.pixelColor(24, 16).blue(), 20);
  std::filesystem::remove(ToFsPath(ProgramFile("_clock.bmp")));
}

TEST_F(PageBlockWindow, ClosingAsksForTheProtocolAndRemovesTheWorkFiles) {
  WriteFileAtomic(IniPath(), "[Options]\r\nProtSave=1\r\n");
  WriteFileAtomic(ProgramFile("_protoc.txt"), "*** protocol ***\r\n");
  for (const char* f : {"ququ", "_tmpf.txt", "_sharf.txt", "_sysfile.txt", "_sysfile1.txt", "_sysfile2.txt"})
    WriteFileAtomic(ProgramFile(f), "work");
  WriteFileAtomic(ProgramFile("_tmp.txt"), "kept");
  TFormComplexEdit* w = Shown();

  TestUi().answers.push_back(UiAnswer::Cancel);
  EXPECT_FALSE(CloseWindow(w));
  ASSERT_NE(FormComplexEdit, nullptr);
  EXPECT_TRUE(FileExists(ProgramFile("ququ")));
  ASSERT_EQ(TestUi().Texts("ask").size(), 1u);
  EXPECT_EQ(TestUi().Texts("ask")[0], "Был создан протокол редактирования.\r\nСохранить его перед выходом?");

  // A target that cannot be written is reported with the reason; the window still closes.
  TestUi().answers.push_back(UiAnswer::Yes);
  TestUi().files.push_back(ProgramFile("no such folder/saved.txt"));
  EXPECT_TRUE(CloseWindow(w));
  EXPECT_EQ(FormComplexEdit, nullptr);
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"Файл " + ProgramFile("no such folder/saved.txt") + "\r\nПапка не найдена"});
  for (const char* f : {"ququ", "_tmpf.txt", "_sharf.txt", "_sysfile.txt", "_sysfile1.txt", "_sysfile2.txt"})
    EXPECT_FALSE(FileExists(ProgramFile(f))) << f;
  EXPECT_TRUE(FileExists(ProgramFile("_tmp.txt")));

  // Yes with a name copies the protocol over an existing file.
  WriteFileAtomic(ProgramFile("saved.txt"), "old");
  w = Shown();
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Yes);
  TestUi().files.push_back(ProgramFile("saved.txt"));
  EXPECT_TRUE(CloseWindow(w));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("saved.txt"), bytes));
  EXPECT_EQ(bytes, "*** protocol ***\r\n");
  EXPECT_TRUE(TestUi().Texts("message").empty());

  // Without the option the window closes without a question.
  WriteFileAtomic(IniPath(), "[Options]\r\nProtSave=0\r\n");
  w = Shown();
  TestUi().Clear();
  EXPECT_TRUE(CloseWindow(w));
  EXPECT_TRUE(TestUi().Texts("ask").empty());
}

TEST_F(PageBlockWindow, ClosingFreesTheDebugTraceAndTheRunStepDialog) {
  TFormComplexEdit* w = Shown();
  ApplyProtDebugFields({"1;2", "3", "4", "5", "6", "1-2", "7"});
  TraceStepMode = true;
  TraceStepText = "шаг";
  ASSERT_EQ(TraceRows.Count(), 2);
  GetFormEditControl2();  // left hidden by an earlier run
  EXPECT_TRUE(CloseWindow(w));
  EXPECT_EQ(FormEditControl2, nullptr);
  for (const TStringList* list : {&TraceRows, &TraceBreakRows, &TraceFileLines, &TraceArchiveCells, &TraceSysVars,
                                  &TraceSysLists})
    EXPECT_TRUE(list->Empty()) << list->Text();
  EXPECT_EQ(TraceBreakText + TraceBlockLinesText + TraceStepText, "");
  EXPECT_FALSE(DebugTraceOn || BreakpointsOn || TraceStepMode || TraceStopActive || RemoveCurrentBreakpoint);
}

TEST_F(PageBlockWindow, SmallButtonsOpenTheirWindows) {
  TFormComplexEdit* w = Shown();
  // "Показать" after a script step asks which protocol: Yes the script's, No the work protocol.
  WriteFileAtomic(ProgramFile("_protscr.txt"), "script\r\n");
  WriteFileAtomic(ProgramFile("_protoc.txt"), "work\r\n");
  ScriptProtocolOn = true;
  TestUi().answers = {UiAnswer::Yes, UiAnswer::No};
  ModalDriver driver;
  std::vector<std::string> viewed;
  auto view = [&](QWidget* viewer) {
    viewed.push_back(FromQt(viewer->windowTitle()));
    viewer->close();
  };
  driver.Then(view).Then(view);
  QTest::mouseClick(w->bbProtoc_1, Qt::LeftButton);
  QTest::mouseClick(w->bbProtoc_2, Qt::LeftButton);
  ASSERT_EQ(TestUi().Texts("ask").size(), 2u);
  EXPECT_EQ(TestUi().Texts("ask")[0], "Был сеанс редактирования по сценарию.\r\nПоказать протокол прохождения сценария?");
  EXPECT_EQ(viewed, (std::vector<std::string>{"Протокол прохождения сценария", "Протокол работы"}));
  ScriptProtocolOn = false;

  // "Просмотр каталогов и файлов": the picker with its directory tools and no choose button.
  bool tools = false, choose = true;
  driver.Then([&](QWidget* picker) {
    auto* f = qobject_cast<TFormSelectFile*>(picker);
    tools = f && f->gbToolsDir->isVisible() && f->bbCreateDir->isVisible();
    choose = f && f->bbOK->isVisible();
    f->reject();
  });
  QTest::mouseClick(w->bbUpdateFile1_4, Qt::LeftButton);
  EXPECT_TRUE(tools);
  EXPECT_FALSE(choose);
  EXPECT_EQ(FormSelectFile, nullptr);  // freed afterwards

  // "Редактор файлов": the settings are saved, the page block makes way for the editor.
  QWidget editor;
  ShowFileEditorWindow = [&editor]() -> QWidget* {
    editor.show();
    return &editor;
  };
  w->pcComplexEdit->setCurrentIndex(3);
  QTest::mouseClick(w->bbEditFile, Qt::LeftButton);
  ShowFileEditorWindow = nullptr;
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(editor.isVisible());
  TIniFile ini(IniPath());
  EXPECT_EQ(ini.ReadInteger("ConvCntx", "FCEInd", -1), 3);
}

TEST_F(PageBlockWindow, EnglishInterfaceFromTheShippedGlossary) {
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(std::string(KORVIX_DATA_DIR) + "/Korvix.gls", bytes));
  InterfaceGlossary.SetText(bytes);
  InterfaceLang = "EN";
  TFormComplexEdit* w = Shown();
  EXPECT_EQ(FromQt(w->windowTitle()), "Korvix - complex editing of directories and files");
  EXPECT_EQ(FromQt(w->pcComplexEdit->tabText(5)), "Conversion");
  EXPECT_EQ(FromQt(w->bbRunTrns[1]->text()), "Convert");
  EXPECT_EQ(FromQt(w->cmbInpText_0->itemText(3)), "Left list");
  EXPECT_EQ(FromQt(w->lbInpdir_0->text()), "Input directory:");
  EXPECT_EQ(w->CaptionKey(w->lbInpdir_0), "Входной каталог:");  // the Russian text is what is stored
  EXPECT_EQ(FromQt(w->gbOutParam_4->title()), " Output parameters ");
  w->pcComplexEdit->setCurrentIndex(5);
  w->bbRunTrns[11]->click();
  EXPECT_EQ(FromQt(w->sbMesg_5->currentMessage()), "Arab2Rim: no input constant given");
}

}  // namespace

namespace {

// A run's gauge (the one of a page, and the script's above it) takes the place of "Завершить
// работу" and never pushes a button out of the window; the button comes back when both are gone.
TEST_F(PageBlockWindow, TheRunGaugesNeverPushTheButtonsOutOfTheWindow) {
  TFormComplexEdit* w = GetFormComplexEdit();
  w->show();
  w->resize(w->minimumSizeHint().width(), w->height());
  QApplication::processEvents();
  const TPageRunHost host = w->PageRunHost(0);
  const auto buttonsInside = [w] {
    for (QPushButton* b : {w->bbTest, w->bbEditFile, w->bbOptions, w->bbHelp, w->bbCancel}) {
      if (b->isHidden()) continue;
      QApplication::processEvents();
      EXPECT_LE(b->mapTo(w, QPoint(b->width(), 0)).x(), w->width()) << b->objectName().toStdString();
    }
  };
  // A run of a page.
  host.Gauge(true);
  EXPECT_FALSE(w->ggPgEdit->isHidden());
  EXPECT_TRUE(w->bbCancel->isHidden());
  buttonsInside();
  host.Gauge(false);
  EXPECT_FALSE(w->bbCancel->isHidden());
  // A run inside a script: the script's gauge stays, and so does the place of the button.
  w->ggScript->show();
  w->bbCancel->hide();
  host.Gauge(true);
  buttonsInside();
  host.Gauge(false);
  EXPECT_TRUE(w->bbCancel->isHidden());
  buttonsInside();
  w->ggScript->hide();
  host.Gauge(false);
  EXPECT_FALSE(w->bbCancel->isHidden());
}

}  // namespace
