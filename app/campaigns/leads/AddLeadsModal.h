#pragma once

#include "api/TaskHandle.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QStackedLayout;

namespace vto {

class AppModel;
class CampaignStore;
class SkeletonLine;
class TextBlock;
class VtoBanner;
class VtoButton;
class VtoField;
class VtoSegmented;
class VtoSelect;
class VtoTextArea;
class VtoTextField;
struct AddLeadsResult;

// The form that puts leads into an open campaign, from a lead list, CSV text (typed, pasted or
// read from a file) or one lead typed in, with the rule for people already known. It shows the
// service's answer as a summary and stays open; what was typed stays after a failed check or a
// failed add.
class AddLeadsModal final : public QWidget {
  Q_OBJECT

public:
  AddLeadsModal(std::shared_ptr<CampaignStore> store, AppModel *model, QWidget *parent = nullptr);
  ~AddLeadsModal() override;

  // Presents the modal over the app, "Add leads" its default button.
  static void open(const std::shared_ptr<CampaignStore> &store, AppModel *model);

  // Checks the form and sends it; a press while one is in flight does nothing.
  void add();
  // Asks for a file and reads it into the CSV text.
  void chooseFile();
  // Reads the file at `path` into the CSV text, as a chosen file is.
  void takeFile(const QString &path);
  // The CSV text as it is sent; typing in the area replaces it.
  const QString &csv() const { return csvText_; }
  void setCsv(QString text);

  // "38 of 40 added. Skipped: 2 already in this campaign."
  static QString summary(const AddLeadsResult &result);

  // State and parts, for tests.
  QString source() const { return source_; }
  void setSource(const QString &source);
  QString dedupe() const { return dedupe_; }
  void setDedupe(const QString &dedupe);
  std::optional<QString> listId() const { return listId_; }
  void setListId(std::optional<QString> id);
  std::optional<QString> fileName() const { return fileName_; }
  bool adding() const { return adding_; }
  const std::optional<QString> &error() const { return error_; }
  VtoSegmented *sourceControl() const { return sources_; }
  VtoSelect *listSelect() const { return listSelect_; }
  VtoField *listField() const { return listField_; }
  SkeletonLine *listSkeleton() const { return listSkeleton_; }
  VtoTextArea *csvArea() const { return csv_; }
  VtoButton *chooseButton() const { return choose_; }
  TextBlock *fileLine() const { return fileLine_; }
  TextBlock *counter() const { return counter_; }
  VtoTextField *emailInput() const { return email_; }
  VtoTextField *firstNameInput() const { return firstName_; }
  VtoTextField *lastNameInput() const { return lastName_; }
  VtoTextField *companyInput() const { return company_; }
  VtoSelect *dedupeSelect() const { return dedupeSelect_; }
  VtoField *dedupeField() const { return dedupeField_; }
  VtoBanner *banner() const { return banner_; }
  VtoButton *cancelButton() const { return cancel_; }
  VtoButton *addButton() const { return add_; }

private:
  // Loads the workspace's lead lists while none are held.
  void loadLists();
  QWidget *setupList();
  QWidget *setupCsv();
  QWidget *setupManual();
  void renderLists();
  void renderDedupe();
  void renderCsvLine();
  void renderOutcome();
  void close();

  std::shared_ptr<CampaignStore> store_;
  QPointer<AppModel> model_;
  TaskHandle lists_;
  QString source_ = QStringLiteral("list");
  QString dedupe_ = QStringLiteral("campaigns");
  std::optional<QString> listId_;
  std::optional<QString> fileName_;
  QString csvText_;
  bool adding_ = false;
  std::shared_ptr<AddLeadsResult> result_;
  std::optional<QString> error_;

  VtoSegmented *sources_ = nullptr;
  QWidget *listBlock_ = nullptr;
  QWidget *csvBlock_ = nullptr;
  QWidget *manualBlock_ = nullptr;
  VtoField *listField_ = nullptr;
  QStackedLayout *listSlot_ = nullptr;
  SkeletonLine *listSkeleton_ = nullptr;
  VtoSelect *listSelect_ = nullptr;
  VtoTextArea *csv_ = nullptr;
  VtoButton *choose_ = nullptr;
  TextBlock *fileLine_ = nullptr;
  TextBlock *counter_ = nullptr;
  VtoTextField *email_ = nullptr;
  VtoTextField *firstName_ = nullptr;
  VtoTextField *lastName_ = nullptr;
  VtoTextField *company_ = nullptr;
  VtoField *dedupeField_ = nullptr;
  VtoSelect *dedupeSelect_ = nullptr;
  VtoBanner *banner_ = nullptr;
  VtoButton *cancel_ = nullptr;
  VtoButton *add_ = nullptr;
};

} // namespace vto
