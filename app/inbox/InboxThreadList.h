#pragma once

#include "models/inbox/InboxThread.h"
#include "tables/table/RowsAccessible.h"
#include "tables/table/TileCell.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;

namespace vto {

class InboxStore;
class ListEndLoader;
class ThreadCard;
class TileList;
class VtoButton;
class VtoEmptyState;
class VtoErrorState;

// The list area of the inbox column: the painted thread list that appends the next page as
// the user reaches its end, or, by the state of the store's list, eight skeleton cards, the
// error panel with its retry, or an empty panel. Rows are buttons to assistive technology,
// named after the contact, the status and the unread mark. It reads the store and calls its
// operations; it sends nothing itself.
class InboxThreadList final : public QWidget, public AccessibleRows {
  Q_OBJECT

public:
  enum class Shows { list, skeletons, error, empty };

  explicit InboxThreadList(InboxStore *store, QWidget *parent = nullptr);
  ~InboxThreadList() override;

  // What "Clear filters" of the empty panel does.
  void setClearFilters(std::function<void()> clear) { clear_ = std::move(clear); }

  Shows shows() const { return shows_; }
  TileList *tileList() const { return tiles_; }
  ListEndLoader *loader() const { return loader_; }
  VtoErrorState *errorPanel() const { return error_; }
  VtoEmptyState *emptyPanel() const { return empty_; }
  VtoButton *clearButton() const { return clearButton_; }
  // The card a row is drawn from now.
  std::shared_ptr<const ThreadCard> card(int row) const;
  // The next-page rule for one scroll report.
  void moved(const TileMove &move);

  // Everything the area shows, from the store as it is now.
  void sync();

  // The keyboard focus goes to the list, on the row of `key` when it is listed (Space opens
  // it), else on the list itself.
  void takeFocus(const std::optional<QString> &key);
  // The keyboard focus goes to the row after `threadId`, the one before it when it is last,
  // or the list when no other row is left: what is acted on once that thread leaves.
  void focusAfter(const QString &threadId);
  // The row the keyboard is on while the list has the focus.
  std::optional<QString> focusedKey() const;

  int accessibleRowCount() const override;
  QString accessibleRowKey(int row) const override;
  std::optional<int> accessibleRowIndex(const QString &key) const override;
  QString accessibleRowName(int row) const override;
  QRect accessibleRowRect(int row) const override;
  bool accessibleRowFocused(int row) const override;
  std::optional<int> accessibleFocusedRow() const override;
  void accessibleRowPress(int row) override;
  std::vector<AccessibleTick> accessibleTicks(int row) const override;
  void accessibleTickPress(int row, int tick) override;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void syncList();
  // The thread drawn at `row`, while the store's page still has it there.
  const InboxThread *threadAt(int row) const;
  void showPanel(Shows shows);

  QPointer<InboxStore> store_;
  std::function<void()> clear_;
  Shows shows_ = Shows::empty;
  // The rows' ids as the list was last given them. The threads are read from the store's page
  // when a row is built, never copied: a copy would share the page's rows, and the store's
  // next page would then copy all of them rather than append in place.
  QStringList keys_;
  bool hasMore_ = false;
  // The row the keyboard focus stands on while the list holds it.
  std::optional<QString> focusKey_;
  TileList *tiles_ = nullptr;
  ListEndLoader *loader_ = nullptr;
  QScrollArea *panel_ = nullptr;
  VtoErrorState *error_ = nullptr;
  VtoEmptyState *empty_ = nullptr;
  VtoButton *clearButton_ = nullptr;
  std::optional<Shows> panelShown_;
  std::optional<bool> emptyFiltered_;
  RowsAccessibility *accessibility_ = nullptr;
};

} // namespace vto
