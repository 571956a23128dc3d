#pragma once

#include "design/controls/VtoTextField.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace vto {

class ExcludeReveal;
class KeywordCommits;
class LeadsStore;
class VtoControl;

// The keyword part of the filter column: the keyword box, where to look for the keywords, a
// line of help and the folded exclude box. Typing reaches the search through the panel's
// pending commits; the boxes follow the search when something else changes it (Clear all, a
// removed chip, a saved search), keeping spaces still being typed.
class KeywordBlock final : public QWidget {
  Q_OBJECT

public:
  static constexpr double spacing = 8;
  static constexpr double fieldHeight = 36;

  KeywordBlock(LeadsStore *store, KeywordCommits *commits, QWidget *parent = nullptr);

  // Fills both boxes from the search, as the column does each time it comes on screen.
  void load();

  VtoTextField *keywordField() const { return q_; }
  // Present while the exclude box is open.
  VtoTextField *excludeField() const { return xqField_; }
  ExcludeReveal *excludeReveal() const { return reveal_; }
  // The scope chips in order, hidden ones included; each has its scope key as object name.
  const QList<VtoControl *> &scopeChips() const { return chips_; }

private:
  void setupKeyword();
  void setupScopes();
  void setupExclude();
  void followSearch();
  void refreshScopes();

  QPointer<LeadsStore> store_;
  QPointer<KeywordCommits> commits_;
  VtoTextField *q_ = nullptr;
  QWidget *scopes_ = nullptr;
  QList<VtoControl *> chips_;
  ExcludeReveal *reveal_ = nullptr;
  QPointer<VtoTextField> xqField_;
  // The exclude box's text; outlives the field, which is built anew when it shows.
  QString xq_;
  // The search values last seen, so the boxes follow only real changes.
  QString seenQ_;
  QString seenXq_;
};

} // namespace vto
