// The formula editor and the zoom windows as the program wires them: a formula opened from the
// editor's text, edited, drawn and pasted back as one undoable paste; the zoom editor writing
// back to each field that opens it; the zoomed formula line of the viewer; the archives.
#include <memory>
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QWindow>
#include <filesystem>

#include "app/Registration.h"
#include "editor/FormShowFile2.h"
#include "editor/OpenFiles.h"
#include "editor/StrucRec.h"
#include "editor/SymbolSpans.h"
#include "foundation/FileIO.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "markup/FormUTable.h"
#include "typeset/FormMathFormulEdit.h"
#include "typeset/FormSelectDocShow.h"
#include "typeset/FormShowFileC.h"
#include "typeset/FormSpecSetParams.h"
#include "typeset/FormSpecSetScaleEdit.h"
#include "typeset/FormSpecSetScaleRect.h"
#include "typeset/SpecRunState.h"

namespace fs = std::filesystem;

namespace {

const char* const kDocument =
    "[p]Площадь круга [s]S=pi*r^2[/s] и длина [s]L=2*pi*r[/s].\r\n"
    "[p]Вторая строка.\r\n";

class FormulaWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    source = ProgramFile("formulas.txt");
    ASSERT_TRUE(WriteFileAtomic(source, kDocument));
    TestUi().Clear();
  }
  void TearDown() override {
    if (FormMathFormulEdit) FormMathFormulEdit->FormulaArchiveChanged = false;
    // What the test typed is not saved: the editor's close does not stop at the table's question.
    if (FormUTable) FormUTable->TableModified = false;
    if (FormShowFile2) {
      StrucRec.Modified = false;
      FormShowFile2->close();
      delete FormShowFile2;
    }
    if (FormUTable) CloseFormUTable();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The editor closed the formula editor and the zoom windows for good.
    EXPECT_EQ(FormMathFormulEdit, nullptr);
    EXPECT_EQ(FormSpecSetScaleEdit, nullptr);
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
  }
  TFormShowFile2* Editor() {
    EXPECT_TRUE(OpenFileInEditor(source, false));
    FormShowFile2->show();
    return FormShowFile2;
  }
  static std::string Text() { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); }
  static std::string Line(int n) { return GetLineTextChain(StrucRec, n, true); }
  // The next zoom editor: the shown text checked, replaced by typed, written back by a double
  // click (typed empty: written back untouched).
  void ZoomAnswer(const std::string& shown, const std::string& typed) {
    driver.Then([shown, typed](QWidget* w) {
      auto* zoom = qobject_cast<TFormSpecSetScaleEdit*>(w);
      ASSERT_NE(zoom, nullptr);
      EXPECT_EQ(FromQt(zoom->mmInfo->toPlainText()), shown);
      if (!typed.empty()) {
        zoom->mmInfo->selectAll();
        zoom->mmInfo->insertPlainText(ToQt(typed));
        EXPECT_TRUE(zoom->lbInfo->isVisible());
      }
      QTest::mouseDClick(zoom->mmInfo->viewport(), Qt::LeftButton);
    });
  }
  std::string source;
  ModalDriver driver;
};

TEST_F(FormulaWindows, AFormulaOfTheTextIsEditedDrawnAndPastedBackAsOneUndoableEdit) {
  TFormShowFile2* e = Editor();
  const std::string line = Line(1);
  // The editor's double click on the second formula opens it in the formula editor, drawn.
  OpenFormulaAtPosition(line, static_cast<int>(line.find("2*pi")) + 2);
  TFormMathFormulEdit* f = FormMathFormulEdit;
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->FormulaText(), "L=2*pi*r");
  EXPECT_TRUE(ScaleEditRestoreSize);
  const QSize small = f->Picture.size();
  EXPECT_GT(small.width(), 30);
  EXPECT_GT(small.height(), 10);

  // Typed further and drawn larger.
  f->edTxtFormul->setFocus();
  f->edTxtFormul->end(false);
  QTest::keyClicks(f->edTxtFormul, QStringLiteral("/Sqrt(1+r^2)"));
  EXPECT_EQ(f->FormulaText(), "L=2*pi*r/Sqrt(1+r^2)");
  f->seSize->setValue(20);
  f->bbGrafFormul->click();
  EXPECT_GT(f->Picture.height(), small.height());
  EXPECT_TRUE(TestUi().Texts("message").empty());

  f->bbBuff->click();
  EXPECT_EQ(TestUi().clipboard, "[s]L=2*pi*r/Sqrt(1+r^2)[/s]");
  EXPECT_EQ(f->Status(), "Текстовый набор формулы записан в буфер обмена");
  EXPECT_FALSE(f->bbBufToText->isHidden());
  // "Вставить в текст": the editor's paste at its caret, the formula editor out of the way.
  f->bbBufToText->click();
  EXPECT_TRUE(f->isHidden());
  EXPECT_EQ(Text(), std::string("[s]L=2*pi*r/Sqrt(1+r^2)[/s]") + kDocument);
  EXPECT_TRUE(StrucRec.Modified);
  e->findChild<QAction*>(QStringLiteral("aRet1"))->trigger();
  EXPECT_EQ(Text(), kDocument);
}

TEST_F(FormulaWindows, AFormulaTheLayerCannotReadIsSaidAndTheWindowStaysUsable) {
  ShowFormMathFormulEdit();
  TFormMathFormulEdit* f = FormMathFormulEdit;
  ASSERT_NE(f, nullptr);
  f->bbGrafFormul->click();
  f->bbInArhive->click();
  f->SetFormulaText("x+(");
  f->bbGrafFormul->click();
  EXPECT_EQ(TestUi().Texts("message"),
            (std::vector<std::string>{"Нет текста формулы", "Нет текста формулы", "Ошибка в текстовой записи формулы\r\nx+("}));
  EXPECT_EQ(f->Picture.size(), QSize(10, 5));
  EXPECT_EQ(f->FormulaText(), "x+(");
  f->SetFormulaText("x+(y)");
  f->bbGrafFormul->click();
  EXPECT_GT(f->Picture.width(), 10);
  // Without a file in the editor nothing is pasted.
  TestUi().Clear();
  f->bbBuff->click();
  f->bbBufToText->click();
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Нет файла для вставки фрагмента"});
  // The editor closing itself frees the window.
  Editor();
}

TEST_F(FormulaWindows, SamplesSeparatorClipboardAndTheUndoList) {
  Editor();
  ShowFormMathFormulEdit();
  TFormMathFormulEdit* f = FormMathFormulEdit;
  f->SetFormulaText("a");
  f->edTxtFormul->setCursorPosition(1);
  f->bbDelimClick();
  EXPECT_EQ(f->FormulaText(), "a & space(15) & ");
  TestUi().clipboard = "  s]b+c[/";
  f->bbFromBuffClick();
  EXPECT_EQ(f->FormulaText(), "a & space(15) & b+c");
  // "Очистить" pushes even the empty text; "Возврат" gives them back newest first.
  f->bbClearClick();
  f->bbClearClick();
  EXPECT_FALSE(f->bbRetArr->isHidden());
  f->bbRetArrClick();
  EXPECT_EQ(f->FormulaText(), "");
  f->bbRetArrClick();
  EXPECT_EQ(f->FormulaText(), "a & space(15) & b+c");
  f->bbRetArrClick();  // the separator's entry: the text before it
  EXPECT_EQ(f->FormulaText(), "a");
  EXPECT_TRUE(f->bbRetArr->isHidden());
}

TEST_F(FormulaWindows, ArchivesAreLoadedChangedSavedAndABadFileLosesNothing) {
  Editor();
  // No stored history and neither default archive in the program folder: nothing is loaded.
  ShowFormMathFormulEdit();
  TFormMathFormulEdit* f = FormMathFormulEdit;
  EXPECT_EQ(f->cmbArhFile->currentText(), QString());
  EXPECT_EQ(f->cmbArhFormul->count(), 0);

  const std::string archive = ProgramFile("mine.dot");
  ASSERT_TRUE(WriteFileAtomic(archive, "x+1\r\nSqrt(y)\r\n"));
  f->cmbArhFile->setEditText(ToQt(archive));
  f->bbLoadClick();
  EXPECT_EQ(f->ArchiveItems(), (std::vector<std::string>{"x+1", "Sqrt(y)"}));
  // An item that differs only in letter case is not added again; a new one marks the archive.
  f->SetFormulaText("SQRT(Y)");
  f->bbInArhiveClick();
  EXPECT_FALSE(f->FormulaArchiveChanged);
  f->SetFormulaText("z^2");
  f->bbInArhiveClick();
  EXPECT_TRUE(f->FormulaArchiveChanged);
  EXPECT_TRUE(f->shArhFile->isVisible());

  // A binary or a missing file is reported and the list stays.
  const std::string picture = ProgramFile("pic.dot");
  ASSERT_TRUE(WriteFileAtomic(picture, std::string("GIF\0\1", 5)));
  TestUi().answers = {UiAnswer::No};
  f->cmbArhFile->setEditText(ToQt(picture));
  f->bbLoadClick();
  f->cmbArhFile->setEditText(ToQt(ProgramFile("none.dot")));
  f->bbLoadClick();
  EXPECT_EQ(TestUi().Texts("message").size(), 2u);
  EXPECT_EQ(f->ArchiveItems(), (std::vector<std::string>{"x+1", "Sqrt(y)", "z^2"}));

  // Saved as the current archive.
  f->cmbArhFile->setEditText(ToQt(archive));
  f->SetFormulaText("w");
  f->bbInArhiveClick();
  TestUi().Clear();
  TestUi().answers = {UiAnswer::Yes};
  f->bbSaveArhClick();
  EXPECT_EQ(TestUi().Texts("ask"), std::vector<std::string>{"Сохранить как текущий архив?"});
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(archive, bytes));
  EXPECT_EQ(bytes, "x+1\r\nSqrt(y)\r\nz^2\r\nw\r\n");
  EXPECT_FALSE(f->FormulaArchiveChanged);

  // A read-only archive is not replaced: the save is refused and the change stays marked.
  f->SetFormulaText("v");
  f->bbInArhiveClick();
  fs::permissions(ToFsPath(archive), fs::perms::owner_read);
  TestUi().Clear();
  TestUi().answers = {UiAnswer::Yes};
  f->bbSaveArhClick();
  EXPECT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_TRUE(f->FormulaArchiveChanged);
  ASSERT_TRUE(ReadWholeFile(archive, bytes));
  EXPECT_EQ(bytes, "x+1\r\nSqrt(y)\r\nz^2\r\nw\r\n");
  fs::permissions(ToFsPath(archive), fs::perms::owner_read | fs::perms::owner_write);

  // Closing for good asks about the change and stores the archive field.
  TestUi().Clear();
  TestUi().answers = {UiAnswer::No};
  f->FormClose(mrAbort);
  EXPECT_EQ(TestUi().Texts("ask"), std::vector<std::string>{"Текущий архив был изменен.Cохранить изменения?"});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(FormMathFormulEdit, nullptr);
  ShowFormMathFormulEdit();
  EXPECT_EQ(FromQt(FormMathFormulEdit->cmbArhFile->currentText()), archive);
  // The field's text is no item of its history, so the archive waits for "Загрузить".
  EXPECT_EQ(FormMathFormulEdit->cmbArhFormul->count(), 0);
  FormMathFormulEdit->bbLoadClick();
  EXPECT_EQ(FormMathFormulEdit->ArchiveItems(), (std::vector<std::string>{"x+1", "Sqrt(y)", "z^2", "w"}));
}

// The editor's close with the archive list changed asks about it first, with the three answers:
// "Отмена" (Esc on the desktop's box) keeps the editor, the formula editor and the list; "Нет"
// lets the close go on, the archive file as it was.
TEST_F(FormulaWindows, TheEditorsCloseAsksAboutAChangedArchiveAndCancelKeepsIt) {
  TFormShowFile2* e = Editor();
  ShowFormMathFormulEdit();
  TFormMathFormulEdit* f = FormMathFormulEdit;
  const std::string archive = ProgramFile("formulas.dot");
  ASSERT_TRUE(WriteFileAtomic(archive, "a\r\n"));
  f->cmbArhFile->setEditText(ToQt(archive));
  f->bbLoadClick();
  f->SetFormulaText("x^2");
  QTest::mouseClick(f->bbInArhive, Qt::LeftButton);
  ASSERT_TRUE(f->FormulaArchiveChanged);
  TestUi().Clear();
  TestUi().answers = {UiAnswer::Cancel};
  e->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(TestUi().records.size(), 1u);
  EXPECT_EQ(TestUi().records[0].text, "Текущий архив был изменен.Cохранить изменения?");
  EXPECT_EQ(TestUi().records[0].kind, static_cast<int>(BtnYes | BtnNo | BtnCancel));
  EXPECT_TRUE(FormShowFile2 == e && e->isVisible()) << "the editor closed";
  ASSERT_EQ(FormMathFormulEdit, f);
  EXPECT_EQ(f->ArchiveItems(), (std::vector<std::string>{"a", "x^2"}));
  EXPECT_TRUE(f->FormulaArchiveChanged);

  TestUi().answers = {UiAnswer::No};
  e->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FormMathFormulEdit, nullptr);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(archive, bytes));
  EXPECT_EQ(bytes, "a\r\n");
}

TEST_F(FormulaWindows, ChoosingAnotherArchiveAsksForTheChangesAndCanCreateIt) {
  Editor();
  ShowFormMathFormulEdit();
  TFormMathFormulEdit* f = FormMathFormulEdit;
  const std::string first = ProgramFile("first.dot");
  ASSERT_TRUE(WriteFileAtomic(first, "a\r\n"));
  f->cmbArhFile->setEditText(ToQt(first));
  f->bbLoadClick();
  // The pop-up items of the formula list mark the archive as changed.
  f->cmbArhFormul->setEditText(QStringLiteral(" b "));
  f->pmItem_03Click();
  EXPECT_EQ(f->ArchiveItems(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(f->FormulaArchiveChanged);
  f->shArhFileMouseDown();
  EXPECT_FALSE(f->FormulaArchiveChanged);
  f->cmbArhFormul->setCurrentIndex(0);
  f->pmItem_04Click();
  EXPECT_EQ(f->ArchiveItems(), std::vector<std::string>{"b"});
  EXPECT_TRUE(f->FormulaArchiveChanged);

  // A new file is chosen: the change is saved on Yes, the new file made on Yes, the list emptied
  // until "Загрузить".
  const std::string second = ProgramFile("second.dot");
  TestUi().Clear();
  TestUi().files = {second};
  TestUi().answers = {UiAnswer::Yes, UiAnswer::Yes};
  f->bbArhFileClick();
  EXPECT_EQ(TestUi().Texts("ask"),
            (std::vector<std::string>{"Текущий архив был изменен.Cохранить изменения?", "Создать новый файл?"}));
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Архивный файл сохранен как\r\n" + first});
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(first, bytes));
  EXPECT_EQ(bytes, "b\r\n");
  ASSERT_TRUE(ReadWholeFile(second, bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(f->CurrentArchiveFile, second);
  EXPECT_EQ(FromQt(f->cmbArhFile->currentText()), second);
  EXPECT_EQ(f->cmbArhFormul->count(), 0);
  EXPECT_FALSE(f->FormulaArchiveChanged);
  // A file that is not there and is not to be made: nothing changes.
  TestUi().Clear();
  TestUi().files = {ProgramFile("third.dot")};
  TestUi().answers = {UiAnswer::No};
  f->bbArhFileClick();
  EXPECT_FALSE(FileExists(ProgramFile("third.dot")));
  EXPECT_EQ(FromQt(f->cmbArhFile->currentText()), second);
}

TEST_F(FormulaWindows, ALongEditorLineComesBackWhole) {
  std::string longLine = "[p]";
  while (longLine.size() < 12000) longLine += "слово [s]x_i^2[/s] ";
  ASSERT_TRUE(WriteFileAtomic(source, "first\r\n" + longLine + "\r\nlast\r\n"));
  Editor();
  driver.Then([&longLine](QWidget* w) {
    auto* zoom = qobject_cast<TFormSpecSetScaleEdit*>(w);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(FromQt(zoom->mmInfo->toPlainText()), longLine);
    zoom->mmInfo->moveCursor(QTextCursor::End);
    zoom->mmInfo->insertPlainText(QStringLiteral("end"));
    QTest::mouseDClick(zoom->mmInfo->viewport(), Qt::LeftButton);
  });
  ShowZoomEditorForText(Line(2), 2);
  EXPECT_EQ(Text(), "first\r\n" + longLine + "end\r\nlast\r\n");
  // One undo takes the whole write-back back.
  FormShowFile2->findChild<QAction*>(QStringLiteral("aRet1"))->trigger();
  EXPECT_EQ(Text(), "first\r\n" + longLine + "\r\nlast\r\n");
}

TEST_F(FormulaWindows, TheZoomEditorWritesBackToEachField) {
  Editor();
  // The editor's line: replaced once by the edited text.
  ZoomAnswer("[p]Вторая строка.", "[p]Вторая, длинная строка.");
  ShowZoomEditorForText(Line(2), 2);
  EXPECT_EQ(Line(2), "[p]Вторая, длинная строка.");
  EXPECT_EQ(Line(1), "[p]Площадь круга [s]S=pi*r^2[/s] и длина [s]L=2*pi*r[/s].");
  EXPECT_TRUE(StrucRec.Modified);
  EXPECT_EQ(TestUi().clipboard, "[p]Вторая, длинная строка.");
  // Not edited: the file is not touched.
  StrucRec.Modified = false;
  ZoomAnswer("[p]Вторая, длинная строка.", "");
  ShowZoomEditorForText(Line(2), 2);
  EXPECT_FALSE(StrucRec.Modified);

  // The formula field, trimmed.
  ShowFormMathFormulEdit();
  TFormMathFormulEdit* f = FormMathFormulEdit;
  f->SetFormulaText("x");
  f->edTxtFormulDblClick();
  ZoomAnswer("x", "  x^2+y^2  ");
  f->edTxtFormulMouseDown();
  EXPECT_EQ(f->FormulaText(), "x^2+y^2");
  EXPECT_FALSE(f->ZoomEditArmed);

  // The running-title boxes of the parameters window, trimmed.
  TFormSpecSetParams* params = EnsureFormSpecSetParams();
  params->cmbTopColont->setEditText(QStringLiteral("top"));
  ZoomAnswer("top", "  Глава 1  ");
  params->cmbTopColontDblClick();
  EXPECT_EQ(FromQt(params->cmbTopColont->currentText()), "Глава 1");
  EXPECT_EQ(ScaleEditTarget, "FormSpecSetParams_TopClnt");

  // The table editor's title memo (double click) and template (zoom button), as edited.
  TFormUTable* table = GetFormUTable();
  table->show();
  table->mmTitlTab->setPlainText(QStringLiteral("title"));
  ZoomAnswer("title", " Таблица 1 \nстрока 2");
  QTest::mouseDClick(table->mmTitlTab->viewport(), Qt::LeftButton);
  EXPECT_EQ(FromQt(table->mmTitlTab->toPlainText()), " Таблица 1 \nстрока 2");
  EXPECT_EQ(ScaleEditTarget, "FormUtable_Titl");
  table->mmStrs->setPlainText(QStringLiteral("a\nb"));
  ZoomAnswer("a\nb", "a [s]x[/s]\nb\nc");
  table->bbScale->click();
  EXPECT_EQ(FromQt(table->mmStrs->toPlainText()), "a [s]x[/s]\nb\nc");
  EXPECT_EQ(ScaleEditTarget, "FormUtable_Patt");
}

TEST_F(FormulaWindows, TheTemplatesFormulaOpensInTheFormulaEditorAndElsewhereTheTemplateIsSelected) {
  Editor();
  TFormUTable* table = GetFormUTable();
  table->show();
  table->mmStrs->setPlainText(ToQt("Итог: [s]Summa(a_i)[/s] руб."));
  QTest::qWait(10);
  const QRect first = table->mmStrs->cursorRect(QTextCursor(table->mmStrs->document()));
  // The cursor rectangle of the column inside the formula.
  QTextCursor inside(table->mmStrs->document());
  inside.setPosition(12);
  const QPoint at = table->mmStrs->cursorRect(inside).center() + QPoint(2, 0);
  QTest::mouseDClick(table->mmStrs->viewport(), Qt::LeftButton, {}, at);
  ASSERT_NE(FormMathFormulEdit, nullptr);
  EXPECT_EQ(FormMathFormulEdit->FormulaText(), "Summa(a_i)");
  EXPECT_TRUE(FormMathFormulEdit->isVisible());
  // Outside the formula the double click selects the template.
  QTest::mouseDClick(table->mmStrs->viewport(), Qt::LeftButton, {}, first.center());
  EXPECT_EQ(table->mmStrs->textCursor().selectedText(), table->mmStrs->toPlainText());
  // "На форму спецнабора" shows the formula editor.
  FormMathFormulEdit->hide();
  table->findChild<QAction*>(QStringLiteral("pmSpecSet"))->trigger();
  EXPECT_TRUE(FormMathFormulEdit->isVisible());
  // Closed, it only hides; once the close has settled the table editor is the active window.
  // The file editor is made active meanwhile; on a loaded machine its activation and the settled
  // close may be handled in one pass of the events, so the activation is caught as it happens.
  bool editorActivated = false;
  const QMetaObject::Connection watch =
      QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [&editorActivated](QWindow* w) {
        if (w && FormShowFile2 && w == FormShowFile2->windowHandle()) editorActivated = true;
      });
  FormMathFormulEdit->activateWindow();
  FormMathFormulEdit->close();
  EXPECT_NE(FormMathFormulEdit, nullptr);
  EXPECT_TRUE(FormMathFormulEdit->isHidden());
  FormShowFile2->activateWindow();
  const bool activated = QTest::qWaitFor([&editorActivated] { return editorActivated; }, 5000);
  const bool tableBack = QTest::qWaitFor([table] { return QApplication::activeWindow() == table; }, 5000);
  QObject::disconnect(watch);
  EXPECT_TRUE(activated);
  EXPECT_TRUE(tableBack);
}

TEST_F(FormulaWindows, ZoomEditorFontStepsStopAtTheirBoundsAndReloadTheText) {
  Editor();
  driver.Then([](QWidget* w) {
    auto* zoom = qobject_cast<TFormSpecSetScaleEdit*>(w);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(ScaleEditFontSize, 10);
    zoom->bbMinus->click();
    EXPECT_EQ(ScaleEditFontSize, 10);
    zoom->mmInfo->insertPlainText(QStringLiteral("typed "));
    EXPECT_TRUE(zoom->lbInfo->isVisible());
    // A step reloads the clipboard's text: the typing is gone.
    zoom->bbPlus->click();
    EXPECT_EQ(zoom->mmInfo->toPlainText(), QStringLiteral("field"));
    EXPECT_FALSE(zoom->lbInfo->isVisible());
    zoom->bbPlus->click();
    zoom->bbPlus->click();
    EXPECT_EQ(ScaleEditFontSize, 12);
    EXPECT_EQ(zoom->mmInfo->font().pointSize(), 12);
    zoom->reject();
  });
  ShowZoomEditorForText("field", 1);
  EXPECT_FALSE(StrucRec.Modified);
  EXPECT_EQ(Text(), kDocument);
}

TEST_F(FormulaWindows, ADoubleClickOnAFormulaLineOfTheViewerZoomsThatLine) {
  TFormShowFile2* e = Editor();
  driver.Then([](QWidget* w) {
    auto* d = qobject_cast<TFormSelectDocShow*>(w);
    ASSERT_NE(d, nullptr);
    d->bbOk->click();
  });
  // Shared with the last step, which may run after a slow machine's wait has given up.
  auto zoomed = std::make_shared<std::string>();
  driver.Then([](QWidget* w) {
    auto* viewer = qobject_cast<TFormShowFileC*>(w);
    ASSERT_NE(viewer, nullptr);
    const SpecRunState& run = SpecRun();
    ASSERT_EQ(run.SpecFormulaLineTops.Count(), 1);
    const int y = std::atoi(run.SpecFormulaLineTops[0].c_str()) + 1;
    viewer->ImageDblClick();
    viewer->ImageMouseDown(Qt::LeftButton, 100, y);
    viewer->close();
  });
  driver.Then([zoomed](QWidget* w) {
    auto* zoom = qobject_cast<TFormSpecSetScaleRect*>(w);
    ASSERT_NE(zoom, nullptr);
    *zoomed = zoom->LineText();
    EXPECT_GT(zoom->Picture.height(), 20);
    zoom->reject();
  });
  e->findChild<QAction*>(QStringLiteral("hmShowFile"))->trigger();
  // The viewer is shown without blocking; its steps run as the typesetting settles.
  ASSERT_TRUE(QTest::qWaitFor([zoomed] { return !zoomed->empty(); }, 15000));
  EXPECT_NE(zoomed->find("[s]S=pi*r^2[/s]"), std::string::npos) << *zoomed;
  EXPECT_NE(zoomed->find("[s]L=2*pi*r"), std::string::npos) << *zoomed;
}

TEST_F(FormulaWindows, TheZoomedLineDrawsTheFormulaLineOrSaysThereIsNone) {
  Editor();
  ResetSpecRun();
  SpecRunState& r = SpecRun();
  r.SpecOutputLines.Add("[p]text");
  r.SpecOutputLines.Add("[s]_dn_x^2+y^2[/s]");
  r.SpecFormulaLineTops.Add("40");
  r.SpecFormulaLineBottoms.Add("60");
  r.SpecFormulaLineIndexes.Add("1");
  int plainHeight = 0;
  driver.Then([&plainHeight](QWidget* w) {
    auto* zoom = qobject_cast<TFormSpecSetScaleRect*>(w);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->LineText(), "[s]_dn_x^2+y^2[/s]");
    EXPECT_EQ(zoom->Mark, "_dn_");
    EXPECT_GT(zoom->DrawnY, 16);  // lowered by a quarter of a blank's height
    plainHeight = zoom->Picture.height();
    zoom->bbPlus->click();
    zoom->bbPlus->click();
    zoom->bbPlus->click();
    zoom->bbPlus->click();
    EXPECT_EQ(ScaleRectFontSize, 14);
    zoom->reject();
  });
  ShowZoomedFormulaLine(50);
  driver.Then([](QWidget* w) {
    auto* zoom = qobject_cast<TFormSpecSetScaleRect*>(w);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->LineText(), "Строка не содержит математические формулы и символы в спецтегах [ s ] и [ /s ]");
    EXPECT_EQ(zoom->Mark, "");
    EXPECT_EQ(zoom->DrawnY, 16);
    // Closing returned the size to its start.
    EXPECT_EQ(ScaleRectFontSize, ZoomInitialFontSize);
    zoom->reject();
  });
  ShowZoomedFormulaLine(70);
  EXPECT_GT(plainHeight, 0);
  ResetSpecRun();
}

}  // namespace
