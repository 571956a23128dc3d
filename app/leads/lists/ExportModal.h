#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace vto {

class AppModel;
class LeadResults;
class LeadsStore;
class VtoBanner;
class VtoButton;
class VtoCheckbox;
class VtoField;
class VtoTextField;

// The content of a list's "Export …" modal: the ticked leads, or the newest N of the list (or
// all), fetched as the CSV the service builds and saved byte for byte where the user chooses,
// in one write that replaces an existing file whole or leaves it as it was. A failed request
// or write stands in a banner with the modal kept open.
class ExportModal final : public QWidget {
  Q_OBJECT

public:
  // Asks where to save; none when the user cancels.
  using SavePanel = std::function<QCoro::Task<std::optional<QString>>(QString fileName)>;

  ExportModal(LeadsStore *store, QString listId, QString name, LeadResults *results,
              AppModel *model, QWidget *parent = nullptr);
  ~ExportModal() override;

  // The file name proposed for a list: every "/" as "-", cut at a character boundary so that
  // it and ".csv" fit 255 bytes.
  static QString fileName(const QString &name);

  // Writes `bytes` to `path` through a temporary file that replaces an existing file whole
  // only once everything is written, with no copy of the bytes; the system's reason when it
  // fails, the existing file then left as it was.
  static std::optional<QString> save(const QString &path, const QByteArray &bytes);

  // S: the leads the list page's selection covers; T: the loaded page's count, 0 without one.
  qint64 selectedCount() const;
  qint64 total() const;

  bool tickedOnly() const { return tickedOnly_; }
  bool isBusy() const { return busy_; }
  std::optional<QString> error() const { return error_; }
  void setSavePanel(SavePanel panel) { savePanel_ = std::move(panel); }

  // Shown only while some leads are ticked.
  VtoCheckbox *tickedBox() const { return ticked_; }
  QWidget *tickedRow() const { return tickedRow_; }
  VtoField *countBox() const { return countBox_; }
  VtoTextField *countField() const { return countField_; }
  VtoBanner *banner() const { return banner_; }
  VtoButton *cancelButton() const { return cancel_; }
  VtoButton *exportButton() const { return export_; }

  // Fetches the chosen leads and asks where to save them.
  void runExport();

private:
  void refresh();
  void countEdited(const QString &typed);
  void setBusy(bool busy);
  void setError(std::optional<QString> error);
  bool onDisplay() const;
  void close();

  QPointer<LeadsStore> store_;
  QString listId_;
  QString name_;
  QPointer<LeadResults> results_;
  QPointer<AppModel> model_;
  bool tickedOnly_ = true;
  bool busy_ = false;
  std::optional<QString> error_;
  SavePanel savePanel_;

  QWidget *tickedRow_;
  VtoCheckbox *ticked_ = nullptr;
  VtoField *countBox_;
  VtoTextField *countField_;
  VtoBanner *banner_;
  VtoButton *cancel_;
  VtoButton *export_;
};

// Presents "Export " + the list's name ("list" when the store holds no such list), 420 wide,
// for the list page's results.
void presentExportModal(LeadsStore *store, const QString &listId, LeadResults *results,
                        AppModel *model);

} // namespace vto
