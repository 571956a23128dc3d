#pragma once

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace vto {

class AppModel;
class ImportRow;
class LeadsStore;
class VirtualGridView;

// The "Import history" modal: the workspace's CSV imports, newest first as the service sends
// them, each an `ImportRow` that follows its import while the store polls. It shows the error with
// a retry while nothing is held, two placeholder rows, "No imports yet", or the rows (scrolling
// past 440). Real rows exist only near the part the scroll area shows, so a history of a thousand
// imports opens as fast as one of ten. Each time it shows it asks the store to refresh the imports.
class ImportHistoryModal final : public QWidget {
  Q_OBJECT

public:
  enum class Shown { error, placeholder, empty, rows };

  ImportHistoryModal(LeadsStore *store, QWidget *parent = nullptr);
  ~ImportHistoryModal() override;

  // Presents it ("Import history", 520 wide, no footer), in place of the modal on display.
  static void open(LeadsStore *store, AppModel *model);

  Shown shown() const { return shown_; }
  QWidget *body() const { return body_; }
  // The row of an import, while it is built.
  ImportRow *row(const QString &id) const;
  // The rows built now, in the history's order.
  QList<ImportRow *> rows() const;

protected:
  void showEvent(QShowEvent *event) override;

private:
  void render();
  void setBody(QWidget *body, Shown shown);
  void refresh();

  QPointer<LeadsStore> store_;
  QVBoxLayout *column_;
  QWidget *body_ = nullptr;
  VirtualGridView *grid_ = nullptr;
  // The imports whose cancel is on its way, kept here as rows come and go.
  std::shared_ptr<QSet<QString>> cancelling_ = std::make_shared<QSet<QString>>();
  Shown shown_ = Shown::placeholder;
};

} // namespace vto
