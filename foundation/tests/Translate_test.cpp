// Glossary translation both ways, and a whole window translated by the names of its controls.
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
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/FileIO.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"

namespace {

void Glossary(TStringList& g, std::initializer_list<const char*> lines) {
  g.Clear();
  for (const char* l : lines) g.Add(l);
}

TEST(Translate, ToEnglish) {
  Glossary(InterfaceGlossary, {"Строка без пары", "Выйти=Quit", "Пусто=", "Korvix Файл=Korvix File",
                               "  Отступ=  Indent", "Файл=File", "файл=Document"});
  InterfaceLang = "EN";
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"Выйти", "Quit"},
      {"выйти", "Quit"},           // case ignored
      {"ВЫЙТИ", "Quit"},
      {"Выйти ", "Выйти "},        // blanks are part of the text
      {"Пусто", "Пусто"},          // an empty English part leaves the text
      {"KORVIX файл", "Korvix File"},  // Latin letters too
      {"  Отступ", "  Indent"},
      {"Отступ", "Отступ"},
      {"Файл", "File"},            // the first of two equal Russian parts
      {"Строка без пары", "Строка без пары"},
      {"Нет в словаре", "Нет в словаре"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TranslateStr(c.text), c.expected) << c.text;
  // Protocols of the self-test stay Russian.
  EXPECT_EQ(TranslateStr("Выйти", true), "Выйти");
}

TEST(Translate, BackFromEnglish) {
  Glossary(InterfaceGlossary, {"Выйти=Quit", "Файл=File", "файл=Document", "Пусто="});
  InterfaceLang = "RU";
  PrevInterfaceLang = "EN";
  EXPECT_EQ(TranslateStr("Quit"), "Выйти");
  EXPECT_EQ(TranslateStr("quit"), "quit");  // the reverse comparison is exact
  EXPECT_EQ(TranslateStr("File"), "Файл");
  // The second line's Russian part looks up the first line's English text, never its own.
  EXPECT_EQ(TranslateStr("Document"), "Document");
  EXPECT_EQ(TranslateStr("Выйти"), "Выйти");
  EXPECT_EQ(TranslateStr(""), "");
  EXPECT_EQ(TranslateStr("Quit", true), "Quit");
  PrevInterfaceLang = "RU";
  EXPECT_EQ(TranslateStr("Quit"), "Quit");
}

TEST(Translate, ByAnotherGlossary) {
  Glossary(InterfaceGlossary, {"Таблица=Interface table"});
  TStringList blocks;
  Glossary(blocks, {"Таблица=Block table"});
  InterfaceLang = "EN";
  EXPECT_EQ(TranslateStrBy("Таблица", blocks), "Block table");
  EXPECT_EQ(TranslateStr("Таблица"), "Interface table");
  InterfaceLang = "RU";
  PrevInterfaceLang = "EN";
  EXPECT_EQ(TranslateStrBy("Block table", blocks), "Таблица");
  EXPECT_EQ(TranslateStrBy("Interface table", blocks), "Interface table");
  PrevInterfaceLang = "RU";
  EXPECT_EQ(TranslateStrBy("Таблица", blocks), "Таблица");
}

TEST(Translate, ShippedGlossary) {
  // The glossary beside the program: Windows-1251 "Russian=English" lines ending in CR LF, the
  // language items keep their codes, and every English text is unique (the way back takes the
  // first match).
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(std::string(KORVIX_DATA_DIR) + "/Korvix.gls", bytes));
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  TStringList g;
  g.SetText(bytes);
  QSet<std::string> english;
  size_t lf = 0;
  for (char c : bytes) lf += c == '\n';
  EXPECT_EQ(lf, static_cast<size_t>(g.Count())) << "every line ends in CR LF";
  for (int i = 0; i < g.Count(); ++i) {
    size_t eq = g[i].find('=');
    ASSERT_NE(eq, std::string::npos) << g[i];
    EXPECT_EQ(g[i].find('\r'), std::string::npos);
    std::string e = g[i].substr(eq + 1);
    EXPECT_FALSE(english.contains(e)) << "English text used twice: " << e;
    english.insert(e);
  }
  InterfaceGlossary = g;
  InterfaceLang = "EN";
  EXPECT_EQ(TranslateStr("Русский (RU)").substr(TranslateStr("Русский (RU)").size() - 4), "(RU)");
  EXPECT_EQ(TranslateStr("Английский (EN)").substr(TranslateStr("Английский (EN)").size() - 4), "(EN)");
  EXPECT_NE(TranslateStr("Ошибка в операции условия:"), "Ошибка в операции условия:");
}

// A small window with one control of each kind the translation knows.
struct TestWindow {
  QMainWindow window;
  QPushButton* bbOk;
  QToolButton* sbOpen;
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

  template <class T, class... A>
  T* Make(const char* name, QWidget* parent, QLayout* layout, A&&... args) {
    T* w = new T(std::forward<A>(args)..., parent);
    w->setObjectName(QLatin1StringView(name));
    if (layout) layout->addWidget(w);
    return w;
  }

  TestWindow() {
    window.setWindowTitle(ToQt("Главное окно"));
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    bbOk = Make<QPushButton>("bbOk", central, layout, ToQt("Выйти"));
    bbOk->setToolTip(ToQt("Выйти"));
    sbOpen = Make<QToolButton>("sbOpen", central, layout);
    sbOpen->setText(ToQt("Открыть"));
    sbMesgButton = Make<QToolButton>("sbMesgInfo", central, layout);
    sbMesgButton->setText(ToQt("Открыть"));
    auto* status = new QStatusBar(&window);
    status->setObjectName(QLatin1StringView("sbMesg"));
    window.setStatusBar(status);
    lbName = Make<QLabel>("lbName", central, layout, ToQt("Имя"));
    cbAll = Make<QCheckBox>("cbAll", central, layout, ToQt("Все"));
    gbFrame = Make<QGroupBox>("gbFrame", central, layout, ToQt("Рамка"));
    rbOne = Make<QRadioButton>("rbOne", gbFrame, nullptr, ToQt("Один"));
    pcPages = Make<QTabWidget>("pcPages", central, layout);
    tsFirst = new QWidget;
    tsFirst->setObjectName(QLatin1StringView("tsFirst"));
    tsSecond = new QWidget;
    tsSecond->setObjectName(QLatin1StringView("tsSecond"));
    pcPages->addTab(tsFirst, ToQt("Первая"));
    pcPages->addTab(tsSecond, ToQt("Вторая"));
    cmbLang = Make<QComboBox>("cmbLang", central, layout);
    cmbLang->addItems({ToQt("Русский (RU)"), ToQt("Английский (EN)")});
    cmbLang->setCurrentIndex(1);
    cmbHistory = Make<QComboBox>("cmbHistory", central, layout);
    cmbHistory->setEditable(true);
    cmbHistory->addItems({ToQt("Выйти"), ToQt("Имя")});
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
    auto* popup = new QMenu(&window);
    pmCopy = popup->addAction(ToQt("Копировать"));
    pmCopy->setObjectName(QLatin1StringView("pmCopy"));
  }
};

std::string Text(const QString& s) { return FromQt(s); }

TEST(TranslateForm, WholeWindow) {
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

TEST(TranslateForm, SelectedItemOfAnEditableBoxAndMissingTexts) {
  Glossary(InterfaceGlossary, {"Выйти=Quit"});
  TestWindow w;
  w.cmbHistory->setCurrentIndex(0);
  TranslateForm(&w.window);
  EXPECT_EQ(Text(w.cmbHistory->currentText()), "Quit");
  EXPECT_EQ(Text(w.cmbHistory->itemText(1)), "Имя");
  EXPECT_EQ(Text(w.window.windowTitle()), "Главное окно");
  EXPECT_EQ(Text(w.lbName->text()), "Имя");
  TranslateForm(nullptr);
}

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
