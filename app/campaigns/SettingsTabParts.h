#pragma once

#include "api/APIError.h"
#include "api/BadgeTone.h"
#include "models/mailboxes/Mailbox.h"

#include <QHash>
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

// The inboxes as painted rows, one line each: the tick box with the address and the display
// name, then at the trailing end "via tag", why it cannot send, the status badge and today's
// count. Only the rows in view are drawn, so a workspace of thousands of inboxes builds and
// ticks at once. A click on a row flips its tick, unless it sends through a tag.
class InboxRows final : public QWidget {
  Q_OBJECT

public:
  struct Row {
    QString id;
    QString address;
    QString displayName;
    QString reason;
    QString status;
    BadgeTone tone = BadgeTone::neutral;
    QString today;
    bool ticked = false;
    bool viaTag = false;
    friend bool operator==(const Row &, const Row &) = default;
  };

  explicit InboxRows(QWidget *parent = nullptr);
  ~InboxRows() override;

  void setRows(QList<Row> rows);
  // Repaints only the rows whose tick changed.
  void setTick(qsizetype index, bool ticked, bool viaTag);
  qsizetype count() const { return rows_.size(); }
  const Row &row(qsizetype index) const { return rows_.at(index); }
  QRect rowRect(qsizetype index) const;
  static int rowHeight();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  void ticked(const QString &mailboxId, bool on);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  qsizetype rowAt(int y) const;
  void paintRow(QPainter &painter, const Row &row, const QRect &rect) const;
  // A badge widget per status and tone, drawn into the rows rather than placed in them.
  VtoBadge *stamp(const Row &row) const;

  QList<Row> rows_;
  qsizetype pressed_ = -1;
  mutable QHash<QString, VtoBadge *> stamps_;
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
