#pragma once
// "Примеры элементов спецнабора": a picture of special-set elements beside the tag reference,
// opened modeless from the editor's special-set menu. The picture is
// "image_hlp/spec_exmp.bmp" of the program folder ("spec_exmp_en.bmp" in the English interface),
// drawn by scripts/make-spec-examples from sample documents typeset by the program itself.
#include <QWidget>
#include <string>

class QLabel;
class QScrollArea;

class TFormImagExamp : public QWidget {
  Q_OBJECT
 public:
  explicit TFormImagExamp(QWidget* parent = nullptr);
  ~TFormImagExamp() override;

  QScrollArea* ScrollBox1 = nullptr;
  QLabel* Image = nullptr;
  // The picture's file; Loaded false when it was missing (the window is then not shown).
  std::string PictureFile;
  bool Loaded = false;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
};

extern TFormImagExamp* FormImagExamp;
// The window, created when there is none; null when its picture is missing (warned).
TFormImagExamp* GetFormImagExamp();
// The menu command: the window shown (again) and raised.
void ShowSpecExamples();
