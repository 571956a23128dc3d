#pragma once

#include "design/foundation/AnimatedValue.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace vto {

class AppModel;
class ArchivedDomainRow;
class InboxSetupStore;
class ModalScroll;
class PlacedStack;
class VtoButton;

// The domains taken off a setup project, as the store holds the project now, each with
// "Restore"; a restore the store applies takes its row out at once and the modal stays open.
// "Nothing archived" when there are none. "Done" (and Return) closes it. When the domains
// listed change, the rows that stay glide to their new places, a row that goes fades out where
// it was and one that comes fades in, while the list's height follows.
class ArchivedDomainsModal final : public QWidget {
  Q_OBJECT

public:
  ArchivedDomainsModal(InboxSetupStore *store, QString projectId, AppModel *model,
                       QWidget *parent = nullptr);
  ~ArchivedDomainsModal() override;

  // Presents the modal for the project over the app's overlays.
  static void open(InboxSetupStore *store, const QString &projectId, AppModel *model);

  VtoButton *doneButton() const { return done_; }
  // The domains listed now, in the service's order.
  QStringList domains() const { return shown_; }
  ModalScroll *scroll() const { return scroll_; }
  // The rows shown, top to bottom.
  QList<ArchivedDomainRow *> rows() const;
  // Whether rows are on their way to their places.
  bool isGliding() const;
  bool showsEmpty() const { return empty_ != nullptr && !empty_->isHidden(); }

private:
  void showList();
  void placeRows();
  void restore(const QString &domain);
  void close();

  QPointer<InboxSetupStore> store_;
  QString projectId_;
  QPointer<AppModel> model_;
  QWidget *empty_ = nullptr;
  ModalScroll *scroll_ = nullptr;
  struct Placed {
    ArchivedDomainRow *row = nullptr;
    AnimatedValue y;
  };
  QWidget *list_ = nullptr;
  PlacedStack *stack_ = nullptr;
  std::vector<std::unique_ptr<Placed>> placed_;
  QStringList shown_;
  VtoButton *done_;
};

} // namespace vto
