// The settings window over the general options.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest/QTest>
#include <filesystem>

#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormOptions.h"
#include "foundation/GeneralOptions.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"

namespace {

// ASSERT_TRUE returns from the function it stands in and so needs a void one; a failed write ends
// this helper and is reported, but the calling test goes on.
void SetIni(const std::string& text) { ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), text)); }
std::string Ini() {
  std::string s;
  ReadWholeFile(ProgramFile("Korvix.ini"), s);
  return s;
}
std::string IniValue(const char* section, const char* key) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  return ini.ReadString(section, key, "<none>");
}

class OptionsWindow : public ::testing::Test {
 protected:
  // GetFormOptions hands out the same window while it exists, so one left over would carry its
  // fields into the next test. Deleting null does nothing, which covers the test that has already
  // closed its window with mrAbort.
  void TearDown() override { delete FormOptions; }
};

TEST_F(OptionsWindow, OpensWithDefaults) {
  // The file has to go before the options are read, or keys saved by an earlier test would stand
  // in for the defaults.
  std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")));
  ReadGeneralOptions();
  TFormOptions* f = GetFormOptions();
  EXPECT_EQ(GetFormOptions(), f);
  EXPECT_TRUE(f->rbOptProt0->isChecked());
  EXPECT_FALSE(f->rbOptProt1->isChecked());
  EXPECT_TRUE(f->cbInstalSession->isChecked());
  EXPECT_FALSE(f->cbInstalConfig->isChecked());
  // The box counts the history entries while HistorySize is the index of the last one, so 8 here
  // goes with HistorySize 7.
  EXPECT_EQ(f->seCombobox->value(), 8);
  EXPECT_EQ(f->seProt->value(), 128);
  EXPECT_EQ(f->cmbLang->currentIndex(), 0);
  EXPECT_EQ(f->seBLX->value(), 1);
  EXPECT_EQ(f->seBLY->value(), 1);
  EXPECT_FALSE(f->cbScale->isChecked());
  // "Каталог загрузки" starts in the user's home folder.
  EXPECT_EQ(FromQt(f->edLDir->text()), HomeFolder());
  EXPECT_EQ(FromQt(f->edRDir->text()), HomeFolder());
  // Keeps the two checks above from passing on a home folder that is merely the root.
  EXPECT_NE(HomeFolder(), "/");
  EXPECT_EQ(f->cmbLMask->currentText(), QStringLiteral("*.*"));
  EXPECT_EQ(f->cmbLReg->currentIndex(), 1);  // names as on disk
  EXPECT_EQ(f->pcOptions->currentWidget(), f->tsCommonParams);
  EXPECT_EQ(f->seCombobox->minimum(), 6);
  EXPECT_EQ(f->seCombobox->maximum(), 16);
  EXPECT_EQ(f->seProt->maximum(), 1024);
  EXPECT_EQ(f->seBLX->maximum(), 1000);
}

TEST_F(OptionsWindow, InstallWritesEveryKeyAndRereads) {
  // The values differ from the defaults checked above (10 against 8, 64 against 128, the protocol
  // buttons swapped), so a match shows that they came from the file.
  SetIni("[Options]\r\nCBSize=10\r\nmszProt=64\r\nLangIntrfInd=1\r\nBaseLineX=7\r\nScale=1\r\nOptProt0=0\r\n"
         "OptProt1=1\r\nmszRLst=99\r\n");
  ReadGeneralOptions();
  TFormOptions* f = GetFormOptions();
  EXPECT_EQ(f->seCombobox->value(), 10);
  EXPECT_EQ(f->seProt->value(), 64);
  EXPECT_EQ(f->cmbLang->currentIndex(), 1);
  EXPECT_EQ(f->seBLX->value(), 7);
  EXPECT_TRUE(f->cbScale->isChecked());
  EXPECT_TRUE(f->rbOptProt1->isChecked());

  // ConfigMode is stored under ParamConfig only while cbInstalConfig is checked; the second save
  // below expects an empty value there.
  ConfigMode = "DFED";
  f->cbInstalConfig->setChecked(true);
  f->cbFileSave->setChecked(true);
  f->seCombobox->setValue(16);
  f->seProt->setValue(300);
  f->rbOptProt0->setChecked(true);
  f->bbInstal_0Click();
  EXPECT_EQ(f->result(), mrOk);
  EXPECT_EQ(IniValue("Options", "ParamConfig"), "DFED");
  EXPECT_EQ(IniValue("Options", "InstalConfig"), "1");
  EXPECT_EQ(IniValue("Options", "CBSize"), "16");
  EXPECT_EQ(IniValue("Options", "mszProt"), "300");
  EXPECT_EQ(IniValue("Options", "OptProt0"), "1");
  EXPECT_EQ(IniValue("Options", "OptProt1"), "0");
  EXPECT_EQ(IniValue("Options", "FileSave"), "1");
  EXPECT_EQ(IniValue("Options", "LangIntrf"), "EN");
  EXPECT_EQ(IniValue("Options", "LangIntrfInd"), "1");
  EXPECT_EQ(IniValue("Options", "BaseLineX"), "7");
  EXPECT_EQ(IniValue("Options", "Scale"), "1");
  EXPECT_EQ(IniValue("Options", "mszRLst"), "99");  // not the window's key: kept
  // 16 entries are numbered 0 to 15.
  EXPECT_EQ(HistorySize, 15);                        // re-read after saving
  EXPECT_EQ(ProtLineWidth, 300);
  // The interface language itself changes at the next start only.
  EXPECT_EQ(InterfaceLang, "RU");

  // Saving again from the same window shows that clearing the box overwrites the stored "DFED"
  // instead of leaving it.
  f->cbInstalConfig->setChecked(false);
  f->cmbLang->setCurrentIndex(0);
  f->bbInstal_0Click();
  EXPECT_EQ(IniValue("Options", "ParamConfig"), "");
  EXPECT_EQ(IniValue("Options", "LangIntrf"), "RU");
}

TEST_F(OptionsWindow, TheWindowAndTheProgramUseTheSameClampedValues) {
  // One value below its range, one above and one just under the least: -3 becomes 6, 999999
  // becomes 1024 and 0 becomes 1.
  SetIni("[Options]\r\nCBSize=-3\r\nmszProt=999999\r\nBaseLineX=0\r\n");
  ReadGeneralOptions();
  TFormOptions* f = GetFormOptions();
  // The checks go in pairs: the first ties the field to the program's variable, the second fixes
  // the number, since both could otherwise be wrong alike.
  EXPECT_EQ(f->seCombobox->value(), HistorySize + 1);
  EXPECT_EQ(f->seCombobox->value(), 6);
  EXPECT_EQ(f->seProt->value(), ProtLineWidth);
  EXPECT_EQ(f->seProt->value(), 1024);
  EXPECT_EQ(f->seBLX->value(), GridStepX);
  EXPECT_EQ(f->seBLX->value(), 1);
}

TEST_F(OptionsWindow, NonNumericFieldIsRefused) {
  SetIni("[Options]\r\nCBSize=9\r\n");
  // The whole text is kept, so a refused save that touched even one key would show.
  const std::string before = Ini();
  TFormOptions* f = GetFormOptions();
  for (QSpinBox* box : {f->seCombobox, f->seProt}) {
    QLineEdit* edit = box->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    const QString keep = edit->text();
    // An emptied spin box still reports its last number from value(), so the refusal has to come
    // from the text. The handler is called directly, so no change of focus repairs the field
    // first.
    edit->setText(QString());
    f->bbInstal_0Click();
    EXPECT_EQ(f->result(), mrIgnore);
    EXPECT_EQ(FromQt(f->sbMesg->currentMessage()), "Ошибка в числовом параметре");
    EXPECT_EQ(Ini(), before);
    // With the text put back, the next pass is refused for its own box alone.
    edit->setText(keep);
  }
  // Typed characters other than digits never get into the box.
  QLineEdit* edit = f->seProt->findChild<QLineEdit*>();
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("1x2"));
  EXPECT_EQ(f->seProt->text(), QStringLiteral("12"));
  // A value outside the range is brought into it when the typing ends.
  QLineEdit* sizeEdit = f->seCombobox->findChild<QLineEdit*>();
  sizeEdit->selectAll();
  // 3 can be typed because it could be the start of a longer number; Return ends the typing and
  // raises it to the least value, 6.
  QTest::keyClicks(sizeEdit, QStringLiteral("3"));
  QTest::keyClick(sizeEdit, Qt::Key_Return);
  EXPECT_EQ(f->seCombobox->value(), 6);
  EXPECT_EQ(f->seCombobox->text(), QStringLiteral("6"));
}

TEST_F(OptionsWindow, DirectoryPageKeepsMaskHistories) {
  // Three left masks are stored and no right ones, so the lists must fill the remaining entries
  // themselves.
  SetIni("[Options]\r\nCBSize=4\r\n[DirFileOper]\r\nLDir=/tmp/\r\nLMask00=*.*\r\nLMask01=*.txt\r\nLMask02=*.doc\r\n"
         "LMaskInd=1\r\nLMaskTxt=*.txt\r\nLRegInd=1\r\nRMaskTxt=\r\nRMaskInd=-1\r\n");
  ReadGeneralOptions();
  TFormOptions* f = GetFormOptions();
  EXPECT_EQ(f->edLDir->text(), QStringLiteral("/tmp/"));
  // A history size below the window's range is read as its least, 6: entries 0 to HistorySize 5.
  ASSERT_EQ(f->cmbLMask->count(), 6);
  EXPECT_EQ(f->cmbLMask->itemText(2), QStringLiteral("*.doc"));
  EXPECT_EQ(f->cmbLMask->currentIndex(), 1);
  EXPECT_EQ(f->cmbLMask->currentText(), QStringLiteral("*.txt"));
  EXPECT_EQ(f->cmbLReg->currentIndex(), 1);
  // No selection and an empty text: the first entry is chosen and saved.
  f->cmbRMask->setCurrentIndex(-1);
  f->cmbRMask->setEditText(QString());
  // The queued answer for the directory dialog must be in place before the click that asks for it.
  // It has no closing slash; the window adds one.
  TestUi().files.push_back(std::string("/srv/data"));
  f->bbRDirClick();
  EXPECT_EQ(f->edRDir->text(), QStringLiteral("/srv/data/"));
  f->bbInstalPage1Click();
  EXPECT_EQ(f->result(), mrOk);
  EXPECT_EQ(f->cmbRMask->currentIndex(), 0);
  EXPECT_EQ(IniValue("DirFileOper", "RMaskTxt"), "*.*");
  EXPECT_EQ(IniValue("DirFileOper", "RMaskInd"), "0");
  EXPECT_EQ(IniValue("DirFileOper", "RDir"), "/srv/data/");
  EXPECT_EQ(IniValue("DirFileOper", "LMaskTxt"), "*.txt");
  EXPECT_EQ(IniValue("DirFileOper", "LMask02"), "*.doc");
  // All six entries, 0 to 5, are written, blank ones included, and nothing past them: LMask05
  // exists but is empty, LMask06 is absent.
  EXPECT_EQ(IniValue("DirFileOper", "LMask05"), "");
  EXPECT_EQ(IniValue("DirFileOper", "LMask06"), "<none>");
  EXPECT_EQ(IniValue("DirFileOper", "LRegInd"), "1");
}

TEST_F(OptionsWindow, AbortFreesTheWindow) {
  TFormOptions* f = GetFormOptions();
  // QPointer turns null when the object is destroyed and does not keep it alive, so it can be
  // tested after the window is gone.
  QPointer<TFormOptions> guard(f);
  // Cancel only closes the window, which stays for the next GetFormOptions; mrAbort also gives it
  // up.
  f->CloseWithResult(mrCancel);
  EXPECT_EQ(FormOptions, f);
  f->CloseWithResult(mrAbort);
  EXPECT_EQ(FormOptions, nullptr);
  // The global is cleared at once but the object waits for its deferred deletion. No event loop
  // runs here to carry that out, so the event is delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
}

}  // namespace
