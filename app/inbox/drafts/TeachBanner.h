#pragma once

#include "inbox/drafts/DraftWords.h"

#include <QWidget>

namespace vto {

class DraftChip;
class DraftsStore;
class TextBlock;

// What the agent learned from the last review, in one line, while the store follows it: the
// training under way, a new rule (with Undo for members), a rule seen again, or the review
// saved to the training; "Undone…" once the new rule was switched off. Hidden while no review
// is followed. The rule's words are plain text.
class TeachBanner final : public QWidget {
  Q_OBJECT

public:
  explicit TeachBanner(DraftsStore *store, QWidget *parent = nullptr);

  TeachBannerState state() const { return state_; }
  // The line as read: its words in order.
  QString text() const;
  // The Undo of a new rule; hidden in every other state and for non-members.
  DraftChip *undo() const { return undo_; }

private:
  void refresh();
  bool isMember() const;

  DraftsStore *store_;
  TeachBannerState state_ = TeachBannerState::training;
  QWidget *icon_;
  TextBlock *lead_;
  TextBlock *lesson_;
  TextBlock *note_;
  DraftChip *undo_;
};

} // namespace vto
