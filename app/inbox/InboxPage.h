#pragma once

#include "inbox/agent/AgentSettingsView.h"

#include "api/TaskHandle.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QAbstractButton;
class QStackedLayout;

namespace vto {

class AppModel;
class DraftsHistoryView;
class DraftsView;
class InboxStore;
class InboxThreadList;
class ReadingPane;
class VtoButton;
class VtoMenuButton;
class VtoPills;
class VtoSegmented;
class VtoSelect;
class VtoTextField;

// The unified inbox page: the section switcher and "Check mail now" for the frame's header,
// and, in the inbox section, the card column of the search, the filters, the thread list and
// the status line, with a handle that sets the column's width and keeps it in the user's
// settings. It shows the session's inbox store and calls its operations; the store outlives
// the page, whose own state (the width, the search text) starts afresh each time it is made.
// A request to show a thread (a notification's click) opens it here.
class InboxPage final : public QWidget {
  Q_OBJECT

public:
  static constexpr const char *widthKey = "vto-inbox-leads-width";
  static constexpr double defaultWidth = 320;
  static constexpr double minWidth = 220;
  static constexpr double maxWidth = 420;

  InboxPage(InboxStore *store, AppModel *model, QWidget *parent = nullptr);
  ~InboxPage() override;

  // 0 and anything not a finite number give the default width; the rest is kept in bounds.
  static double columnWidth(double width);

  InboxStore *store() const { return store_; }

  // Page state.
  double leadsWidth() const { return leadsWidth_; }
  bool dragging() const { return dragging_; }
  const QString &query() const { return query_; }
  // The drafts section shows the review's history instead of the queue; kept while the page
  // lives.
  bool draftsHistory() const { return draftsHistory_; }
  void openHistory();
  // Back from the history to the review queue; the history view is let go.
  void closeHistory();
  // The drafts history while it is open; null otherwise.
  DraftsHistoryView *draftsHistoryView() const { return history_; }
  // The agent's settings section, on the Learned tab.
  void openLearned();
  // The agent settings' tab; kept while the page lives.
  AgentSettingsView::Tab agentTab() const { return agentTab_; }
  // The settings section's page; null without a session.
  AgentSettingsView *agentView() const { return agent_; }
  // From the agent settings: the review queue, or the history of reviewed drafts.
  void reviewDrafts();
  void openDraftsHistory();
  // The drafts section's review; null without a session.
  DraftsView *draftsView() const { return drafts_; }

  // The header's controls, for the frame to take over.
  QWidget *headerActions() const { return actions_; }
  VtoSegmented *sectionSwitch() const { return sections_; }
  VtoButton *checkButton() const { return check_; }
  QWidget *column() const { return column_; }
  QWidget *handle() const { return handle_; }
  VtoTextField *searchField() const { return search_; }
  VtoSelect *statusSelect() const { return status_; }
  VtoMenuButton *mailboxMenu() const { return mailbox_; }
  VtoPills *tabPills() const { return pills_; }
  InboxThreadList *threadList() const { return list_; }
  ReadingPane *readingPane() const { return reading_; }
  QWidget *statusLine() const { return statusLine_; }
  // The status line's words and whether it offers "New replies".
  QString statusText() const;
  QAbstractButton *newRepliesButton() const { return newReplies_; }

  // A drag step of the handle by `dx` points, and its end.
  void dragBy(double dx);
  void endDrag();
  // The handle's double click: the default width, not stored.
  void resetWidth();
  // "Clear filters": the search field emptied, then the default filter in one change.
  void clearFilters();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void setupHeader();
  void setupSections();
  QWidget *setupDrafts();
  QWidget *setupAgent();
  void showDraftsHistory();
  void connectStore();

  void showAll();
  void showHeader();
  void applyWidth();

  // The column of the search, the filters, the thread list and the status line, in
  // InboxPageColumn.cpp.
  QWidget *setupColumn();
  void setupFilters(QWidget *block);
  void setupStatusLine(QWidget *line);
  void showFilters();
  void showStatusLine();
  void searchChanged(const QString &text);
  // Shows the thread a request from elsewhere asks for, and clears the request.
  void takeThreadRequest();

  QPointer<InboxStore> store_;
  QPointer<AppModel> model_;
  TaskHandle appear_;
  std::vector<TaskHandle> searches_;
  std::optional<QString> seenRequest_;

  double leadsWidth_ = defaultWidth;
  bool dragging_ = false;
  QString query_;
  bool draftsHistory_ = false;
  DraftsView *drafts_ = nullptr;
  AgentSettingsView::Tab agentTab_ = AgentSettingsView::Tab::general;
  AgentSettingsView *agent_ = nullptr;
  // The drafts section: the review queue, or the history made anew each time it opens.
  QStackedLayout *draftsStack_ = nullptr;
  DraftsHistoryView *history_ = nullptr;

  QPointer<QWidget> actions_;
  VtoSegmented *sections_ = nullptr;
  VtoButton *check_ = nullptr;
  QStackedLayout *body_ = nullptr;
  QWidget *inboxRow_ = nullptr;
  QWidget *column_ = nullptr;
  QWidget *handle_ = nullptr;
  VtoTextField *search_ = nullptr;
  VtoSelect *status_ = nullptr;
  VtoMenuButton *mailbox_ = nullptr;
  VtoPills *pills_ = nullptr;
  InboxThreadList *list_ = nullptr;
  ReadingPane *reading_ = nullptr;
  QWidget *statusLine_ = nullptr;
  QWidget *syncMark_ = nullptr;
  QAbstractButton *newReplies_ = nullptr;
};

} // namespace vto
