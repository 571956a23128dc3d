#pragma once

#include "api/APIError.h"
#include "models/mailboxes/Mailbox.h"

#include <QList>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace vto {

class CampaignSettingsEditor;

namespace settingstab {

class InboxRows;

// The workspace's inboxes by the state of their list: skeleton lines while the first load
// runs, a danger banner when it failed, the empty text, or one row per inbox not archived.
class InboxList final : public QWidget {
  Q_OBJECT

public:
  explicit InboxList(QWidget *parent = nullptr);

  void showLoading();
  void showFailure(const APIError &error);
  // Rows are made again only when the inboxes change; ticks follow `editor` on every call.
  void showInboxes(const QList<Mailbox> &mailboxes, const CampaignSettingsEditor &editor);
  // Only the ticks, after an edit of the form.
  void followTicks(const CampaignSettingsEditor &editor);

  // The rows, or null while the list shows no rows.
  InboxRows *rows() const { return rows_; }

signals:
  void ticked(const QString &mailboxId, bool on);

private:
  enum class Kind { none, loading, failure, empty, rows };
  void clear();

  QVBoxLayout *layout_;
  Kind kind_ = Kind::none;
  QList<Mailbox> shown_;
  InboxRows *rows_ = nullptr;
};

// The text of a mailbox's readiness reason: underscores read as spaces.
QString readinessText(const QString &reason);
// "N of L today".
QString todayText(const Mailbox &mailbox);

} // namespace settingstab

} // namespace vto
