#pragma once

#include "models/leads/LeadList.h"
#include "models/leads/LeadSearch.h"
#include "overlays/host/VtoMenuItem.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace vto {

class AddResultView;
class AppModel;
class LeadsStore;
class StepSwap;
class UnlockNote;
class VtoBanner;
class VtoButton;
class VtoCheckbox;
class VtoField;
class VtoSelect;
class VtoTextField;

// The content of the "Add to list" modal: puts a target's leads into a chosen list or a new
// one, with an optional cap for a whole search and the two skip flags, then shows what went in.
// The add runs as the leads store's work, so it ends even when the modal closes first; the
// picker then only follows it while it is still the modal on display.
class ListPicker final : public QWidget {
  Q_OBJECT

public:
  // The choice that asks for a new list.
  static inline const QString newChoice = QStringLiteral("__new__");
  // The most leads one add of a whole search takes.
  static constexpr qint64 capMost = 100'000;

  struct Result {
    QString listId;
    QString listName;
    ListAddResult counts;
  };

  ListPicker(LeadsStore *store, LeadTarget target, AppModel *model, QWidget *parent = nullptr);
  ~ListPicker() override;

  // The field's text as a number: an optional sign, then ASCII digits only, within 64 bits;
  // none for anything else, the empty text and other numerals included.
  static std::optional<qint64> capValue(const QString &cap);
  // "A whole number from 1 to 100,000" for anything but empty or a number in that range.
  static std::optional<QString> capError(const QString &cap);
  // The "How many" placeholder from the target's count.
  static QString capPlaceholder(const LeadTarget &target);
  // "New list…", then the active lists with their lead counts.
  QList<VtoMenuItem> listItems() const;

  const LeadTarget &target() const { return target_; }
  QString choice() const { return choice_; }
  void setChoice(const QString &choice);
  bool isBusy() const { return busy_; }
  std::optional<QString> error() const { return error_; }
  std::optional<QString> nameError() const { return nameError_; }
  const std::optional<Result> &result() const { return result_; }
  // Whether this target offers the "How many" field.
  bool everyMatch() const;

  StepSwap *steps() const { return steps_; }
  VtoSelect *listSelect() const { return select_; }
  VtoField *nameBox() const { return nameBox_; }
  VtoTextField *nameField() const { return nameField_; }
  VtoField *capBox() const { return capBox_; }
  VtoTextField *capField() const { return capField_; }
  VtoCheckbox *skipCampaignsBox() const { return skipCampaigns_; }
  VtoCheckbox *skipListsBox() const { return skipLists_; }
  VtoBanner *banner() const { return banner_; }
  VtoButton *cancelButton() const { return cancel_; }
  VtoButton *primaryButton() const { return primary_; }
  AddResultView *resultView() const { return resultView_; }
  VtoButton *openListButton() const { return openList_; }
  VtoButton *doneButton() const { return done_; }

  void loadListsIfNeeded();
  void submit();
  void openList(const QString &id);

private:
  QWidget *buildForm();
  QWidget *buildResult();
  void refreshSelect();
  void refreshName();
  void refreshCap();
  void capEdited(const QString &typed);
  void setBusy(bool busy);
  void setError(std::optional<QString> error);
  void showResult(Result result);
  // This picker is the modal on display.
  bool onDisplay() const;
  void close();

  QPointer<LeadsStore> store_;
  LeadTarget target_;
  QPointer<AppModel> model_;
  QString choice_ = newChoice;
  std::optional<QString> nameError_;
  bool busy_ = false;
  std::optional<QString> error_;
  std::optional<Result> result_;

  StepSwap *steps_;
  VtoSelect *select_ = nullptr;
  VtoField *nameBox_ = nullptr;
  VtoTextField *nameField_ = nullptr;
  VtoField *capBox_ = nullptr;
  VtoTextField *capField_ = nullptr;
  VtoCheckbox *skipCampaigns_ = nullptr;
  VtoCheckbox *skipLists_ = nullptr;
  UnlockNote *unlockNote_ = nullptr;
  VtoBanner *banner_ = nullptr;
  VtoButton *cancel_ = nullptr;
  VtoButton *primary_ = nullptr;
  AddResultView *resultView_ = nullptr;
  VtoButton *openList_ = nullptr;
  VtoButton *done_ = nullptr;
};

// Presents the "Add to list" modal for `target`, 420 wide; anyone may add.
void presentAddToListPicker(LeadsStore *store, const LeadTarget &target, AppModel *model);

} // namespace vto
