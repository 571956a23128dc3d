#pragma once

#include "api/APIError.h"
#include "models/mailboxes/Mailbox.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace vto {

class CampaignSettingsEditor;
class FlowRow;
class TagChip;
class TextBlock;
class VtoBadge;
class VtoCheckbox;
class VtoTextField;

namespace settingstab {

// The chips of one of the form's tag sets on a wrapping row, the empty-list text when there is
// no choice, and, for the labels, the field that adds a new one.
class TagArea final : public QWidget {
  Q_OBJECT

public:
  TagArea(bool adding, QWidget *parent = nullptr);

  // Chips are made again only when the choices change; otherwise they only turn on or off.
  void show(const QList<QString> &choices, const QSet<QString> &on);
  void setNewTag(const QString &text);

  QList<TagChip *> chips() const { return chips_; }
  VtoTextField *newTagField() const { return newTag_; }
  TextBlock *emptyText() const { return empty_; }

signals:
  void toggled(const QString &tag);
  void newTagEdited(const QString &text);
  void newTagSubmitted();

private:
  QList<QString> choices_;
  QList<TagChip *> chips_;
  QWidget *flow_;
  FlowRow *flowLayout_;
  TextBlock *empty_;
  VtoTextField *newTag_ = nullptr;
};

// One inbox: its tick, the "via tag" mark, why it cannot send, its status and today's count.
class InboxRow final : public QWidget {
  Q_OBJECT

public:
  InboxRow(const Mailbox &mailbox, QWidget *parent = nullptr);

  void setTick(bool on, bool viaTag);
  VtoCheckbox *checkbox() const { return tick_; }
  bool showsViaTag() const;
  const QString &mailboxId() const { return id_; }

signals:
  void ticked(bool on);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString id_;
  VtoCheckbox *tick_;
  TextBlock *viaTag_;
};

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

  QList<InboxRow *> rows() const { return rows_; }

signals:
  void ticked(const QString &mailboxId, bool on);

private:
  enum class Kind { none, loading, failure, empty, rows };
  void clear();

  QVBoxLayout *layout_;
  Kind kind_ = Kind::none;
  QList<Mailbox> shown_;
  QList<InboxRow *> rows_;
};

// The text of a mailbox's readiness reason: underscores read as spaces.
QString readinessText(const QString &reason);
// "N of L today".
QString todayText(const Mailbox &mailbox);

} // namespace settingstab

} // namespace vto
