#pragma once

#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/inbox/ReviewDraft.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QStackedLayout;
class QVBoxLayout;

namespace vto {

class DraftsHistoryRow;
class DraftsStore;
class Router;
class VtoButton;
class VtoErrorState;
class VtoSegmented;

// The drafts already reviewed, one outcome at a time (approved as written, edited, skipped):
// a row per draft that opens to what the AI wrote beside what was sent, the reason of a skip
// and what the agent learned; a skipped draft can be put back into the queue and any row
// opens its conversation. Made afresh each time the history opens; it keeps its own list and
// uses the drafts store only for its session and to reload the queue after a put back.
class DraftsHistoryView final : public QWidget {
  Q_OBJECT

public:
  DraftsHistoryView(DraftsStore *store, Router *router, std::function<void()> close,
                    QWidget *parent = nullptr);
  ~DraftsHistoryView() override;

  const QString &tab() const { return tab_; }
  void setTab(const QString &tab);
  const std::optional<QString> &openId() const { return open_; }
  Resource<ReviewDraftPage> &page() { return page_; }

  // Loads the list of the current tab; nothing without a session.
  QCoro::Task<> reload();
  // Puts a skipped draft back into the review queue.
  void restore(const ReviewDraft &item);
  void openChat(const Draft &draft);

  // What the screen shows, for tests: "error", "loading", "rows" or "empty".
  QString contentState() const;
  QString countText() const;
  QList<DraftsHistoryRow *> rows() const { return rows_; }
  VtoButton *backButton() const { return back_; }
  VtoSegmented *tabs() const { return tabs_; }
  VtoErrorState *errorState() const { return error_; }
  // The caption of the empty state shown; "" when none is.
  QString emptyCaption() const;
  QWidget *column() const { return column_; }
  QSize minimumSizeHint() const override;

protected:
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void setupHeader(QVBoxLayout *page);
  void setupContent(QVBoxLayout *page);
  void refresh();
  void showContent();
  void rebuildRows();
  void setOpen(const std::optional<QString> &id);
  void startTabTask();
  bool isMember() const;

  QPointer<DraftsStore> store_;
  QPointer<Router> router_;
  std::function<void()> close_;
  QString tab_ = QStringLiteral("as_written");
  std::optional<QString> open_;
  Resource<ReviewDraftPage> page_;
  // A new answer arrived since the rows were built.
  bool rowsStale_ = true;
  bool started_ = false;
  TaskHandle tabTask_;
  TaskHandle retry_;

  QWidget *column_ = nullptr;
  VtoButton *back_ = nullptr;
  VtoSegmented *tabs_ = nullptr;
  // Painted with digits of equal widths.
  QWidget *count_ = nullptr;
  // The list's place, which takes the keyboard when the last row it had goes.
  QWidget *contentHolder_ = nullptr;
  QStackedLayout *content_ = nullptr;
  VtoErrorState *error_ = nullptr;
  QWidget *listHolder_ = nullptr;
  QVBoxLayout *list_ = nullptr;
  QWidget *emptyHolder_ = nullptr;
  QVBoxLayout *empty_ = nullptr;
  QString emptyCaption_;
  QList<DraftsHistoryRow *> rows_;
};

} // namespace vto
