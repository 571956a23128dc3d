#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace vto {

class AppModel;
class ImportRow;
class LeadsStore;

// The "Import history" modal: the workspace's CSV imports, newest first as the service sends
// them, each an `ImportRow` that follows its import while the store polls. It shows the error with
// a retry while nothing is held, two placeholder rows, "No imports yet", or the rows (scrolling
// past 440). Each time it shows it asks the store to refresh the imports.
class ImportHistoryModal final : public QWidget {
  Q_OBJECT

public:
  enum class Shown { error, placeholder, empty, rows };

  ImportHistoryModal(LeadsStore *store, QWidget *parent = nullptr);
  ~ImportHistoryModal() override;

  // Presents it ("Import history", 520 wide, no footer), in place of the modal on display.
  static void open(LeadsStore *store, AppModel *model);

  // The rows built at once; the others follow a few at a time on later turns of the event loop,
  // so that a long history shows at once and the window stays responsive meanwhile.
  static constexpr qsizetype rowsAtOnce = 12;
  static constexpr qsizetype rowsPerTurn = 8;

  Shown shown() const { return shown_; }
  QWidget *body() const { return body_; }
  // The row of an import, once it is built.
  ImportRow *row(const QString &id) const { return rows_.value(id); }
  QList<ImportRow *> rows() const;

protected:
  void showEvent(QShowEvent *event) override;

private:
  void render();
  void setBody(QWidget *body, Shown shown);
  void refresh();
  void growLater();

  QPointer<LeadsStore> store_;
  QVBoxLayout *column_;
  QWidget *body_ = nullptr;
  QVBoxLayout *rowColumn_ = nullptr;
  QHash<QString, ImportRow *> rows_;
  QStringList order_;
  Shown shown_ = Shown::placeholder;
  qsizetype builtAtMost_ = rowsAtOnce;
  bool growing_ = false;
};

} // namespace vto
