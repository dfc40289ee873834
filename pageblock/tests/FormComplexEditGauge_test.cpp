// The page block's gauge as a run of the context page shows it, in the window build's own UI
// port: "Начать" pressed, the real run-step dialog answered with the mouse at every find, the
// closing box of the run answered. The gauge stands in the place of "Завершить работу" with the
// other buttons where they stood, and it moves with the run: by files, and inside a long file by
// the part of it read.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "context/LineRanges.h"
#include "foundation/EditRec.h"
#include "foundation/QtUiPort.h"
#include "foundation/RadioGroup.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/UiPort.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/tests/TempTree.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditContinue.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/PageRun.h"
#include "pageblock/RunDriver.h"
#include "pageblock/RunOptions.h"
#include "support/PageBlockRow.h"
#include "support/PageBlockTesting.h"

namespace {

// The gauge as the user sees it at one moment: shown or not, and how far it has come (0 to 1).
struct TGaugeSeen {
  bool shown = false;
  double part = 0;
};

TGaugeSeen Seen(const TFormComplexEdit* w) {
  const QProgressBar* g = w->ggPgEdit;
  const int span = g->maximum() - g->minimum();
  return {g->isVisible(), span > 0 ? static_cast<double>(g->value() - g->minimum()) / span : 0.0};
}

std::string Lines(int count, const std::map<int, std::string>& special) {
  std::string text;
  for (int n = 1; n <= count; ++n) {
    const auto at = special.find(n);
    text += (at != special.end() ? at->second : "строка " + std::to_string(n)) + "\r\n";
  }
  return text;
}

class PageBlockGauge : public PageBlockTest {
 protected:
  void SetUp() override {
    PageBlockTest::SetUp();
    SetRunEventInterval(std::chrono::milliseconds(0));
    ConfigMode = "ALL";
    RegisterStepDialog();
    // The window build's port: the gauge follows what a run reports through it.
    queued_ = SetUiPort(std::make_unique<QtUiPort>());
  }
  void TearDown() override {
    SetUiPort(std::move(queued_));
    delete FormEditControl2;
    ShowStepDialogModal = nullptr;
    PageBlockTest::TearDown();
  }
  // The context page replacing "кот" by "кошка", its input as the test sets it, the output
  // into out.
  TFormComplexEdit* ContextPage(int inputKind, const std::string& input, const TempTree& out) {
    WorkingDirectory(0, out.Root());
    TFormComplexEdit* w = Shown();
    w->pcComplexEdit->setCurrentIndex(0);
    Choose(w->cmbInpText_0, inputKind);
    if (inputKind == InputFromFile) Choose(w->cmbRegim_0, RegimeByContent);
    Type(w->edInpdir_0, input);
    w->cmbInpfile_0->setEditText(QStringLiteral("*.txt"));
    Type(w->edOutdir_0, out.Root());
    ContextTable t = w->TaskTable();
    t.Rows.assign(1, {"1", "кот", "кошка", ""});
    w->SetTaskTable(t);
    return w;
  }
  // "Начать" pressed; at every find the dialog offers, what the gauge shows is noted (and what
  // at(n) looks at), then "Единичная замена" is pressed; at the run's closing box the gauge is
  // noted once more. The gauge at each find, then at the closing box.
  std::vector<TGaugeSeen> Run(TFormComplexEdit* w, const std::function<void(int)>& at = nullptr) {
    std::vector<TGaugeSeen> seen;
    ModalDriver modal;
    modal.Then([&](QWidget* window) {
      auto* d = qobject_cast<TFormEditControl2*>(window);
      ASSERT_NE(d, nullptr);
      for (int n = 0; d->isVisible() && n < 20; ++n) {
        seen.push_back(Seen(w));
        if (at) at(n);
        QTest::mouseClick(d->sbRun1, Qt::LeftButton);
      }
    });
    modal.Then([&](QWidget* window) {
      auto* box = qobject_cast<QMessageBox*>(window);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(FromQt(box->text()).rfind("Редакторский диалог закончен", 0), 0u) << FromQt(box->text());
      seen.push_back(Seen(w));
      box->defaultButton()->click();
    });
    QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    EXPECT_EQ(modal.Unexpected(), 0);
    EXPECT_FALSE(EDR);
    return seen;
  }

 private:
  std::unique_ptr<UiPort> queued_;
};

// While the run stands at its finds, the gauge takes the place "Завершить работу" had, and the
// other buttons stay where they were: nothing slides along the row as if the gauge pushed the
// button out. After the run the button is back in its place.
TEST_F(PageBlockGauge, TheGaugeStandsInThePlaceOfTheClosingButtonAndNoButtonMoves) {
  TempTree in, out;
  in.Write("a.txt", "кот\r\n");
  in.Write("b.txt", "кот\r\n");
  TFormComplexEdit* w = ContextPage(InputFromDirectory, in.Root(), out);
  const TRowPlaces before = RowPlaces(w);
  ASSERT_EQ(before.count("bbCancel"), 1u);
  const QRect cancel = before.at("bbCancel");
  int finds = 0;
  Run(w, [&](int) {
    ++finds;
    const TRowPlaces during = RowPlaces(w);
    EXPECT_EQ(during.count("bbCancel"), 0u) << "\"Завершить работу\" beside the gauge";
    ASSERT_EQ(during.count("ggPgEdit"), 1u) << "no gauge during the run";
    EXPECT_TRUE(WithinColumns(during.at("ggPgEdit"), cancel))
        << "the gauge stands at " << PlaceText(during.at("ggPgEdit")) << ", the button stood at " << PlaceText(cancel);
    EXPECT_EQ(PlacesText(StayingButtons(during)), PlacesText(StayingButtons(before))) << "the buttons moved as the gauge came";
    for (const auto& [name, place] : during) EXPECT_LE(place.right(), w->width()) << name;
  });
  EXPECT_EQ(finds, 2);
  EXPECT_EQ(PlacesText(RowPlaces(w)), PlacesText(before));
}

// The gauge moves with the run: at each find it stands further than at the one before, by files
// (the file in hand between its own start and the next file's), and inside a long file by the
// part of it read; at the closing box it is full, and after it it is gone.
TEST_F(PageBlockGauge, TheGaugeMovesByFilesAndInsideALongFile) {
  const std::string longFile = Lines(1000, {{250, "кот на 250"}, {750, "кот на 750"}});
  const struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    bool single;  // the long file alone as "Входной файл"
    std::int64_t stepsAtMost;  // of the gauge: a file of more lines moves it by several per step
    std::vector<std::pair<double, double>> parts;  // where the gauge stands at each find, from .. to
  } cases[] = {
      // Three files of one find each: the gauge counts the files of the folder and two more.
      {"three files",
       {{"a.txt", "кот\r\n"}, {"b.txt", "кот\r\n"}, {"c.txt", "кот\r\n"}},
       false,
       GaugeStepsAtMost,
       {{1.0 / 5, 2.0 / 5}, {2.0 / 5, 3.0 / 5}, {3.0 / 5, 4.0 / 5}}},
      // A long file between two short ones: inside its own fifth, a quarter and three quarters in.
      {"a long file among others",
       {{"a.txt", "кот\r\n"}, {"b.txt", longFile}, {"c.txt", "кот\r\n"}},
       false,
       GaugeStepsAtMost,
       {{1.0 / 5, 2.0 / 5}, {2.2 / 5, 2.3 / 5}, {2.7 / 5, 2.8 / 5}, {3.0 / 5, 4.0 / 5}}},
      // The long file alone: the gauge counts its lines.
      {"a long input file", {{"b.txt", longFile}}, true, GaugeStepsAtMost, {{0.2, 0.3}, {0.7, 0.8}}},
      // The same with a gauge of fewer steps than the file has lines (as a file of more lines or
      // bytes than an int counts, over 2 GiB, has): it moves by four lines a step, as far.
      {"a long input file over the gauge's range", {{"b.txt", longFile}}, true, 300, {{0.2, 0.3}, {0.7, 0.8}}},
  };
  // Alike whether the program's lists ("Просмотр и редактирование списков") exist or not.
  for (const bool lists : {false, true})
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (lists ? ", with the lists" : ""));
    SideLists.Exists = lists;
    GaugeStepsAtMost = c.stepsAtMost;
    TempTree in, out;
    for (const auto& [name, text] : c.files) in.Write(name, text);
    TFormComplexEdit* w = ContextPage(c.single ? InputFromFile : InputFromDirectory, c.single ? in("b.txt") : in.Root(), out);
    const std::vector<TGaugeSeen> seen = Run(w);
    ASSERT_EQ(seen.size(), c.parts.size() + 1);
    for (size_t k = 0; k < c.parts.size(); ++k) {
      SCOPED_TRACE("find " + std::to_string(k + 1));
      EXPECT_TRUE(seen[k].shown);
      EXPECT_GE(seen[k].part, c.parts[k].first);
      EXPECT_LT(seen[k].part, c.parts[k].second);
    }
    EXPECT_TRUE(seen.back().shown);
    EXPECT_EQ(seen.back().part, 1.0) << "not full at the run's end";
    EXPECT_FALSE(w->ggPgEdit->isVisible());
    EXPECT_TRUE(w->bbCancel->isVisible());
    EXPECT_EQ(out.Read("b.txt").find("кот на"), std::string::npos);
  }
  SideLists = {};
}

// A run paused at its find in the second of three files and continued with "Продолжить" at the
// paused position: the gauge comes back where the run stood (not at its start, not full) and goes
// on from there to its end.
TEST_F(PageBlockGauge, APausedRunsGaugeGoesOnFromWhereItStood) {
  TempTree in, out;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) in.Write(name, "кот\r\n");
  TFormComplexEdit* w = ContextPage(InputFromDirectory, in.Root(), out);
  std::vector<TGaugeSeen> seen;
  // The box of the pause is answered, and the continuation's question with a yes.
  std::vector<std::string> boxes;
  const auto answerBox = [&boxes](ModalDriver& modal) {
    modal.Then([&boxes](QWidget* window) {
      auto* box = qobject_cast<QMessageBox*>(window);
      ASSERT_NE(box, nullptr);
      boxes.push_back(FromQt(box->text()));
      (box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes) : box->defaultButton())->click();
    });
  };
  {
    ModalDriver modal;
    modal.Then([&](QWidget* window) {
      auto* d = qobject_cast<TFormEditControl2*>(window);
      ASSERT_NE(d, nullptr);
      QTest::mouseClick(d->sbRun1, Qt::LeftButton);
      seen.push_back(Seen(w));
      QTest::mouseClick(d->bbAbort, Qt::LeftButton);
    });
    answerBox(modal);
    QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    EXPECT_EQ(modal.Unexpected(), 0);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w->ggPgEdit->isVisible());
  {
    ModalDriver modal;
    answerBox(modal);
    modal.Then([](QWidget* window) {
      auto* c = qobject_cast<TFormEditContinue*>(window);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->rgEdCont->ItemIndex(), ContinueAtPausedPosition);
      QTest::mouseClick(c->bbOk, Qt::LeftButton);
    });
    modal.Then([&](QWidget* window) {
      auto* d = qobject_cast<TFormEditControl2*>(window);
      ASSERT_NE(d, nullptr);
      for (int n = 0; d->isVisible() && n < 5; ++n) {
        seen.push_back(Seen(w));
        QTest::mouseClick(d->sbRun1, Qt::LeftButton);
      }
    });
    modal.Then([&](QWidget* window) {
      auto* box = qobject_cast<QMessageBox*>(window);
      ASSERT_NE(box, nullptr);
      seen.push_back(Seen(w));
      box->defaultButton()->click();
    });
    QTest::mouseClick(w->bbContinue_0, Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    EXPECT_EQ(modal.Unexpected(), 0);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Редакторский диалог закончен",
                                              "Будут восстановлены параметры редактирования\r\nпосле прерывания "
                                              "предыдущего сеанса.\r\nПродолжить процесс редактирования?"}));
  // At the pause in b.txt; again at b.txt after "Продолжить"; at c.txt; full at the end.
  ASSERT_EQ(seen.size(), 4u);
  for (const TGaugeSeen& g : seen) EXPECT_TRUE(g.shown);
  EXPECT_GE(seen[0].part, 2.0 / 5);
  EXPECT_LT(seen[0].part, 3.0 / 5);
  EXPECT_EQ(seen[1].part, seen[0].part);
  EXPECT_GE(seen[2].part, 3.0 / 5);
  EXPECT_LT(seen[2].part, 4.0 / 5);
  EXPECT_EQ(seen[3].part, 1.0);
  EXPECT_FALSE(w->ggPgEdit->isVisible());
  EXPECT_EQ(out.Read("c.txt"), "кошка\r\n");
}

}  // namespace
