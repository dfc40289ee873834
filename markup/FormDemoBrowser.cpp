/*
 * Shows HTML files in one shared dialog that has two uses, told apart by whether the control bar
 * is shown. Without the bar, Navigate displays a file and link clicks lead on to other local
 * files. After EnterWebMode or EnterDocMode, a load parses the file into Page, ShowMarkedPage
 * draws it with table icons, clicks on those change PickedTables, and the export sends the rows to
 * the table form. A document is first converted to HTML in a temporary folder and then takes the
 * same path. Program strings are Windows-1251 while the parsed page is UTF-8, so text is converted
 * where the two meet.
 */
#include "markup/FormDemoBrowser.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "foundation/ControlKeys.h"
#include "foundation/DesktopAdapters.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormBuild.h"
#include "foundation/IniFile.h"
#include "foundation/InputHelpers.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"
#include "markup/FormUTable.h"

// The shared window, or null while there is none. GetFormDemoBrowser fills it; done with mrAbort
// and the destructor empty it.
TFormDemoBrowser* FormDemoBrowser = nullptr;

// Builds the window as a plain viewer: the control bar and both status panels exist from the start
// but stay hidden until EnterMode shows them.
TFormDemoBrowser::TFormDemoBrowser(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormDemoBrowser"));
  setWindowTitle(ToQt(TranslateStr("WebBrowser")));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  BuildControlBar();
  column->addWidget(pnControl);
  WebBrowser1 = Named(new QTextBrowser(this), "WebBrowser1");
  // With this off, QTextBrowser loads nothing by itself and a click only arrives as anchorClicked,
  // so WebBrowser1AnchorClicked decides what happens to each link.
  WebBrowser1->setOpenLinks(false);
  column->addWidget(WebBrowser1, 1);
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);
  column->addWidget(sbMesg);
  sbPanel0 = Named(new QLabel(sbMesg), "sbPanel0");
  sbPanel0->setFixedWidth(250);
  sbPanel1 = Named(new QLabel(sbMesg), "sbPanel1");
  for (QLabel* panel : {sbPanel0, sbPanel1}) {
    QFont bold = panel->font();
    bold.setBold(true);
    panel->setFont(bold);
    panel->hide();
  }
  sbMesg->addWidget(sbPanel0);
  sbMesg->addWidget(sbPanel1, 1);
  connect(WebBrowser1, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { WebBrowser1AnchorClicked(url); });
  // Qt sends this signal with an empty address when the pointer leaves a link, so HoverTable is
  // called on leaving an icon as well as on entering one.
  connect(WebBrowser1, qOverload<const QUrl&>(&QTextBrowser::highlighted), this, [this](const QUrl& url) {
    if (ControlBarShown()) HoverTable(TableOfLink(FromQt(url.toString())));
  });
  resize(800, 600);
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
}

namespace {

// The folder of a converted document (its page and what the converter put beside it), the
// program's own: it goes through the door.
void DropDocFolder(std::unique_ptr<QTemporaryDir>& folder) {
  // The conversion folder has its automatic removal switched off in bbLoadFileClick, so this call
  // is what deletes it from the disk. A null pointer or a folder that could not be created is only
  // reset.
  if (folder && folder->isValid()) RemoveOwnFolder(std::filesystem::path(folder->path().toStdString()));
  folder.reset();
}

}  // namespace

// The shared pointer is emptied only if it names this object: after done with mrAbort it may
// already name a newer window, which must stay reachable.
TFormDemoBrowser::~TFormDemoBrowser() {
  if (FormDemoBrowser == this) FormDemoBrowser = nullptr;
  DropDocFolder(docFolder_);
}

// Loads a file into the plain viewer and returns whether it could be read. On failure the view is
// emptied and the user is told, while CurrentURL and the status bar keep the name that was asked
// for.
bool TFormDemoBrowser::Navigate(const std::string& file) {
  CurrentURL = file;
  sbMesg->showMessage(ToQt(file));
  std::string bytes;
  if (!FileExists(file) || !ReadWholeFile(file, bytes)) {
    WebBrowser1->clear();
    Ui().Message(MsgKind::Warning, TranslateStr("Нет файла просмотра: ") + "\r\n" + file, std::string());
    return false;
  }
  WebBrowser1->document()->setBaseUrl(QUrl::fromLocalFile(QString::fromUtf8(Cp1251ToUtf8(AddBackslash(ParentDir(file))))));
  WebBrowser1->setHtml(HtmlPageText(bytes));
  return true;
}

// Handles a click in either use of the window. With the bar shown, ordinary links do nothing;
// otherwise a link is a place in this page, a local file or a refused network address, tested in
// that order.
void TFormDemoBrowser::WebBrowser1AnchorClicked(const QUrl& url) {
  if (ControlBarShown()) {
    // In the table export only the icons' links are followed: they pick a table.
    const int n = TableOfLink(FromQt(url.toString()));
    if (n >= 0) PickTable(n);
    return;
  }
  // A link such as "#part" must be caught before resolving: the base address is the folder, so it
  // would become the folder's address with a fragment instead of a place in the current page.
  if (url.isRelative() && url.path().isEmpty() && url.hasFragment()) {
    WebBrowser1->scrollToAnchor(url.fragment());
    return;
  }
  const QUrl target = WebBrowser1->document()->baseUrl().resolved(url);
  if (!target.isLocalFile()) {
    Ui().Message(MsgKind::Warning,
                 TranslateStr("Адрес сети не открывается в этом окне: ") + FromQt(target.toString()), std::string());
    return;
  }
  std::string path;
  // Navigate takes names in Windows-1251, so a path that cannot be written in that encoding ends
  // the click here. The fragment is not part of the local path and is applied only after a
  // successful load.
  if (!Utf8ToCp1251(target.toLocalFile().toStdString(), path)) return;
  if (Navigate(path) && target.hasFragment()) WebBrowser1->scrollToAnchor(target.fragment());
}

// The translation is applied again on each activation while the interface language is English,
// which also covers captions changed since the last one.
void TFormDemoBrowser::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

// Only mrAbort ends the window for good. With other results QDialog merely hides it, and the page,
// the picks and the shared pointer remain for the next showing.
void TFormDemoBrowser::done(int result) {
  QDialog::done(result);
  if (result != mrAbort) return;
  if (ControlBarShown()) SaveBrowserOptions();
  // deleteLater runs only when control returns to the event loop. Emptying the pointer first makes
  // a GetFormDemoBrowser call in between create a new window instead of handing out the one about
  // to go.
  if (FormDemoBrowser == this) FormDemoBrowser = nullptr;
  deleteLater();
}

// Creates the window on first use, without a parent. The pointer must not be kept past a done with
// mrAbort, which deletes the object.
TFormDemoBrowser* GetFormDemoBrowser() {
  if (!FormDemoBrowser) FormDemoBrowser = new TFormDemoBrowser;
  return FormDemoBrowser;
}

// ---- The table export ----

namespace {

const char* const kSection = "DemoBrws";
// WebMode recognises the mode by the letters "Web" in the button's caption, so a translation must
// keep them here and must not bring them into kDocCaption.
const char* const kWebCaption = "Выбрать Web-файл";
const char* const kDocCaption = "Выбрать Doc-файл";

// Returns the extension in lower case with its dot: "/a/X.HTM" gives ".htm". A dot before the last
// separator belongs to a folder, so "/a.b/file" gives an empty string.
std::string Extension(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  return LowerAscii(path.substr(dot));
}

// The number is padded to two digits, so prefix "URL" with 3 gives "URL03". Saving and loading
// both build their keys here and therefore agree. The buffer holds 15 characters, and snprintf
// cuts off anything longer.
std::string HistoryKeyName(const char* prefix, int n) {
  char key[16];
  std::snprintf(key, sizeof key, "%s%.2d", prefix, n);
  return key;
}

// An address of the network (anything with a scheme but "file:").
bool IsNetworkAddress(const std::string& address) {
  const std::string lower = LowerAscii(address);
  if (lower.rfind("www.", 0) == 0) return true;
  const size_t colon = lower.find("://");
  return colon != std::string::npos && lower.compare(0, colon, "file") != 0;
}

// "file:" addresses as paths of the disk.
std::string PathOfAddress(const std::string& address) {
  // Text without the "file:" prefix is returned unchanged. If the decoded path does not fit
  // Windows-1251 the result is empty, and the extension check in bbLoadFileClick then refuses it.
  if (LowerAscii(address).rfind("file:", 0) != 0) return address;
  std::string path;
  if (!Utf8ToCp1251(QUrl(ToQt(address)).toLocalFile().toStdString(), path)) return std::string();
  return path;
}

}  // namespace

void TFormDemoBrowser::BuildControlBar() {
  pnControl = Named(new QWidget(this), "pnControl");
  auto* row = new QHBoxLayout(pnControl);
  row->setContentsMargins(4, 4, 4, 4);
  cmbURL = Named(new QComboBox(pnControl), "cmbURL");
  cmbURL->setEditable(true);
  // Qt must not add typed text to the list itself: entries come from the saved history and from
  // PageShown after a successful load.
  cmbURL->setInsertPolicy(QComboBox::NoInsert);
  cmbURL->setMinimumWidth(320);
  cmbURL->setContextMenuPolicy(Qt::CustomContextMenu);
  cmbURL->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
  pmURL = new QMenu(this);
  pmURL->setObjectName(QStringLiteral("pmURL"));
  QAction* del = pmURL->addAction(ToQt(TranslateStr("Удалить")));
  del->setObjectName(QStringLiteral("pmDelElem"));
  connect(del, &QAction::triggered, this, [this] { pmDelElemClick(); });
  for (QWidget* w : {static_cast<QWidget*>(cmbURL), static_cast<QWidget*>(cmbURL->lineEdit())})
    connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& at) { pmURL->popup(w->mapToGlobal(at)); });
  // The line edit inside an editable combo box is a widget of its own and gets its own events, so
  // the filter, like the context menu above, is attached to both.
  cmbURL->installEventFilter(this);
  cmbURL->lineEdit()->installEventFilter(this);
  bbSelFile = Named(new QPushButton(ToQt(TranslateStr(kWebCaption)), pnControl), "bbSelFile");
  bbLoadFile = Named(new QPushButton(ToQt(TranslateStr("Загрузить")), pnControl), "bbLoadFile");
  bbExrtFile = Named(new QPushButton(ToQt(TranslateStr("Экспорт")), pnControl), "bbExrtFile");
  bbExrtFile->setToolTip(ToQt(TranslateStr("В Таблицу Korvix согласно выбранного режима")));
  rbFlg1 = Named(new QRadioButton(ToQt(TranslateStr("Новая таблица")), pnControl), "rbFlg1");
  rbFlg2 = Named(new QRadioButton(ToQt(TranslateStr("Добавить в таблицу")), pnControl), "rbFlg2");
  rbFlg1->setChecked(true);
  row->addWidget(cmbURL, 1);
  row->addWidget(bbSelFile);
  row->addWidget(bbLoadFile);
  row->addWidget(bbExrtFile);
  row->addWidget(rbFlg1);
  row->addWidget(rbFlg2);
  connect(bbSelFile, &QPushButton::clicked, this, [this] { bbSelFileClick(); });
  connect(bbLoadFile, &QPushButton::clicked, this, [this] { bbLoadFileClick(); });
  connect(bbExrtFile, &QPushButton::clicked, this, [this] { bbExrtFileClick(); });
  pnControl->hide();
}

// Asks isHidden and not isVisible: a child of a closed dialog is not visible, yet the bar still
// counts as shown. done needs this, because it asks after QDialog::done has hidden the window.
bool TFormDemoBrowser::ControlBarShown() const { return pnControl && !pnControl->isHidden(); }

// Returns the window to plain viewing. A later EnterMode then counts as a fresh entry, so it
// reloads the options and starts from an empty page even for the same mode.
void TFormDemoBrowser::HideControlBar() {
  pnControl->hide();
  sbPanel0->hide();
  sbPanel1->hide();
  WebBrowser1->setContextMenuPolicy(Qt::DefaultContextMenu);
}

// The caption of the select button is the only record of the mode, so code that depends on the
// mode must run on the right side of the caption change in EnterMode.
bool TFormDemoBrowser::WebMode() const { return FromQt(bbSelFile->text()).find("Web") != std::string::npos; }

void TFormDemoBrowser::SetPanels(const std::string& panel0, const std::string& panel1) {
  sbPanel0->setText(ToQt(panel0));
  sbPanel1->setText(ToQt(panel1));
}

void TFormDemoBrowser::EnterMode(bool web) {
  const bool wasShown = ControlBarShown();
  // Entering the mode that is already active changes nothing, so the loaded page and the picked
  // tables survive.
  if (wasShown && WebMode() == web) return;
  // Must come before the caption changes: SaveBrowserOptions picks its keys by WebMode, and later
  // the old history would be written under the new mode's names.
  if (wasShown) SaveBrowserOptions();
  setWindowTitle(ToQt(TranslateStr("Файл-структура (разметка для экспорта таблиц)")));
  pnControl->show();
  // A temporary message, such as the file name left by Navigate, covers the ordinary widgets of a
  // QStatusBar, so it has to go for the two panels to be seen.
  sbMesg->clearMessage();
  sbPanel0->show();
  sbPanel1->show();
  // A right click in the page shows no menu.
  WebBrowser1->setContextMenuPolicy(Qt::NoContextMenu);
  bbSelFile->setText(ToQt(TranslateStr(web ? kWebCaption : kDocCaption)));
  // Runs after the caption is set, so that the history of the new mode is read.
  LoadBrowserOptions();
  Page = TWebPage();
  PickedTables.Clear();
  HoveredTable = -1;
  CurrentURL = "about:blank";
  WebBrowser1->clear();
  // Comes after LoadBrowserOptions, which fills the same box. bbLoadFileClick refuses this text,
  // so nothing loads until an address is chosen.
  cmbURL->setEditText(QStringLiteral("about:blank"));
}

bool TFormDemoBrowser::EnterWebMode() {
  EnterMode(true);
  return true;
}

bool TFormDemoBrowser::EnterDocMode() {
  // The converter is looked for only when document mode is not yet active. On refusal nothing has
  // changed, so an active web mode stays as it was.
  if (!(ControlBarShown() && !WebMode()) && !IsWordInstalled(WordCapability::DocToHtml)) {
    ShowMsg(TranslateStr("Не установлено приложение WORD!"), 4);
    return false;
  }
  EnterMode(false);
  return true;
}

void TFormDemoBrowser::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!ControlBarShown()) return;
  SetPanels(std::string(), TranslateStr(WebMode() ? "Выберите Web-файл и нажмите кнопку [ Загрузить ]"
                                                  : "Выберите Doc-файл и нажмите кнопку [ Загрузить ]"));
}

// Only puts the chosen name into the address box; loading waits for the load button or Return.
// Cancelling the dialog leaves both the box and BrowserSourceFile alone.
void TFormDemoBrowser::bbSelFileClick() {
  const bool web = WebMode();
  std::string file = BrowserSourceFile;
  const std::string filter = web ? "Web-файлы (*.htm;*.html)|*.htm;*.html|Все файлы (*.*)|*.*"
                                 : "DOC-файлы (*.doc;*.rtf)|*.doc;*.rtf|Все файлы (*.*)|*.*";
  if (!Ui().ChooseOpenFile(TranslateStr(web ? "Выбор Web-файла для загрузки" : "Выбор Doc-файла для загрузки"),
                           TranslateStr(filter), file))
    return;
  cmbURL->setEditText(ToQt(file));
  BrowserSourceFile = file;
  SetPanels(std::string(), TranslateStr(web ? "После выбора Web-файла нажмите кнопку [ Загрузить ]"
                                            : "После выбора Doc-файла нажмите кнопку [ Загрузить ]"));
}

// Checks the address, loads it in the way of the current mode and returns true only once the page
// is shown. Picks refer to tables of the page by number, so they are dropped before another page
// is read.
bool TFormDemoBrowser::bbLoadFileClick() {
  PickedTables.Clear();
  HoveredTable = -1;
  const std::string address = Trim(FromQt(cmbURL->currentText()));
  if (LowerAscii(address) == "about:blank" || address.empty()) return false;
  if (IsNetworkAddress(address)) {
    Ui().Message(MsgKind::Warning, TranslateStr("Адрес сети не открывается в этом окне: ") + address, std::string());
    return false;
  }
  const std::string path = PathOfAddress(address);
  const std::string ext = Extension(path);
  if (WebMode()) {
    // The extension only has to contain "htm", so ".htm", ".html" and ".xhtml" all pass.
    if (ext.find("htm") == std::string::npos) {
      Ui().Message(MsgKind::Error, TranslateStr("Файл загрузки должен иметь расширение .htm или .html"), std::string());
      return false;
    }
    BrowserSourceFile = path;
    if (!ShowTablePage(path)) return false;
  } else {
    if (ext != ".doc" && ext != ".rtf") {
      Ui().Message(MsgKind::Error, TranslateStr("Файл загрузки должен иметь расширение .doc или .rtf"), std::string());
      return false;
    }
    SetPanels(TranslateStr("Идет подготовка к загрузке ..."), std::string());
    // The document itself is remembered, not the converted page, so the history and the next file
    // dialog refer to what the user chose.
    BrowserSourceFile = path;
    if (!FileExists(path)) {
      Ui().Message(MsgKind::Warning, TranslateStr("Нет файла просмотра: ") + "\r\n" + path, std::string());
      return false;
    }
    // A private folder of its own for every conversion: nothing is written beside the document.
    DropDocFolder(docFolder_);
    docFolder_ = std::make_unique<QTemporaryDir>();
    // Removal is left to DropDocFolder. The folder has to outlive the conversion, since the
    // displayed page may take its pictures from it, and it stays until the next conversion or the
    // end of the window.
    docFolder_->setAutoRemove(false);
    std::string folder, page;
    if (!docFolder_->isValid() || !Utf8ToCp1251(docFolder_->path().toStdString(), folder)) {
      Ui().Message(MsgKind::Error, TranslateStr("Ошибка работы в Приложении Word"), std::string());
      return false;
    }
    Ui().BusyCursor(true);
    const DocConversion done = ConvertDocumentToHtml(path, folder, page);
    // The cursor is restored before the result is examined, so every way out below leaves it
    // normal.
    Ui().BusyCursor(false);
    if (done == DocConversion::NoConverter) {
      Ui().Message(MsgKind::Error,
                   TranslateStr("Не найдена программа преобразования документов: ") + DocumentConverterCommand(),
                   std::string());
      SetPanels(std::string(), std::string());
      return false;
    }
    // A converted page that cannot be read is treated like a failed conversion: the panels and the
    // view are emptied and the history is not touched.
    if (done != DocConversion::Converted || !ShowTablePage(page)) {
      Ui().Message(MsgKind::Error, TranslateStr("Ошибка работы в Приложении Word"), std::string());
      SetPanels(std::string(), std::string());
      WebBrowser1->clear();
      return false;
    }
  }
  PageShown();
  return true;
}

// Reads a page for the table export, parses it into Page and draws it. Unlike Navigate it sets
// CurrentURL only after the file has been read.
bool TFormDemoBrowser::ShowTablePage(const std::string& file) {
  SetPanels(TranslateStr("Идет загрузка ..."), std::string());
  std::string bytes;
  if (!FileExists(file) || !ReadWholeFile(file, bytes)) {
    WebBrowser1->clear();
    SetPanels(std::string(), std::string());
    Ui().Message(MsgKind::Warning, TranslateStr("Нет файла просмотра: ") + "\r\n" + file, std::string());
    return false;
  }
  CurrentURL = file;
  // The parser gets UTF-8 whatever the file's encoding was, because HtmlPageText has already
  // decoded the bytes.
  Page = ParseWebPage(HtmlPageText(bytes).toUtf8().toStdString());
  WebBrowser1->document()->setBaseUrl(QUrl::fromLocalFile(QString::fromUtf8(Cp1251ToUtf8(AddBackslash(ParentDir(file))))));
  // ShowMarkedPage restores the scroll position it finds, so without this a new page would open at
  // the place where the previous one was left.
  WebBrowser1->verticalScrollBar()->setValue(0);
  ShowMarkedPage();
  return true;
}

void TFormDemoBrowser::PageShown() {
  // The loaded source joins the address history; the box keeps showing it.
  const QString shown = ToQt(BrowserSourceFile);
  cmbURL->setEditText(shown);
  // Calls the history handler as if Return had been pressed in the box. Since this happens only
  // after a successful load, addresses that were refused or could not be read are not added.
  HandleHistoryComboKey(cmbURL, Qt::Key_Return, Qt::NoModifier, 0);
  cmbURL->setEditText(shown);
  std::string name = BrowserSourceFile;
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  SetPanels(name, TranslateStr("Выберите таблицу по иконке со стрелкой и нажмите кнопку [ Экспорт ]"));
}

// Draws the page again from Page after a change of its icons. The icon folder is turned into a
// file address and then into UTF-8, the encoding of the page text.
void TFormDemoBrowser::ShowMarkedPage() {
  const std::string icons = FromQt(QUrl::fromLocalFile(QString::fromUtf8(Cp1251ToUtf8(ProgramFile("IMAGE/")))).toString());
  QScrollBar* v = WebBrowser1->verticalScrollBar();
  QScrollBar* h = WebBrowser1->horizontalScrollBar();
  // setHtml builds a new document and loses the scroll position, so it is kept and put back;
  // otherwise the view would jump at each click or hover.
  const int top = v->value(), left = h->value();
  WebBrowser1->setHtml(QString::fromUtf8(MarkedPageHtml(Page, Cp1251ToUtf8(icons))));
  v->setValue(top);
  h->setValue(left);
}

// Toggles one table, so a second click on its icon takes the pick back. If the toggle fails, the
// page is not redrawn and the hover state stays.
void TFormDemoBrowser::PickTable(int n) {
  if (!PickedTables.Toggle(Page, n)) {
    Ui().Message(MsgKind::Error, TranslateStr("Ошибка экспорта таблицы"), std::string());
    return;
  }
  HoveredTable = -1;
  ShowMarkedPage();
}

void TFormDemoBrowser::HoverTable(int n) {
  // The whole page is rebuilt to change one icon, so it is redrawn only when HoverTableIcon
  // reports a change.
  if (HoverTableIcon(Page, n, HoveredTable)) ShowMarkedPage();
}

// Exports the picked tables, or the clipboard's text if none is picked. The picks are not cleared,
// so the same tables can be exported again.
void TFormDemoBrowser::bbExrtFileClick() {
  TWebRows rows = PickedTables.Rows(Page);
  const bool fromClipboard = PickedTables.Tables.empty();
  if (fromClipboard) {
    const std::string clip = Ui().ClipboardText();
    if (clip.empty()) {
      Ui().Message(MsgKind::Warning, TranslateStr("Не выделена таблица для экспорта"), std::string());
      return;
    }
    rows = ClipboardTableRows(clip);
  }
  TFormUTable* table = GetFormUTable();
  // A new table takes the place of the present one, which may still be unsaved.
  if (!rbFlg2->isChecked() && !table->MayReplaceTable()) return;
  // The second argument chooses between adding to the present table and replacing it. The question
  // about replacing is asked before this, so a refusal leaves the table, the clipboard and the
  // picks untouched.
  const TableLoad result = table->WriteWebRows(rows, rbFlg2->isChecked());
  // A clipboard source is used up by the export: another click without new content gives the
  // warning above instead of adding the same rows twice.
  if (fromClipboard) Ui().SetClipboardText(std::string());
  if (result == TableLoad::Incomplete) Ui().Message(MsgKind::Warning, TableLoadStatusText(result), std::string());
  ShowMsg(TranslateStr("Экспорт завершен"), 4);
}

void TFormDemoBrowser::pmDelElemClick() { HandleHistoryComboKey(cmbURL, Qt::Key_Delete, Qt::AltModifier, 0); }

// Writes the address history under keys of the current mode, for example "URLInd", "URLTxt" and
// "URL00" onwards, so the web and document lists stay apart.
void TFormDemoBrowser::SaveBrowserOptions() {
  const bool web = WebMode();
  THistoryBox history = ReadHistoryBox(cmbURL);
  // With no current entry or an empty text, the first entry of a filled list becomes the current
  // one, so the next start has something to show.
  if ((history.Index < 0 || Trim(history.Text).empty()) && !history.Items.empty()) {
    history.Index = 0;
    history.Text = history.Items[0];
  }
  TIniFile ini(ProgramFile("Korvix.ini"));
  const char* prefix = web ? "URL" : "DOC";
  ini.WriteInteger(kSection, std::string(prefix) + "Ind", history.Index);
  // The text is taken from the list by index and not from the box, so an address that was typed
  // but never loaded is not saved.
  ini.WriteString(kSection, std::string(prefix) + "Txt",
                  history.Index >= 0 && static_cast<size_t>(history.Index) < history.Items.size()
                      ? history.Items[static_cast<size_t>(history.Index)]
                      : std::string());
  // Unused slots are written as empty strings. Without that, entries deleted from the box would
  // come back from an earlier, longer list.
  for (int n = 0; n <= HistoryLastEntry(); ++n)
    ini.WriteString(kSection, HistoryKeyName(prefix, n),
                    static_cast<size_t>(n) < history.Items.size() ? history.Items[static_cast<size_t>(n)] : std::string());
  // These two keys have no mode prefix, so the choice between a new table and adding is shared by
  // both modes.
  ini.WriteBool(kSection, "rbFlg1", rbFlg1->isChecked());
  ini.WriteBool(kSection, "rbFlg2", rbFlg2->isChecked());
}

void TFormDemoBrowser::LoadBrowserOptions() {
  const bool web = WebMode();
  TIniFile ini(ProgramFile("Korvix.ini"));
  const char* prefix = web ? "URL" : "DOC";
  THistoryBox history;
  for (int n = 0; n <= HistoryLastEntry(); ++n) history.Items.push_back(ini.ReadString(kSection, HistoryKeyName(prefix, n), ""));
  // Empty entries at the end are no entries of the box.
  while (!history.Items.empty() && history.Items.back().empty()) history.Items.pop_back();
  history.Index = ini.ReadInteger(kSection, std::string(prefix) + "Ind", 0);
  // A saved index past the end falls back to the first entry, or to -1 for an empty list: with 3
  // entries, 7 becomes 0.
  if (history.Index >= static_cast<int>(history.Items.size())) history.Index = history.Items.empty() ? -1 : 0;
  history.Text = ini.ReadString(kSection, std::string(prefix) + "Txt", "");
  FillHistoryBox(cmbURL, history);
  // Adding is selected only if the file has it on and the new-table flag off. With missing or
  // contradictory values the choice falls to a new table.
  const bool flag2 = ini.ReadBool(kSection, "rbFlg2", false);
  (flag2 && !ini.ReadBool(kSection, "rbFlg1", true) ? rbFlg2 : rbFlg1)->setChecked(true);
}

bool TFormDemoBrowser::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == cmbURL || watched == cmbURL->lineEdit()) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
      // The key is consumed here whether or not the load succeeds. Passed on, Return would reach
      // the dialog, which answers it by pressing its default button.
      bbLoadFileClick();
      return true;
    }
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::AltModifier) {
      pmDelElemClick();
      return true;
    }
  }
  // When a tip was shown for cut-off text the event ends here, so that Qt does not put an ordinary
  // tooltip in its place.
  if (event->type() == QEvent::ToolTip && qobject_cast<QWidget*>(watched) && ShowTruncatedTextTip(static_cast<QWidget*>(watched), event))
    return true;
  return QDialog::eventFilter(watched, event);
}
