#pragma once

#include <QWidget>

namespace vto {

class DraftsStore;
class TextBlock;

// The undo strip of the drafts review: "Sending to Ann in 42s" for the newest approval that
// Back can still undo, counting down with the store's ticker. Hidden, taking no space, while
// there is none.
class SendingLine final : public QWidget {
  Q_OBJECT

public:
  explicit SendingLine(DraftsStore *store, QWidget *parent = nullptr);

  // "" while hidden.
  QString text() const;

private:
  void refresh();

  DraftsStore *store_;
  TextBlock *text_;
};

} // namespace vto
