// Translation of whole windows by the name prefixes of their controls.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/FileIO.h"
#include "foundation/SharedState.h"
#include "foundation/ShownWindowCheck.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"

namespace {

// Puts Russian texts on a real window, runs TranslateForm over it with a small glossary and reads
// the texts back from the controls. Every test first refills the shared InterfaceGlossary, since
// whatever was left there would otherwise decide the result. Object names matter as much as texts:
// several controls carry a caption the glossary knows under a name or in a place that must stay
// untranslated, so an unchanged text shows that it was skipped and not merely missing from the
// glossary.
void Glossary(TStringList& g, std::initializer_list<const char*> lines) {
  g.Clear();
  for (const char* l : lines) g.Add(l);
}

// A small window with one control of each kind the translation knows.
struct TestWindow {
  // Held by value and the parent of everything below, directly or through other widgets; the
  // pointers own nothing, and the controls go when the window does.
  QMainWindow window;
  QPushButton* bbOk;
  QToolButton* sbOpen;
  // Its object name is sbMesgInfo, not the field's name.
  QToolButton* sbMesgButton;
  QLabel* lbName;
  QCheckBox* cbAll;
  QGroupBox* gbFrame;
  QRadioButton* rbOne;
  QTabWidget* pcPages;
  QWidget* tsFirst;
  QWidget* tsSecond;
  QComboBox* cmbLang;
  QComboBox* cmbHistory;
  QGroupBox* rgMode;
  QRadioButton* modeYes;
  QRadioButton* modeNo;
  QWidget* rgCustom;
  QComboBox* fcbFilter;
  QLineEdit* edName;
  QMenu* hmFile;
  QAction* hmExit;
  QAction* pmCopy;

  // Passes the constructor arguments first and the parent last, the order Qt's widget constructors
  // take. The object name is set here because the translation goes by it. With a null layout the
  // control is only a child of its parent, as rbOne is in gbFrame.
  template <class T, class... A>
  T* Make(const char* name, QWidget* parent, QLayout* layout, A&&... args) {
    T* w = new T(std::forward<A>(args)..., parent);
    w->setObjectName(QLatin1StringView(name));
    if (layout) layout->addWidget(w);
    return w;
  }

  TestWindow() {
    TestsOwnWindow(&window);
    window.setWindowTitle(ToQt("Главное окно"));
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    bbOk = Make<QPushButton>("bbOk", central, layout, ToQt("Выйти"));
    // Same text as the caption, which the glossary knows, so the hint can stay Russian only by
    // being left alone.
    bbOk->setToolTip(ToQt("Выйти"));
    sbOpen = Make<QToolButton>("sbOpen", central, layout);
    sbOpen->setText(ToQt("Открыть"));
    sbMesgButton = Make<QToolButton>("sbMesgInfo", central, layout);
    // Same text as sbOpen, so only the object name can make the two buttons come out differently.
    sbMesgButton->setText(ToQt("Открыть"));
    auto* status = new QStatusBar(&window);
    // Shares the sb prefix with the tool buttons but is no button, so the prefix alone does not
    // tell the control's class.
    status->setObjectName(QLatin1StringView("sbMesg"));
    window.setStatusBar(status);
    lbName = Make<QLabel>("lbName", central, layout, ToQt("Имя"));
    cbAll = Make<QCheckBox>("cbAll", central, layout, ToQt("Все"));
    gbFrame = Make<QGroupBox>("gbFrame", central, layout, ToQt("Рамка"));
    rbOne = Make<QRadioButton>("rbOne", gbFrame, nullptr, ToQt("Один"));
    pcPages = Make<QTabWidget>("pcPages", central, layout);
    // Created without a parent; addTab below hands the page to the tab widget, which also holds
    // its caption.
    tsFirst = new QWidget;
    tsFirst->setObjectName(QLatin1StringView("tsFirst"));
    tsSecond = new QWidget;
    tsSecond->setObjectName(QLatin1StringView("tsSecond"));
    pcPages->addTab(tsFirst, ToQt("Первая"));
    pcPages->addTab(tsSecond, ToQt("Вторая"));
    cmbLang = Make<QComboBox>("cmbLang", central, layout);
    cmbLang->addItems({ToQt("Русский (RU)"), ToQt("Английский (EN)")});
    // The second item, so that a selection reset to the first while the items are rewritten would
    // show.
    cmbLang->setCurrentIndex(1);
    cmbHistory = Make<QComboBox>("cmbHistory", central, layout);
    cmbHistory->setEditable(true);
    cmbHistory->addItems({ToQt("Выйти"), ToQt("Имя")});
    // Adding items to an empty box selects the first one, so the selection is removed here. This
    // has to come before setEditText, because changing the index rewrites the edit field.
    cmbHistory->setCurrentIndex(-1);
    cmbHistory->setEditText(ToQt("набрано вручную"));
    rgMode = Make<QGroupBox>("rgMode", central, layout, ToQt("Режим"));
    auto* modeLayout = new QVBoxLayout(rgMode);
    modeYes = new QRadioButton(ToQt("Да"), rgMode);
    modeNo = new QRadioButton(ToQt("Нет"), rgMode);
    modeLayout->addWidget(modeYes);
    modeLayout->addWidget(modeNo);
    modeNo->setChecked(true);
    rgCustom = Make<QWidget>("rgCustom", central, layout);
    // A plain QWidget that carries its title, items and index only as dynamic properties, unlike
    // rgMode with its real radio buttons.
    rgCustom->setProperty("title", ToQt("Режим"));
    rgCustom->setProperty("items", QStringList{ToQt("Да"), ToQt("Нет"), ToQt("Может быть")});
    rgCustom->setProperty("itemIndex", 2);
    fcbFilter = Make<QComboBox>("fcbFilter", central, layout);
    fcbFilter->setProperty("filter", ToQt("Текстовые файлы (*.txt)|*.txt"));
    edName = Make<QLineEdit>("edName", central, layout, ToQt("Выйти"));
    hmFile = window.menuBar()->addMenu(ToQt("Файл"));
    hmFile->setObjectName(QLatin1StringView("hmFile"));
    hmExit = hmFile->addAction(ToQt("Выйти"));
    hmExit->setObjectName(QLatin1StringView("hmExit"));
    // Not attached to the menu bar: pmCopy is reachable only through the window's child objects.
    auto* popup = new QMenu(&window);
    pmCopy = popup->addAction(ToQt("Копировать"));
    pmCopy->setObjectName(QLatin1StringView("pmCopy"));
  }
};

std::string Text(const QString& s) { return FromQt(s); }

TEST(TranslateForm, WholeWindow) {
  // "Может быть" is left out on purpose of the check on rgCustom: a list with one unknown item
  // must still have its other items translated.
  Glossary(InterfaceGlossary, {"Главное окно=Main window", "Выйти=Quit", "Открыть=Open", "Имя=Name", "Все=All",
                               "Рамка=Frame", "Один=One", "Первая=First", "Вторая=Second",
                               "Русский (RU)=Russian (RU)", "Английский (EN)=English (EN)", "Режим=Mode", "Да=Yes",
                               "Нет=No", "Текстовые файлы (*.txt)|*.txt=Text files (*.txt)|*.txt", "Файл=File",
                               "Копировать=Copy"});
  TestWindow w;
  w.window.show();
  TranslateForm(&w.window);

  EXPECT_EQ(Text(w.window.windowTitle()), "Main window");
  EXPECT_EQ(Text(w.bbOk->text()), "Quit");
  EXPECT_EQ(Text(w.bbOk->toolTip()), "Выйти");  // hints are left to the hint handlers
  EXPECT_EQ(Text(w.sbOpen->text()), "Open");
  EXPECT_EQ(Text(w.sbMesgButton->text()), "Открыть");
  EXPECT_EQ(Text(w.lbName->text()), "Name");
  EXPECT_EQ(Text(w.cbAll->text()), "All");
  EXPECT_EQ(Text(w.gbFrame->title()), "Frame");
  EXPECT_EQ(Text(w.rbOne->text()), "One");
  EXPECT_EQ(Text(w.pcPages->tabText(0)), "First");
  EXPECT_EQ(Text(w.pcPages->tabText(1)), "Second");
  EXPECT_EQ(Text(w.cmbLang->itemText(0)), "Russian (RU)");
  EXPECT_EQ(Text(w.cmbLang->itemText(1)), "English (EN)");
  EXPECT_EQ(w.cmbLang->currentIndex(), 1);
  EXPECT_EQ(Text(w.cmbLang->currentText()), "English (EN)");
  // A history box keeps the text the user typed.
  EXPECT_EQ(Text(w.cmbHistory->itemText(0)), "Quit");
  // Rewriting the items must not select one, or its text would replace what was typed.
  EXPECT_EQ(w.cmbHistory->currentIndex(), -1);
  EXPECT_EQ(Text(w.cmbHistory->currentText()), "набрано вручную");
  EXPECT_EQ(Text(w.rgMode->title()), "Mode");
  EXPECT_EQ(Text(w.modeYes->text()), "Yes");
  EXPECT_EQ(Text(w.modeNo->text()), "No");
  EXPECT_TRUE(w.modeNo->isChecked());
  EXPECT_EQ(Text(w.rgCustom->property("title").toString()), "Mode");
  EXPECT_EQ(w.rgCustom->property("items").toStringList(),
            (QStringList{QStringLiteral("Yes"), QStringLiteral("No"), ToQt("Может быть")}));
  EXPECT_EQ(w.rgCustom->property("itemIndex").toInt(), 2);
  EXPECT_EQ(Text(w.fcbFilter->property("filter").toString()), "Text files (*.txt)|*.txt");
  EXPECT_EQ(Text(w.edName->text()), "Выйти");  // "ed" is no translated prefix
  EXPECT_EQ(Text(w.hmFile->title()), "File");
  EXPECT_EQ(Text(w.hmExit->text()), "Quit");
  EXPECT_EQ(Text(w.pmCopy->text()), "Copy");
}

// The counterpart of the typed text: choosing item 0 puts "Выйти" into the edit field, so the
// field has to follow its item to "Quit". With a glossary of one line, all other texts stay as
// they were.
TEST(TranslateForm, SelectedItemOfAnEditableBoxAndMissingTexts) {
  Glossary(InterfaceGlossary, {"Выйти=Quit"});
  TestWindow w;
  w.cmbHistory->setCurrentIndex(0);
  TranslateForm(&w.window);
  EXPECT_EQ(Text(w.cmbHistory->currentText()), "Quit");
  EXPECT_EQ(Text(w.cmbHistory->itemText(1)), "Имя");
  EXPECT_EQ(Text(w.window.windowTitle()), "Главное окно");
  EXPECT_EQ(Text(w.lbName->text()), "Имя");
  // A null window is accepted; the check is simply that the call returns.
  TranslateForm(nullptr);
}

// The caption is looked up whole, blanks included: "  Окно" matches no line although "Окно" does.
// Both windows are bare, without names or children, so the window's own title needs no prefix to
// be translated.
TEST(TranslateForm, CaptionWithLeadingBlanks) {
  Glossary(InterfaceGlossary, {"Окно=Window"});
  QWidget a, b;
  a.setWindowTitle(ToQt("  Окно"));
  b.setWindowTitle(ToQt("Окно"));
  TranslateForm(&a);
  TranslateForm(&b);
  EXPECT_EQ(Text(a.windowTitle()), "  Окно");
  EXPECT_EQ(Text(b.windowTitle()), "Window");
}

}  // namespace
