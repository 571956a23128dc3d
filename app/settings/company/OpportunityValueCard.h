#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace vto {

class SettingsStore;
class VtoButton;
class VtoField;
class VtoTextField;
class WorkspaceSession;

// The Company tab's last card: what one interested reply is worth in whole dollars, kept in
// the workspace record the settings store holds. Owners and admins save it with the record's
// version; a refused save reloads the store first. The field keeps the text as typed and says
// nothing about it: Save stays off while the text gives no value.
class OpportunityValueCard final : public QWidget {
  Q_OBJECT

public:
  static constexpr qint64 maxValue = 10'000'000;

  OpportunityValueCard(WorkspaceSession *session, SettingsStore *store, bool canEdit,
                       QWidget *parent = nullptr);
  ~OpportunityValueCard() override;

  // The value the text stands for: its numeric characters read as ASCII digits, capped at ten
  // million; nothing when none is left, when one is no ASCII digit ("12½", "١٢") or when they
  // pass the 64-bit range.
  static std::optional<qint64> parsedValue(const QString &text);
  std::optional<qint64> parsedValue() const;
  bool canSave() const;
  void save();
  bool isSaving() const { return saving_; }

  VtoTextField *field() const { return field_; }
  VtoField *box() const { return box_; }
  // None for readers.
  VtoButton *saveButton() const { return save_; }

private:
  void followRecord();
  void setSaving(bool saving);
  void sync();

  QPointer<WorkspaceSession> session_;
  QPointer<SettingsStore> store_;
  bool canEdit_;
  // The record's value last written into the field.
  std::optional<std::optional<qint64>> filled_;
  VtoTextField *field_ = nullptr;
  VtoField *box_ = nullptr;
  VtoButton *save_ = nullptr;
  bool saving_ = false;
};

} // namespace vto
