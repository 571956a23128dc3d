#pragma once

#include <QWidget>

namespace vto {

class CircleIcon;
class DraftsStore;
class VtoControl;

// The review's actions under the draft card, for members: Back (the newest review comes back,
// or the previous draft), Approve (the text as shown, never a blank one) and Skip. Every click
// goes to the store, which returns at once.
class DraftActionRow final : public QWidget {
  Q_OBJECT

public:
  explicit DraftActionRow(DraftsStore *store, QWidget *parent = nullptr);

  CircleIcon *back() const { return back_; }
  VtoControl *approve() const { return approve_; }
  CircleIcon *skip() const { return skip_; }
  // "Approve  Ctrl+↵", or "Approve your edit  Ctrl+↵" when the text is not the draft's own.
  QString approveTooltip() const { return approveTooltip_; }

private:
  void refresh();

  DraftsStore *store_;
  CircleIcon *back_;
  VtoControl *approve_;
  CircleIcon *skip_;
  QString approveTooltip_;
};

} // namespace vto
