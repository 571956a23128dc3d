#pragma once

#include <QPointer>
#include <QWidget>

namespace vto {

class LeadsStore;
class TextBlock;

// One line in the pickers' forms on the unlocks left this month: shown, wrapped to its width,
// only while the store holds a usage that is locked; otherwise hidden and taking no room.
// It follows the store's usage.
class UnlockNote final : public QWidget {
  Q_OBJECT

public:
  explicit UnlockNote(LeadsStore *store, QWidget *parent = nullptr);

  // The text on show; empty while the note is hidden.
  QString text() const;

private:
  void refresh();

  QPointer<LeadsStore> store_;
  TextBlock *text_;
  bool shows_ = false;
};

} // namespace vto
