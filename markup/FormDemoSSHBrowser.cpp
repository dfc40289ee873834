/*
 * Lets the user collect HTML symbol codes by clicking links in one of several local pages, and
 * also provides the page loader shared with the code page window. Showing the window or choosing a
 * table loads a page and fills SymbolLinks; a clicked "symbol:" link gives an index into that
 * list, and SymbolClick puts the code in edSSH and the symbol in edLine. The two lines are read
 * and written back as a pair, which keeps them aligned. The constructor restores the last table,
 * but the page itself is loaded only in showEvent. The settings are saved and the shared instance
 * is released only by done(mrAbort).
 */
#include "markup/FormDemoSSHBrowser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <cerrno>

#include "foundation/ControlKeys.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormBuild.h"
#include "foundation/HintHandler.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"

TFormDemoSSHBrowser* FormDemoSSHBrowser = nullptr;

// The order matters: the position is the index in cmbTab, the number saved as TABInd, and the 7
// tested in ShowSymbolTable. Insert a table in the middle and saved choices shift, and the
// letters' table loses its permanent control line.
const std::vector<TSymbolTable>& SymbolTables() {
  static const std::vector<TSymbolTable> tables = {
      {"Математические знаки", "SSHTML/MathSymb.htm", {"span", "td", "h1", "th"}},
      {"Знаки пунктуации", "SSHTML/PuncSign.htm", {"span", "td", "h1", "th"}},
      {"Стрелочные символы", "SSHTML/PoinSymb.htm", {"span", "td", "h1", "th"}},
      {"Буквы с метками", "SSHTML/LettLabl.htm", {"div", "td", "h1", "th"}},
      {"Греческие буквы", "SSHTML/LettGrec.htm", {"td", "h1", "th"}},
      {"Римские цифры", "SSHTML/RomNumr.htm", {"span", "td", "h1", "th"}},
      {"Символы-картинки", "SSHTML/PictSymb.htm", {"span", "td", "h1", "th"}},
      {"Кириллица и латиница", "SSHTML/AlphRuEn.htm", {"h1", "th"}},
  };
  return tables;
}

bool LoadReferencePage(QTextBrowser* view, const std::string& path, const std::vector<std::string>& translatedTags,
                       std::vector<TSymbolLink>* links) {
  // Emptied before anything can fail, so a failed load leaves no links of the previous page
  // behind.
  if (links) links->clear();
  std::string bytes;
  if (!FileExists(path) || !ReadWholeFile(path, bytes)) {
    view->clear();
    Ui().Message(MsgKind::Warning, TranslateStr("Нет файла просмотра: ") + "\r\n" + path, std::string());
    return false;
  }
  TPageTranslation translation{translatedTags, &CodeTableGlossary};
  // A null translation leaves the page in Russian; every other interface language goes through the
  // glossary.
  TShownPage page = PreparePage(bytes, InterfaceLang == "RU" ? nullptr : &translation);
  view->document()->setBaseUrl(QUrl::fromLocalFile(QString::fromUtf8(Cp1251ToUtf8(AddBackslash(ParentDir(path))))));
  view->setHtml(QString::fromUtf8(page.Html.data(), static_cast<qsizetype>(page.Html.size())));
  if (links) *links = std::move(page.Links);
  return true;
}

namespace {

// Returns the widget it was given, so a hint can be attached within the expression that creates
// it.
template <class W>
W* Hinted(W* w, const char* hint) {
  SetHint(w, hint);
  return w;
}

}  // namespace

TFormDemoSSHBrowser::TFormDemoSSHBrowser(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormDemoSSHBrowser"));
  setWindowTitle(ToQt(TranslateStr("Таблицы спецсимволов HTML")));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 0);

  auto* top = new QHBoxLayout;
  top->addWidget(NamedLabel(this, "lbTab", "Таблица:"));
  cmbTab = Hinted(Named(new QComboBox(this), "cmbTab"), "|Выбранная таблица");
  for (const TSymbolTable& t : SymbolTables()) cmbTab->addItem(ToQt(TranslateStr(t.Text)));
  top->addWidget(cmbTab, 1);
  column->addLayout(top);

  WebBrowser1 = Hinted(Named(new QTextBrowser(this), "WebBrowser1"), "|Запись кода в накопитель - Click по гиперссылке");
  WebBrowser1->setOpenLinks(false);
  WebBrowser1->setOpenExternalLinks(false);
  column->addWidget(WebBrowser1, 1);

  auto* bottom = new QGridLayout;
  bottom->addWidget(NamedLabel(this, "lbSSH", "Накопитель: "), 0, 0);
  edSSH = Hinted(Named(new QLineEdit(this), "edSSH"), "|Символы для копирования");
  bottom->addWidget(edSSH, 0, 1, 1, 3);
  edLine = Hinted(Named(new QLineEdit(this), "edLine"), "|Удаление символа или выделенной группы символов - Del");
  edLine->setReadOnly(true);
  // The line is read-only, so Del is caught by eventFilter, which removes the symbol and its code
  // together; ordinary editing here would break the alignment with edSSH.
  edLine->installEventFilter(this);
  bottom->addWidget(edLine, 1, 1, 1, 3);
  cbLine = Named(new QCheckBox(ToQt(TranslateStr("Контрольная строка")), this), "cbLine");
  bottom->addWidget(cbLine, 2, 0);
  bbClear = Named(new QPushButton(ToQt(TranslateStr("Очистить накопитель ")), this), "bbClear");
  bbCopy = Named(new QPushButton(ToQt(TranslateStr("Копировать в буфер")), this), "bbCopy");
  bbCancel = Named(new QPushButton(ToQt(TranslateStr("Выйти")), this), "bbCancel");
  bottom->addWidget(bbClear, 2, 1);
  bottom->addWidget(bbCopy, 2, 2);
  bottom->addWidget(bbCancel, 2, 3);
  // In a dialog Enter presses an auto-default button, so without this Enter in an edit line could
  // clear the accumulator or close the window.
  for (QPushButton* b : {bbClear, bbCopy, bbCancel}) b->setAutoDefault(false);
  bottom->setColumnStretch(1, 1);
  column->addLayout(bottom);
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);
  ShowStatusTipsIn(this, sbMesg);
  column->addWidget(sbMesg);
  ShowControlLine(false);

  // The signal activated comes only from a choice by the user, so restoring the saved index below
  // does not load a page before the window is shown.
  connect(cmbTab, &QComboBox::activated, this, [this] { cmbTabChange(); });
  connect(cbLine, &QCheckBox::clicked, this, [this] { cbLineClick(); });
  connect(bbClear, &QPushButton::clicked, this, [this] { bbClearClick(); });
  connect(bbCopy, &QPushButton::clicked, this, [this] { bbCopyClick(); });
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(WebBrowser1, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { WebBrowser1AnchorClicked(url); });

  // FormCreate: the table of the settings; the window keeps its width.
  LoadSymbolBrowserOptions();
  resize(658, 560);
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
  // Fixed only after scaling, so that the scaled width is the one kept; the height stays
  // adjustable.
  setFixedWidth(width());
  InstallLayoutKeys(this);
}

TFormDemoSSHBrowser::~TFormDemoSSHBrowser() {
  if (FormDemoSSHBrowser == this) FormDemoSSHBrowser = nullptr;
}

void TFormDemoSSHBrowser::LoadSymbolBrowserOptions() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  const int index = ini.ReadInteger("DemoSSHBrws", "TABInd", 0);
  // With eight tables the indexes 0 to 7 are accepted; a saved 8 or -1 falls back to the first
  // table.
  cmbTab->setCurrentIndex(index >= 0 && index < cmbTab->count() ? index : 0);
}

void TFormDemoSSHBrowser::SaveSymbolBrowserOptions() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteInteger("DemoSSHBrws", "TABInd", cmbTab->currentIndex());
  if (!ini.UpdateFile()) Ui().Message(MsgKind::Error, FileNotWrittenText(ini.FileName(), errno), std::string());
}

// The translated elements come from the table selected in the list, even when path was reached
// through a link. The list does not follow such a link.
bool TFormDemoSSHBrowser::LoadSymbolPage(const std::string& path) {
  const int index = cmbTab->currentIndex();
  const bool loaded =
      LoadReferencePage(WebBrowser1, path, SymbolTables()[static_cast<size_t>(index < 0 ? 0 : index)].Translated,
                        &SymbolLinks);
  if (loaded) sbMesg->clearMessage();
  return loaded;
}

void TFormDemoSSHBrowser::ShowSymbolTable() {
  const int index = std::max(0, cmbTab->currentIndex());
  SymbolPagePath = ProgramFile(SymbolTables()[static_cast<size_t>(index)].Page);
  LoadSymbolPage(SymbolPagePath);
  // The letters' table always shows the control line; the others only while it holds text.
  if (index == 7) ShowControlLine(true);
  else ShowControlLine(!edLine->text().isEmpty() && cbLine->isChecked());
  sbMesg->clearMessage();
}

void TFormDemoSSHBrowser::ShowControlLine(bool shown) {
  edLine->setVisible(shown);
  // Setting the box from code emits no clicked signal, so cbLineClick is not called again from
  // here.
  cbLine->setChecked(shown);
  QPalette p = cbLine->palette();
  // Dark green marks the line as shown; otherwise the dialog's own text colour is put back.
  p.setColor(QPalette::WindowText, shown ? QColor(Qt::darkGreen) : palette().color(QPalette::WindowText));
  cbLine->setPalette(p);
}

void TFormDemoSSHBrowser::cmbTabChange() {
  ShowSymbolTable();
  // Moves the focus off the list, so that the arrow keys scroll the page instead of choosing
  // another table.
  WebBrowser1->setFocus();
}

void TFormDemoSSHBrowser::cbLineClick() { ShowControlLine(cbLine->isChecked()); }

TSymbolLines TFormDemoSSHBrowser::Lines() const { return {edSSH->text(), edLine->text()}; }

// The caret is set last because setText moves it to the end of the line.
void TFormDemoSSHBrowser::SetLines(const TSymbolLines& lines, qsizetype caret) {
  edSSH->setText(lines.Codes);
  edLine->setText(lines.Line);
  edLine->setCursorPosition(static_cast<int>(caret));
}

void TFormDemoSSHBrowser::SymbolClick(int index) {
  // The index is parsed from the link's text, so it is checked against the links of the page now
  // loaded.
  if (index < 0 || index >= static_cast<int>(SymbolLinks.size())) return;
  const TSymbolLink& link = SymbolLinks[static_cast<size_t>(index)];
  TSymbolLines lines = Lines();
  // The caret of edLine decides where the symbol goes, and CollectSymbol returns the caret for the
  // next one, so several clicks in a row continue from there.
  const qsizetype caret = CollectSymbol(lines, edLine->cursorPosition(), link.Code, SymbolOfLink(link));
  SetLines(lines, caret);
}

void TFormDemoSSHBrowser::WebBrowser1AnchorClicked(const QUrl& url) {
  if (url.scheme() == QLatin1String(SymbolLinkScheme)) {
    bool ok = false;
    // For "symbol:12" the path is "12" and gives index 12; a path that is no number is ignored.
    const int index = url.path().toInt(&ok);
    if (ok) SymbolClick(index);
    return;
  }
  // Another reference page of the disk is followed; the view never goes to the network.
  if (url.isLocalFile() && url.path().toLower().endsWith(QLatin1String(".htm"))) {
    std::string path;
    // Paths are kept in Windows-1251; a name that cannot be converted is not followed and the
    // current page stays.
    if (Utf8ToCp1251(url.toLocalFile().toStdString(), path)) {
      SymbolPagePath = path;
      LoadSymbolPage(path);
    }
    return;
  }
  // Links without a scheme are ignored silently; only those with a foreign scheme get the message.
  if (!url.isLocalFile() && !url.scheme().isEmpty())
    sbMesg->showMessage(ToQt(TranslateStr("Переход по внешней ссылке не выполняется: ")) + url.toString());
}

void TFormDemoSSHBrowser::edLineDelete() {
  // Tests the explicit hiding of the line rather than its visibility on screen, which also depends
  // on the window being shown.
  if (edLine->isHidden()) return;
  // With the second and third symbols selected first is 1 and count 2; with no selection the one
  // symbol after the caret is deleted.
  const qsizetype first = edLine->hasSelectedText() ? edLine->selectionStart() : edLine->cursorPosition();
  const qsizetype count = edLine->hasSelectedText() ? edLine->selectedText().size() : 1;
  TSymbolLines lines = Lines();
  DeleteSymbols(lines, first, count);
  SetLines(lines, first);
}

void TFormDemoSSHBrowser::bbCopyClick() {
  // A part selected by the user is copied alone; otherwise the whole accumulator is taken. The
  // window is then only hidden, so the collected text survives until mrAbort.
  if (!edSSH->hasSelectedText()) edSSH->selectAll();
  Ui().SetClipboardText(FromQt(edSSH->selectedText()));
  done(mrOk);
}

void TFormDemoSSHBrowser::bbClearClick() {
  edSSH->clear();
  edLine->clear();
}

void TFormDemoSSHBrowser::done(int result) {
  // The chosen table is written only on mrAbort; leaving by the buttons just hides the window with
  // its contents.
  if (result == mrAbort) SaveSymbolBrowserOptions();
  QDialog::done(result);
  if (result != mrAbort) return;
  if (FormDemoSSHBrowser == this) FormDemoSSHBrowser = nullptr;
  deleteLater();
}

void TFormDemoSSHBrowser::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs at every appearance, so a page reached through a link gives way to the table selected in
  // the list.
  ShowSymbolTable();
}

void TFormDemoSSHBrowser::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

bool TFormDemoSSHBrowser::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edLine && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Del with Shift, Ctrl or Alt goes on to the edit line. The keypad flag is not in the mask, so
    // Del of the keypad works too.
    if (key->key() == Qt::Key_Delete &&
        !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
      edLineDelete();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

TFormDemoSSHBrowser* GetFormDemoSSHBrowser() {
  if (!FormDemoSSHBrowser) FormDemoSSHBrowser = new TFormDemoSSHBrowser;
  return FormDemoSSHBrowser;
}
