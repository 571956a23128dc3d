#pragma once

#include "models/mailboxes/Mailbox.h"
#include "models/mailboxes/MailboxBulkBody.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace vto {

class AccountsStore;
class AppModel;
class TextBlock;
class VtoButton;

// The strip of actions on the ticked accounts in view, shown above the accounts table. It
// keeps nothing of its own: every show reads the store's selection in view, so ticked rows
// that a filter hides are neither counted nor sent.
class AccountsSelectionBar final : public QWidget {
  Q_OBJECT

public:
  AccountsSelectionBar(AccountsStore *store, AppModel *model, QWidget *parent = nullptr);

  // The selected rows in view split by what each can take.
  struct Subsets {
    QList<QString> ids;
    QList<QString> pausable;
    QList<QString> resumable;
    QList<QString> testable;
  };
  static Subsets subsets(const QList<Mailbox> &rows);
  // Every listed row's tags, once each, in plain (case-sensitive) string order.
  static QList<QString> allTags(const AccountsStore &store);
  // The tags the given rows carry, once each, in plain string order.
  static QList<QString> selectedTags(const QList<Mailbox> &rows);
  // The tracking domain every row shares; "track.{domain}" when they differ or have none.
  static QString commonTrackingDomain(const QList<Mailbox> &rows);

  QString countText() const;
  VtoButton *button(const QString &title) const;
  const QList<VtoButton *> &buttons() const { return buttons_; }

  // Reads the store again.
  void showAll();
  // Draws the bar this many points below its place (negative: above), for its entrance.
  void setShift(double shift);
  double shift() const { return shift_; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  VtoButton *addButton(const QString &title, std::optional<QString> icon, int variant);
  enum class TagsUse { add, remove, bison };

  void runBulk(const QString &action, const QList<QString> &ids);
  // Runs the body as the store's work, unless the store has gone or already runs one.
  static void startBulk(const QPointer<AccountsStore> &store, const MailboxBulkBody &body);
  void moveToWorkspace();
  // The daily limit's modal, or the minimum wait's.
  void openNumber(bool limit);
  void openTags(TagsUse use);
  void openTracking();
  bool canMove() const;

  QPointer<AccountsStore> store_;
  QPointer<AppModel> model_;
  TextBlock *count_ = nullptr;
  QList<VtoButton *> buttons_;
  VtoButton *pause_ = nullptr;
  VtoButton *resume_ = nullptr;
  VtoButton *test_ = nullptr;
  VtoButton *limit_ = nullptr;
  VtoButton *gap_ = nullptr;
  VtoButton *addTags_ = nullptr;
  VtoButton *removeTags_ = nullptr;
  VtoButton *tracking_ = nullptr;
  VtoButton *bison_ = nullptr;
  VtoButton *move_ = nullptr;
  VtoButton *remove_ = nullptr;
  VtoButton *clear_ = nullptr;
  QList<std::pair<VtoButton *, QString>> keyed_; // every button with its loading key
  double shift_ = 0;
};

} // namespace vto
