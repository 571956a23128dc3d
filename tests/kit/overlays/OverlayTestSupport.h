#pragma once

#include "support/ManualClock.h"

#include "api/TaskHandle.h"
#include "design/controls/ControlHooks.h"
#include "design/controls/VtoButtonStyle.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/ModalBox.h"
#include "overlays/host/ModalLayer.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace vto::test {

// A page to stand behind the overlays: a text field, a window-wide Delete shortcut and an
// action of its own, and a record of what reaches it.
class OverlaidPage final : public QWidget {
public:
  OverlaidPage() {
    auto *layout = new QVBoxLayout(this);
    field = new QLineEdit(this);
    layout->addWidget(field);
    layout->addStretch();
    auto *remove = new QShortcut(QKeySequence(Qt::Key_Delete), this);
    QObject::connect(remove, &QShortcut::activated, [this] { ++deletes; });
    action = new QAction(QStringLiteral("Archive"), this);
    action->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    addAction(action);
    QObject::connect(action, &QAction::triggered, [this] { ++archives; });
    field->installEventFilter(this);
  }

  QLineEdit *field = nullptr;
  QAction *action = nullptr;
  int deletes = 0;
  int archives = 0;
  int fieldFocusIns = 0;
  QList<QPoint> presses;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == field && event->type() == QEvent::FocusIn) {
      ++fieldFocusIns;
    }
    return QWidget::eventFilter(watched, event);
  }
  void mousePressEvent(QMouseEvent *event) override { presses << event->position().toPoint(); }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), resolved(Palette::surfacePage, this));
  }
};

// One awaited confirmation: its answer and how often its caller resumed.
struct Asked {
  std::optional<bool> answer;
  int resumed = 0;
  TaskHandle task;

  bool finished() const { return !task.isRunning(); }
};

inline std::unique_ptr<Asked> ask(Overlays &overlays, ButtonVariant tone = ButtonVariant::primary,
                                  QString title = QStringLiteral("Pause this campaign?")) {
  auto asked = std::make_unique<Asked>();
  Asked *record = asked.get();
  record->task = TaskHandle::start([&overlays, record, tone, title]() -> QCoro::Task<> {
    auto asking =
        overlays.confirm(title, QStringLiteral("Booked sends will be cancelled."),
                         QStringLiteral("Pause campaign"), QStringLiteral("Cancel"), tone);
    const bool answer = co_await asking;
    record->answer = answer;
    ++record->resumed;
  });
  return asked;
}

// Runs what the event loop holds, deferred deletions included.
inline void runEvents(int rounds = 5) {
  for (int i = 0; i < rounds; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A window with an overlay host around a page, on a frame clock that moves only when the test
// says so, in the light scheme, with reduce motion on unless a test turns it off.
class OverlayTest : public ::testing::Test {
public:
  void SetUp() override {
    FrameClock::shared().setTimeSource([this] { return now; });
    ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
    ThemeEnvironment::shared().setReduceMotion(true);
    ControlHooks::tooltip = nullptr;
    ControlHooks::showMenu = nullptr;
  }

  void TearDown() override {
    window.reset();
    runEvents();
    FrameClock::shared().setTimeSource(nullptr);
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
  }

  void open(QSize size = QSize(900, 640)) {
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    host = new OverlayHost(*overlays, toasts, window.get());
    layout->addWidget(host);
    page = new OverlaidPage;
    host->setContent(page);
    window->resize(size);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    runEvents();
  }

  ModalLayer *layer() const { return host->modalLayer(); }
  ModalBox *panel() const { return layer()->panel(); }

  // Moves the animation clock and lets the widgets catch up.
  void advance(double seconds) {
    now += seconds;
    FrameClock::shared().tick();
    runEvents();
  }

  // Presents a form with two fields and a footer.
  void presentForm(const QString &title = QStringLiteral("New campaign")) {
    overlays->present(
        title, QStringLiteral("Name it; you can change everything later."), 520,
        [this] {
          auto *form = new QWidget;
          auto *rows = new QVBoxLayout(form);
          rows->setContentsMargins(0, 0, 0, 0);
          formName = new QLineEdit;
          formNote = new QLineEdit;
          rows->addWidget(formName);
          rows->addWidget(formNote);
          return form;
        },
        [] { return new QWidget; });
    runEvents();
  }

  double now = 1000;
  ManualClock clock;
  Toasts toasts{clock};
  std::unique_ptr<Overlays> overlays = std::make_unique<Overlays>();
  std::unique_ptr<QWidget> window;
  OverlayHost *host = nullptr;
  OverlaidPage *page = nullptr;
  QPointer<QLineEdit> formName;
  QPointer<QLineEdit> formNote;
};

} // namespace vto::test
