#pragma once

#include "models/agent/SetterSettings.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QGridLayout;

namespace vto {

class AgentSettingsStore;
class VtoField;
class VtoSelect;
class VtoTextField;
class VtoToggle;
struct VtoMenuItem;

// The General tab's second row: the "Reply identity" card (the rep's name, the signature and
// the tone) beside a column of the "Booking" and "Follow-ups" cards. Text fields and the tone
// edit the store's form, which the save bar sends; the follow-ups switch is sent at once and
// always shows the loaded record. It keeps no values of its own: `refresh` reads the store.
class AgentIdentityRow final : public QWidget {
  Q_OBJECT

public:
  struct ToneChoice {
    QString key;
    QString label;
  };

  static constexpr qint64 intervalMax = 43200;
  static constexpr qint64 perChatMax = 4;

  explicit AgentIdentityRow(AgentSettingsStore *store, QWidget *parent = nullptr);

  static const QList<ToneChoice> &toneChoices();
  // The label of the form's tone; empty for no form or a key not listed.
  static QString toneLabel(const std::optional<SetterSettings> &form);
  QList<VtoMenuItem> toneItems() const;

  // The number a number field's typed text stores: its numeric characters read as a whole
  // number, clamped to 1...`max`; none when none is left or they do not read as one (digits of
  // another script, a fraction, more than 64 bits), and the edit is then ignored.
  static std::optional<qint64> typedNumber(QStringView typed, qint64 max);

  // Everything shown, from the store; `locked` is the page's role gate.
  void refresh(bool locked);

  // The eight cells of the identity grid, in reading order.
  QList<VtoField *> identityCells() const { return cells_; }
  QGridLayout *identityGrid() const { return grid_; }
  // The text field labelled `label` in the identity card, or null.
  VtoTextField *identityField(const QString &label) const;
  VtoSelect *toneSelect() const { return tone_; }
  VtoTextField *bookingField() const { return booking_; }
  VtoToggle *followUpsToggle() const { return followUps_; }
  VtoField *intervalCell() const { return intervalCell_; }
  VtoTextField *intervalField() const { return interval_; }
  VtoField *perChatCell() const { return perChatCell_; }
  VtoTextField *perChatField() const { return perChat_; }

private:
  QWidget *setupIdentity();
  QWidget *setupBooking();
  QWidget *setupFollowUps();
  VtoTextField *addTextCell(const QString &label, std::optional<QString> helper,
                            const QString &placeholder);
  VtoTextField *numberField(VtoField **cell, const QString &label, const QString &helper,
                            const QString &placeholder, qint64 SetterSettings::*field, qint64 max);
  void edit(const std::function<void(SetterSettings &)> &change);
  void writeSignature(std::optional<QString> SetterSignature::*field, const QString &text);
  void writeNumber(VtoTextField *input, qint64 SetterSettings::*field, qint64 max,
                   const QString &typed);
  // The form's number as the field shows it; empty without a form.
  QString shownNumber(qint64 SetterSettings::*field) const;

  QPointer<AgentSettingsStore> store_;
  QGridLayout *grid_ = nullptr;
  QList<VtoField *> cells_;
  QList<VtoTextField *> texts_;
  VtoSelect *tone_ = nullptr;
  VtoTextField *booking_ = nullptr;
  VtoToggle *followUps_ = nullptr;
  VtoField *intervalCell_ = nullptr;
  VtoTextField *interval_ = nullptr;
  VtoField *perChatCell_ = nullptr;
  VtoTextField *perChat_ = nullptr;
};

} // namespace vto
