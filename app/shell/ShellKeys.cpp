/*
 * Turns single key presses in one window into page changes and sidebar folding. A filter on the
 * whole application passes the press picked out by firstKeyPress to handleKey, which gives way to
 * modifiers, the palette, modals and text editing before it looks at the letter. The waiting "g"
 * is a flag in the router, so the next press and the timed clear both act on the same state.
 */
#include "shell/ShellKeys.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"
#include "overlays/host/TextEditing.h"

#include "api/Clock.h"
#include "overlays/host/Overlays.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <array>

namespace vto {

namespace {

struct PageLetter {
  Page page;
  char letter;
};

// Both lookups return the first match, so each page and each letter may stand here once. A page
// left out would get an empty text from letter().
constexpr std::array<PageLetter, 10> pageLetters{{
    {Page::dashboard, 'd'},
    {Page::analytics, 't'},
    {Page::leads, 'l'},
    {Page::rampup, 'r'},
    {Page::deliverability, 'v'},
    {Page::campaigns, 'c'},
    {Page::inbox, 'i'},
    {Page::accounts, 'a'},
    {Page::inboxSetup, 's'},
    {Page::settings, 'e'},
}};

// The modifiers that make a key press something other than a single key. The keypad flag
// is not one of them.
constexpr Qt::KeyboardModifiers commandModifiers = Qt::ShiftModifier | Qt::ControlModifier |
                                                   Qt::AltModifier | Qt::MetaModifier |
                                                   Qt::GroupSwitchModifier;

} // namespace

ShellKeys::ShellKeys(AppModel *model, QWidget *window, QObject *parent)
    : QObject(parent), model_(model), window_(window) {
  watchTextEditing();
  qApp->installEventFilter(this);
}

ShellKeys::~ShellKeys() {
  // qApp is null once the application object is gone, and then there is no filter left to remove.
  if (qApp != nullptr) {
    qApp->removeEventFilter(this);
  }
}

std::optional<Page> ShellKeys::pageForLetter(const QString &letter) {
  for (const PageLetter &entry : pageLetters) {
    if (letter == QLatin1Char(entry.letter)) {
      return entry.page;
    }
  }
  return std::nullopt;
}

QString ShellKeys::letter(Page page) {
  for (const PageLetter &entry : pageLetters) {
    if (entry.page == page) {
      return QString(QLatin1Char(entry.letter));
    }
  }
  return {};
}

bool ShellKeys::handleKey(const QKeyEvent &event) {
  if (!model_) {
    return false;
  }
  if (event.modifiers() & commandModifiers) {
    return false;
  }
  Router &router = *model_->router();
  if (router.paletteOpen()) {
    return false;
  }
  if (model_->overlays()->modal().has_value() || textEditingActive()) {
    return false;
  }
  const QString characters = event.text().toLower();
  if (router.goPending()) {
    // Cleared before the lookup, so a press that gets this far ends the sequence whatever it is:
    // "g" then "x" opens nothing and passes on, and a second "g" passes on too instead of starting
    // a new wait.
    router.setGoPending(false);
    const std::optional<Page> page = pageForLetter(characters);
    const auto &session = model_->session();
    if (page && (!session || session->isPageOn(*page))) {
      router.go(*page);
      return true;
    }
    return false;
  }
  if (characters == QLatin1String("g")) {
    router.setGoPending(true);
    // Each "g" clears after its own 1.2 s, also when a later "g" started another wait: a
    // second sequence begun within 1.2 s of the first may end early.
    std::erase_if(clears_, [](const TaskHandle &clear) { return !clear.isRunning(); });
    clears_.push_back(TaskHandle::start([this](CancelToken cancel) -> QCoro::Task<> {
      QPointer self(this);
      // After the wait, self is tested before model_, because reading model_ needs this object to
      // be alive.
      if (!co_await model_->clock().sleep(goWindow, cancel) || !self || !model_) {
        co_return;
      }
      model_->router()->setGoPending(false);
    }));
    return true;
  }
  if (characters == QLatin1String("[")) {
    router.toggleSidebar();
    return true;
  }
  return false;
}

bool ShellKeys::eventFilter(QObject *watched, QEvent *event) {
  const QKeyEvent *key = firstKeyPress(watched, event, window_);
  return key != nullptr && window_->isActiveWindow() && handleKey(*key);
}

} // namespace vto
