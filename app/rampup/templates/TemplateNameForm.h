#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace vto {

class AppModel;
class RampupStore;
class VtoButton;
class VtoField;
class VtoTextField;

// What the new-template and rename-template modals share: the "Name" field, "Cancel" and the
// primary button, which Return in the field also presses; typing clears the message under the
// field, and one request runs at a time. The modal's own `submit` decides what is sent.
class TemplateNameForm : public QWidget {
  Q_OBJECT

public:
  // The name without the spaces, tabs and other space characters around it; line breaks stay.
  static QString trimmed(const QString &typed);

  VtoTextField *nameField() const { return field_; }
  VtoField *nameBox() const { return box_; }
  VtoButton *primaryButton() const { return primary_; }
  VtoButton *cancelButton() const { return cancel_; }
  bool isBusy() const { return busy_; }
  const std::optional<QString> &error() const { return error_; }

  virtual void submit() = 0;

protected:
  TemplateNameForm(RampupStore *store, AppModel *model, const QString &name, const QString &primary,
                   QWidget *parent);

  // Makes the primary button the one Return presses, while this form shows.
  void bindReturn();
  void setError(std::optional<QString> error);
  void setBusy(bool busy);
  // Closes the modal when it is still this form's.
  void close();

  QPointer<RampupStore> store_;
  QPointer<AppModel> model_;

private:
  VtoTextField *field_;
  VtoField *box_;
  VtoButton *cancel_;
  VtoButton *primary_;
  std::optional<QString> error_;
  bool busy_ = false;
};

} // namespace vto
