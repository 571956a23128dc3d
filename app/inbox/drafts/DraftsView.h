#pragma once

#include "api/TaskHandle.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;
class QStackedLayout;
class QVBoxLayout;

namespace vto {

class AppModel;
class CircleIcon;
class DraftActionRow;
class DraftCard;
class DraftsStore;
class SendingLine;
class SkipReasonPrompt;
class TeachBanner;
class TextBlock;
class VtoButton;
class VtoErrorState;

// The drafts review page: the queue's position and progress, the current draft's card with
// its actions, an empty, loading or error state, and while it is on screen the review's keys
// (Ctrl+Return approves, → or "s" skips, ← goes back, "e" edits, 1–4 pick a style). It shows
// the store and calls its operations; its first appearance loads the queue once per store.
class DraftsView final : public QWidget {
  Q_OBJECT

public:
  DraftsView(DraftsStore *store, AppModel *model, std::function<void()> openHistory,
             std::function<void()> openLearned, QWidget *parent = nullptr);
  ~DraftsView() override;

  QString title() const;
  double progress() const;
  DraftCard *card() const { return card_; }
  DraftActionRow *actionRow() const { return actions_; }
  CircleIcon *backButton() const { return back_; }
  CircleIcon *historyButton() const { return history_; }
  VtoButton *learnedButton() const { return learned_; }
  SkipReasonPrompt *skipPrompt() const { return prompt_; }
  TeachBanner *teachBanner() const { return banner_; }
  // "error", "loading", "card" or "empty".
  QString contentState() const;
  QString emptyTitle() const;
  bool editing() const { return editing_; }
  bool keysInstalled() const { return keysInstalled_; }
  // The centred column that holds the page.
  QWidget *column() const { return column_; }
  QSize minimumSizeHint() const override;

  // The key handler: true when the key was taken.
  bool handleKey(const QKeyEvent &event);

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void setupHeader(QVBoxLayout *page);
  void setupContent(QVBoxLayout *page);
  void refreshHeader();
  void refreshContent();
  void removeKeys();
  bool isMember() const;

  QPointer<DraftsStore> store_;
  QPointer<AppModel> model_;
  std::function<void()> openHistory_;
  std::function<void()> openLearned_;
  TaskHandle firstLoad_;
  TaskHandle retry_;
  // The first load runs for this page; leaving ends it.
  bool firstLoading_ = false;
  bool keysInstalled_ = false;
  bool editing_ = false;

  QWidget *column_ = nullptr;
  TextBlock *title_ = nullptr;
  SkipReasonPrompt *prompt_ = nullptr;
  TeachBanner *banner_ = nullptr;
  CircleIcon *back_ = nullptr;
  VtoButton *learned_ = nullptr;
  CircleIcon *history_ = nullptr;
  QWidget *bar_ = nullptr;
  QStackedLayout *content_ = nullptr;
  VtoErrorState *error_ = nullptr;
  QWidget *cardPage_ = nullptr;
  QVBoxLayout *cardStack_ = nullptr;
  DraftCard *card_ = nullptr;
  DraftActionRow *actions_ = nullptr;
  SendingLine *cardSending_ = nullptr;
  QWidget *emptyPage_ = nullptr;
  QVBoxLayout *emptyStack_ = nullptr;
  QWidget *empty_ = nullptr;
  QString emptyTitle_;
};

} // namespace vto
