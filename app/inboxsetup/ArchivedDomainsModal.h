#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace vto {

class AppModel;
class InboxSetupStore;
class ModalScroll;
class VtoButton;

// The domains taken off a setup project, as the store holds the project now, each with
// "Restore"; a restore the store applies takes its row out at once and the modal stays open.
// "Nothing archived" when there are none. "Done" (and Return) closes it.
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
  bool showsEmpty() const { return empty_ != nullptr && !empty_->isHidden(); }

private:
  void showList();
  void restore(const QString &domain);
  void close();

  QPointer<InboxSetupStore> store_;
  QString projectId_;
  QPointer<AppModel> model_;
  QWidget *empty_ = nullptr;
  ModalScroll *scroll_ = nullptr;
  QVBoxLayout *rows_ = nullptr;
  QStringList shown_;
  VtoButton *done_;
};

} // namespace vto
