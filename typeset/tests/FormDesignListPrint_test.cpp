// The print design window offscreen: it starts from the defaults, shows the settings, enables the
// place list and changes the sample with the identification switch, and its setting buttons
// write the settings and run the print or preview command or set the page grid by hand. The print
// font dialog's choice gives a new grid.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <memory>

#include "editor/StrucRec.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RadioGroup.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "typeset/FormDesignListPrint.h"
#include "typeset/SpecPrinter.h"
#include "typeset/TextPrint.h"

namespace {

struct Commands {
  int prints = 0;
  std::vector<QObject*> previews;
};

class DesignListPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TextPrint = TTextPrintState{};
    SetPageGrid(50, 80);
    DesignPrintCommand = [this] { ++commands.prints; };
    DesignPreviewCommand = [this](QObject* sender) { commands.previews.push_back(sender); };
    {
      TIniFile ini(ProgramFile("Korvix.ini"));
      ini.WriteBool("DesignListPrint", "Identif", false);
      ini.WriteInteger("DesignListPrint", "NumPage", 5);
    }
    form = std::make_unique<TFormDesignListPrint>();
  }
  void TearDown() override {
    DesignPrintCommand = nullptr;
    DesignPreviewCommand = nullptr;
  }
  static std::string Setting(const char* key) {
    return TIniFile(ProgramFile("Korvix.ini")).ReadString("DesignListPrint", key, "?");
  }
  Commands commands;
  std::unique_ptr<TFormDesignListPrint> form;
};

TEST_F(DesignListPrintTest, StartsFromDefaultsAndShowsThem) {
  // The settings of an earlier run gave way to the defaults.
  EXPECT_EQ(Setting("Identif"), "1");
  EXPECT_EQ(Setting("NumPage"), "3");
  EXPECT_EQ(Setting("Span"), "");  // " " written, read back trimmed
  form->show();
  EXPECT_TRUE(form->cbIdentif->isChecked());
  EXPECT_FALSE(form->cmbNumPage->isEnabled());
  EXPECT_EQ(form->cmbNumPage->currentIndex(), 3);
  EXPECT_EQ(form->seNumLine->value(), 50);
  EXPECT_EQ(form->seNumChar->value(), 80);
  EXPECT_FALSE(form->edSpan->isEnabled());
  const qint64 identSample = form->imDiagr->pixmap().cacheKey();
  // Unchecking the identification enables the places and shows the chosen place's sample.
  form->cbIdentif->click();
  EXPECT_TRUE(form->cmbNumPage->isEnabled());
  EXPECT_NE(form->imDiagr->pixmap().cacheKey(), identSample);
  const QImage top = form->imDiagr->pixmap().toImage();
  form->cmbNumPage->setCurrentIndex(6);
  EXPECT_NE(form->imDiagr->pixmap().toImage(), top);
  // The range field follows the page selection.
  form->rgSelectSpan->SetItemIndex(1);
  form->UpdateSpanControls();
  EXPECT_TRUE(form->edSpan->isEnabled());
  form->edSpan->setText(QStringLiteral("3; 7-9"));
  form->rgSelectSpan->SetItemIndex(0);
  form->UpdateSpanControls();
  EXPECT_TRUE(form->edSpan->text().isEmpty());
  EXPECT_FALSE(form->lbPatSpan->isEnabled());
}

TEST_F(DesignListPrintTest, SettingButtons) {
  form->show();
  form->cbIdentif->click();
  form->cmbNumPage->setCurrentIndex(5);
  form->rgSelectSpan->SetItemIndex(2);
  form->UpdateSpanControls();
  form->edSpan->setText(QStringLiteral("1-5"));
  // A zero row count: the settings are written and nothing more happens.
  form->seNumLine->setValue(0);
  form->bbSetup->click();
  EXPECT_EQ(Setting("Identif"), "0");
  EXPECT_EQ(Setting("NumPage"), "5");
  EXPECT_EQ(Setting("SelectSpan"), "2");
  EXPECT_EQ(Setting("Span"), "1-5");
  EXPECT_TRUE(commands.previews.empty());
  EXPECT_EQ(TextPrint.PrintLinesPerPage, 50);
  EXPECT_FALSE(form->isVisible());
  // Rows and characters by hand, then the preview with the button as its sender.
  form->show();
  form->seNumLine->setValue(12);
  form->seNumChar->setValue(33);
  form->bbSetupCorrect->click();
  EXPECT_EQ(TextPrint.PrintLinesPerPage, 12);
  EXPECT_EQ(TextPrint.PrintCharsPerLine, 33);
  ASSERT_EQ(commands.previews.size(), 1u);
  EXPECT_EQ(commands.previews[0], form->bbSetupCorrect);
  form->show();
  form->bbSetupPrint->click();
  EXPECT_EQ(commands.prints, 1);
  EXPECT_EQ(form->result(), mrOk);
  form->show();
  form->bbSetupShow->click();
  EXPECT_EQ(commands.previews.back(), form->bbSetupShow);
  form->show();
  form->bbCancel->click();
  EXPECT_EQ(form->result(), mrCancel);
}

// The shared dialog is kept hidden after an ordinary close, with the controls' values written; an
// owner rebuilding it closes it with the abort result, which writes the defaults back and frees it,
// so the next use gets a new dialog.
TEST_F(DesignListPrintTest, AbortCloseWritesDefaultsAndFreesTheSharedDialog) {
  TFormDesignListPrint* shared = GetFormDesignListPrint();
  shared->show();
  shared->cbIdentif->setChecked(false);
  shared->cmbNumPage->setCurrentIndex(6);
  static_cast<QDialog*>(shared)->done(mrCancel);
  EXPECT_EQ(Setting("Identif"), "0");
  EXPECT_EQ(Setting("NumPage"), "6");
  EXPECT_EQ(GetFormDesignListPrint(), shared);
  QPointer<TFormDesignListPrint> watched(shared);
  shared->show();
  static_cast<QDialog*>(shared)->done(mrAbort);
  EXPECT_EQ(Setting("Identif"), "1");
  EXPECT_EQ(Setting("NumPage"), "3");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());
  TFormDesignListPrint* fresh = GetFormDesignListPrint();
  ASSERT_NE(fresh, nullptr);
  fresh->show();
  EXPECT_TRUE(fresh->cbIdentif->isChecked());
  static_cast<QDialog*>(fresh)->done(mrAbort);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The font dialog's choice becomes the print font and, on the next preparation, a coarser grid.
TEST(EditorPrintFont, ChoiceChangesTheGrid) {
  TStrucRec& rec = StrucRec;
  InitStrucRec(rec);
  rec.Pieces.SetText("abc\r\n", 0, 70);
  rec.Pieces.IndexAll();
  rec.PrintFontName = "DejaVu Sans Mono";
  QPdfWriter writer(ToQt(ProgramFile("font.pdf")));
  writer.setPageSize(QPageSize(QPageSize::Letter));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  ASSERT_TRUE(InitPrinterPages(rec, writer));
  const int rows = TextPrint.PrintLinesPerPage, chars = TextPrint.PrintCharsPerLine;
  const auto saved = FontDialogSlot;
  FontDialogSlot = [](QFont& font) {
    font.setPointSize(20);
    font.setBold(true);
    return true;
  };
  ChooseEditorPrintFont();
  FontDialogSlot = saved;
  EXPECT_TRUE(rec.PrintFontChosen);
  EXPECT_EQ(rec.PrintFontSize, 20);
  EXPECT_EQ(rec.PrintFontStyle, PfBold);
  EXPECT_FALSE(rec.PagesReady);
  ASSERT_TRUE(InitPrinterPages(rec, writer));
  EXPECT_LT(TextPrint.PrintLinesPerPage, rows);
  EXPECT_LT(TextPrint.PrintCharsPerLine, chars);
  EXPECT_EQ(rec.PrintFontStyle, PfBold);  // a chosen font keeps its style
}

}  // namespace
