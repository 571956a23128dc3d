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

// The content of a bulk modal that asks for one whole number from 0 to `max`: the text, the
// number field, Cancel and the confirm button (also Return). The field takes any text, so that
// what is sent is what was typed: a text that is no number in range keeps the modal open with
// "Enter a number from 0 to {max}" until the next edit. Only an accepted number closes it, and
// `done` then runs once, after it has closed.
class BulkNumberModal final : public QWidget {
  Q_OBJECT

public:
  BulkNumberModal(const QString &text, const QString &label, qint64 value, qint64 max,
                  const QString &confirm, std::function<void(qint64)> done, AppModel *model,
                  QWidget *parent = nullptr);

  // Presents the modal titled `title`, 420 wide, with the confirm button as its Return key.
  static BulkNumberModal *open(const QString &title, const QString &text, const QString &label,
                               qint64 value, qint64 max, const QString &confirm,
                               std::function<void(qint64)> done, AppModel *model);

  // The number `text` gives when it is one from 0 to `max`: ASCII digits only, at most one
  // leading sign, surrounding spaces trimmed (not line breaks); none for anything else, an
  // overflow included.
  static std::optional<qint64> parse(const QString &text, qint64 max);

  VtoTextField *numberField() const { return field_; }
  VtoField *field() const { return box_; }
  VtoButton *confirmButton() const { return confirm_; }
  VtoButton *cancelButton() const { return cancel_; }
  std::optional<QString> error() const { return error_; }

  void submit();

private:
  void setError(std::optional<QString> error);
  bool close();

  qint64 max_;
  std::function<void(qint64)> done_;
  QPointer<AppModel> model_;
  VtoField *box_;
  VtoTextField *field_;
  VtoButton *cancel_;
  VtoButton *confirm_;
  std::optional<QString> error_;
};

} // namespace vto
