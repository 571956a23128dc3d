#pragma once

#include <QPointer>
#include <QWidget>

namespace vto {

class FilterColumn;
class FilterRail;
class KeywordCommits;
class LeadsStore;

// The left-hand card of the Leads search: the filter column, or the rail when the store says
// the filters are folded, cross-faded over 0.32 s. It keeps the pending keyword commits, so a
// commit still waiting when the column folds lands all the same, and its Clear all (from the
// column or the rail) drops them before clearing, so nothing typed earlier comes back.
class LeadsFilterPanel final : public QWidget {
  Q_OBJECT

public:
  static constexpr double cardRadius = 16;
  static constexpr double fadeSeconds = 0.32;

  explicit LeadsFilterPanel(LeadsStore *store, QWidget *parent = nullptr);
  ~LeadsFilterPanel() override;

  // One of the two is shown.
  FilterColumn *column() const;
  FilterRail *rail() const;
  KeywordCommits *commits() const { return commits_; }

  // Clears every filter of the search after dropping the pending keyword commits.
  void clearAll();

  QSize sizeHint() const override;

private:
  class Fade;

  void follow();

  QPointer<LeadsStore> store_;
  KeywordCommits *commits_;
  QWidget *card_;
  QPointer<QWidget> shown_;
  bool railed_ = false;
  Fade *fade_;
};

} // namespace vto
