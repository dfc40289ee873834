#include "markup/FormDemoBrowser.h"

#include <QEvent>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormBuild.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"

TFormDemoBrowser* FormDemoBrowser = nullptr;

QString HtmlPageText(const std::string& bytes) {
  const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
  const QByteArray head = data.left(1024).toLower();
  const bool named = head.contains("charset") || data.startsWith("\xEF\xBB\xBF") || data.startsWith("\xFF\xFE") ||
                     data.startsWith("\xFE\xFF");
  QStringDecoder decoder = QStringDecoder::decoderForHtml(data);
  if (named && decoder.isValid()) return decoder.decode(data);
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(data);
  if (!utf8.hasError()) return text;
  return ToQt(bytes);
}

TFormDemoBrowser::TFormDemoBrowser(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormDemoBrowser"));
  setWindowTitle(ToQt(TranslateStr("WebBrowser")));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  WebBrowser1 = Named(new QTextBrowser(this), "WebBrowser1");
  WebBrowser1->setOpenLinks(false);
  column->addWidget(WebBrowser1, 1);
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);
  column->addWidget(sbMesg);
  connect(WebBrowser1, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { WebBrowser1AnchorClicked(url); });
  resize(800, 600);
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
}

TFormDemoBrowser::~TFormDemoBrowser() {
  if (FormDemoBrowser == this) FormDemoBrowser = nullptr;
}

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

void TFormDemoBrowser::WebBrowser1AnchorClicked(const QUrl& url) {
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
  if (!Utf8ToCp1251(target.toLocalFile().toStdString(), path)) return;
  if (Navigate(path) && target.hasFragment()) WebBrowser1->scrollToAnchor(target.fragment());
}

void TFormDemoBrowser::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

void TFormDemoBrowser::done(int result) {
  QDialog::done(result);
  if (result != mrAbort) return;
  if (FormDemoBrowser == this) FormDemoBrowser = nullptr;
  deleteLater();
}

TFormDemoBrowser* GetFormDemoBrowser() {
  if (!FormDemoBrowser) FormDemoBrowser = new TFormDemoBrowser;
  return FormDemoBrowser;
}
