#pragma once
// "Стилевое оформление файла по контексту поиска": the search context, the style, the search
// direction and letter case, and the templates of special contexts (three fixed ones and the
// user's, kept in [ContextFormat] "Context03" .. "Context16" as far as the history length
// reaches). The window is made on first use and kept between uses; "Выйти" frees it.
#include <QDialog>
#include <string>
#include <vector>

#include "editor/ContextStyles.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;

class TFormContextFormat : public QDialog {
  Q_OBJECT
 public:
  explicit TFormContextFormat(QWidget* parent = nullptr);
  ~TFormContextFormat() override;

  QLineEdit* edSrchContext = nullptr;
  QComboBox* cmbStyle = nullptr;
  QComboBox* cmbDrc = nullptr;
  QCheckBox* cbCase = nullptr;
  QComboBox* cmbExm = nullptr;
  QLineEdit* edExm = nullptr;
  QPushButton* bbRunFrmt = nullptr;
  QPushButton* bbCancel = nullptr;
  QPushButton* bbHelp = nullptr;
  QStatusBar* sbMesg = nullptr;
  QMenu* ppmQuery = nullptr;

  // The templates: the three fixed ones, then the user's (empty places kept).
  const std::vector<std::string>& Templates() const { return templates_; }
  // The request the dialog's fields make (the caret is the caller's).
  TContextStyleRequest Request() const;

  void cmbExmChange();
  void edExmDblClick();
  // "Добавить контекст": the search context becomes the first user template.
  void pmQuery_01Click();
  // "Удалить контекст": the chosen user template is removed.
  void pmQuery_02Click();
  // "Выполнить": an empty context is refused and the dialog stays.
  void bbRunFrmtClick();
  void bbHelpClick();
  // Writes the user templates to the settings.
  void SaveTemplates() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FillTemplates();
  int UserLast() const;  // the last item number a user template may take
  std::vector<std::string> templates_;
};

extern TFormContextFormat* FormContextFormat;
TFormContextFormat* GetFormContextFormat();
