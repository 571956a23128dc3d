#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

namespace vto {

class AppModel;
class LeadsStore;
class VtoButton;
class VtoTextField;

// The body of "Save this search": the name, the hint when it replaces a saved search, Cancel
// and "Save search". The name is trimmed and cut to 120 user-perceived characters; one save
// runs at a time, and a failed save keeps the modal and the name.
class SaveSearchModal final : public QWidget {
  Q_OBJECT

public:
  static constexpr int nameAtMost = 120;

  SaveSearchModal(LeadsStore *store, AppModel *model, QWidget *parent = nullptr);
  ~SaveSearchModal() override;

  // White space gone at both ends, then the first 120 characters.
  static QString trimmedName(const QString &typed);
  // "Replaces “NAME”." with the stored name of the first saved search of that name, ignoring
  // case; none when no saved search has it.
  std::optional<QString> hint() const;

  VtoTextField *nameField() const { return field_; }
  QWidget *hintLine() const { return hint_; }
  VtoButton *saveButton() const { return save_; }
  VtoButton *cancelButton() const { return cancel_; }
  bool isBusy() const { return busy_; }

  void save();

private:
  void refresh();
  // Closes this modal only, and only while it is the one on display.
  void close();

  QPointer<LeadsStore> store_;
  QPointer<AppModel> model_;
  VtoTextField *field_;
  QWidget *hint_;
  VtoButton *cancel_;
  VtoButton *save_;
  bool busy_ = false;
};

} // namespace vto
