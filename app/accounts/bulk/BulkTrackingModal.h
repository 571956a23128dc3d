#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace vto {

class AppModel;
class VtoButton;
class VtoField;
class VtoTextField;

// The content of the bulk modal that sets one tracking host for many accounts: the text, the
// host field with how "{domain}" works and where the CNAME points, Cancel and "Set tracking
// domain" (also Return). An empty field removes the domain; a host that is no host name keeps
// the modal open with an example until the next edit. Only an accepted host closes it, and
// `done` then runs once, after it has closed.
class BulkTrackingModal final : public QWidget {
  Q_OBJECT

public:
  // The account and company domain the help and the error show, and that stands for
  // "{domain}" when a template is checked.
  static const QString sampleAddress;
  static const QString sampleDomain;

  BulkTrackingModal(const QString &text, const QString &value, const QString &cname,
                    std::function<void(std::optional<QString>)> done, AppModel *model,
                    QWidget *parent = nullptr);

  // Presents the modal titled "Set tracking domain", 420 wide, with its confirm button as the
  // Return key.
  static BulkTrackingModal *open(const QString &text, const QString &value, const QString &cname,
                                 std::function<void(std::optional<QString>)> done, AppModel *model);

  // The typed text as a host: trimmed, lower-cased, without a leading http or https scheme and
  // without anything from the first slash on.
  static QString normalize(const QString &draft);
  // Whether a normalised host, "{domain}" standing for the sample domain, is a host name.
  static bool isHost(const QString &host);
  // The help line under the field for this CNAME target.
  static QString helper(const QString &cname);

  VtoTextField *hostField() const { return field_; }
  VtoField *field() const { return box_; }
  VtoButton *confirmButton() const { return confirm_; }
  VtoButton *cancelButton() const { return cancel_; }
  std::optional<QString> error() const { return error_; }

  void submit();

private:
  void setError(std::optional<QString> error);
  bool close();

  std::function<void(std::optional<QString>)> done_;
  QPointer<AppModel> model_;
  VtoField *box_;
  VtoTextField *field_;
  VtoButton *cancel_;
  VtoButton *confirm_;
  std::optional<QString> error_;
};

} // namespace vto
