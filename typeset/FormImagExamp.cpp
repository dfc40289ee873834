/*
 * Shows a help picture in a scrolling window of which one copy is kept. ShowSpecExamples asks
 * GetFormImagExamp for the window, which reuses the one in FormImagExamp or builds a new one and
 * keeps it only if its picture loaded. Closing the window deletes it, so the next request loads
 * the picture again.
 */
#include "typeset/FormImagExamp.h"

#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/FileIO.h"
#include "foundation/FormBuild.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowPlacement.h"
#include "foundation/UiPort.h"

TFormImagExamp* FormImagExamp = nullptr;

TFormImagExamp::TFormImagExamp(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("TFormImagExamp"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(ToQt(TranslateStr("Примеры элементов спецнабора")));
  resize(448, 611);
  ScrollBox1 = Named(new QScrollArea(this), "ScrollBox1");
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox1->setBackgroundRole(QPalette::ToolTipBase);
  ScrollBox1->setAutoFillBackground(true);
  Image = Named(new QLabel, "Image");
  Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ScrollBox1->setWidget(Image);
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(ScrollBox1);

  PictureFile = ProgramFile(InterfaceLang == "EN" ? "image_hlp/spec_exmp_en.bmp" : "image_hlp/spec_exmp.bmp");
  QImage picture;
  if (!FileExists(PictureFile) || !picture.load(QString::fromUtf8(Cp1251ToUtf8(PictureFile)), "BMP")) {
    Ui().Message(MsgKind::Warning, TranslateStr("Нет файла справки") + "\r\n" + PictureFile, std::string());
    // Loaded stays false, which tells GetFormImagExamp to discard the window.
    return;
  }
  Loaded = true;
  Image->setPixmap(QPixmap::fromImage(picture));
  Image->resize(picture.size());
  // The window is as wide as the picture and its scroll bar; the scroll box fills the window, so
  // a picture taller than the window scrolls.
  resize(picture.width() + 32, height());
}

TFormImagExamp::~TFormImagExamp() {
  // By now the pointer may refer to a newer window, which must stay registered.
  if (FormImagExamp == this) FormImagExamp = nullptr;
}

void TFormImagExamp::closeEvent(QCloseEvent* event) {
  // Deletion on close is deferred to the event loop, so the pointer is cleared now; a request in
  // between gets a new window.
  if (FormImagExamp == this) FormImagExamp = nullptr;
  QWidget::closeEvent(event);
}

void TFormImagExamp::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

TFormImagExamp* GetFormImagExamp() {
  if (FormImagExamp) return FormImagExamp;
  auto* form = new TFormImagExamp;
  if (!form->Loaded) {
    delete form;
    return nullptr;
  }
  FormImagExamp = form;
  return form;
}

void ShowSpecExamples() {
  TFormImagExamp* form = GetFormImagExamp();
  if (!form) return;
  ShowInFront(form);
}
