#pragma once

#include <QWidget>

namespace vto {

class DraftChip;
class DraftsStore;

// "Skipped. Why?" and one chip per reason, shown while the store asks why a draft was skipped.
// A chip closes the prompt at once and sends its reason through the store's chain, after the
// skip itself; with the session gone it does nothing.
class SkipReasonPrompt final : public QWidget {
  Q_OBJECT

public:
  explicit SkipReasonPrompt(DraftsStore *store, QWidget *parent = nullptr);

  QList<DraftChip *> chips() const { return chips_; }

private:
  void choose(const QString &reason);

  DraftsStore *store_;
  QList<DraftChip *> chips_;
};

} // namespace vto
