/*
 * Builds a settings row of three cards and keeps its controls in step with the form and the loaded
 * record held by AgentSettingsStore. The constructor creates the fields and connects them; after
 * that, typing passes through the write helpers into the store's form, and `refresh` carries the
 * store's state back into the fields. Writers compare with the form first, so an unchanged value
 * makes no edit. The follow-ups switch bypasses the form and starts a task on the store. The row
 * connects to no signal of the store, so its owner has to call `refresh` after a change.
 */
#include "inbox/agent/AgentIdentityRow.h"

#include "inbox/agent/AgentSettingsStore.h"

#include "api/Format.h"
#include "design/controls/NumericText.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/controls/VtoToggle.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/VtoMenuItem.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace vto {

namespace {

constexpr double agentIdentityFieldHeight = 36;
constexpr int agentIdentityGap = int(Tokens::Space::s5);
constexpr int agentIdentityRowGap = int(Tokens::Space::s4);
constexpr double agentIdentityPadding = Tokens::Space::s6;

// Writes the model's text into a field without reporting it, leaving an equal text alone so
// the caret stays where the user put it.
void agentIdentityShow(VtoTextField *field, const QString &text) {
  if (field->text() != text) {
    field->setText(text);
  }
}

} // namespace

AgentIdentityRow::AgentIdentityRow(AgentSettingsStore *store, QWidget *parent)
    : QWidget(parent), store_(store) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(agentIdentityGap);
  // The identity card and the side column share the width 3 to 2. Top alignment keeps the shorter
  // side at its own height instead of stretching it to match the taller one.
  row->addWidget(setupIdentity(), 3, Qt::AlignTop);
  auto *side = new QWidget;
  auto *column = new QVBoxLayout(side);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(agentIdentityGap);
  column->addWidget(setupBooking());
  column->addWidget(setupFollowUps());
  row->addWidget(side, 2, Qt::AlignTop);
}

// The key is what the form stores and the label is what the user reads. The list is built on the
// first call and then shared, so the returned reference stays valid, and its order is the order of
// the menu.
const QList<AgentIdentityRow::ToneChoice> &AgentIdentityRow::toneChoices() {
  static const QList<ToneChoice> choices = {
      {QStringLiteral("default"), QStringLiteral("Professional but human")},
      {QStringLiteral("friendly"), QStringLiteral("Warm and approachable")},
      {QStringLiteral("casual"), QStringLiteral("Casual, like a colleague")},
  };
  return choices;
}

QString AgentIdentityRow::toneLabel(const std::optional<SetterSettings> &form) {
  if (form) {
    for (const ToneChoice &choice : toneChoices()) {
      if (choice.key == form->tone) {
        return choice.label;
      }
    }
  }
  return {};
}

// Builds the menu afresh from the current form, so the item marked as current is right only until
// the tone changes; `refresh` therefore sets the items again. Without a form no item is marked.
QList<VtoMenuItem> AgentIdentityRow::toneItems() const {
  QList<VtoMenuItem> items;
  const std::optional<SetterSettings> form = store_ ? store_->form() : std::nullopt;
  // The items' actions hold the store weakly and never touch the row, so an item that outlives
  // either one does nothing harmful when chosen.
  QPointer<AgentSettingsStore> store = store_;
  for (const ToneChoice &choice : toneChoices()) {
    const QString key = choice.key;
    items.append(VtoMenuItem(key, choice.label, std::nullopt, false, form && form->tone == key,
                             std::nullopt, false, false, std::nullopt, [store, key] {
                               // The form is looked up again when the item is chosen, because it
                               // may have gone or changed since the menu was built. Choosing the
                               // tone already in the form makes no edit.
                               if (store && store->form() && store->form()->tone != key) {
                                 store->editForm([&key](SetterSettings &f) { f.tone = key; });
                               }
                             }));
  }
  return items;
}

// With a `max` of 4, "7" gives 4 and "0" gives 1. Emptied text gives none rather than 1, so
// clearing a field does not store a number.
std::optional<qint64> AgentIdentityRow::typedNumber(QStringView typed, qint64 max) {
  const std::optional<qint64> value = Format::wholeNumber(Format::digitsOnly(typed));
  if (!value) {
    return std::nullopt;
  }
  return std::clamp<qint64>(*value, 1, max);
}

// Matches the accessible name that `addTextCell` sets from the label, so the comparison is exact
// and case-sensitive. The tone select and the fields of the other two cards are not in `texts_`
// and are not found here.
VtoTextField *AgentIdentityRow::identityField(const QString &label) const {
  for (VtoTextField *field : texts_) {
    if (field->accessibleName() == label) {
      return field;
    }
  }
  return nullptr;
}

// Building

QWidget *AgentIdentityRow::setupIdentity() {
  auto *grid = new QWidget;
  grid_ = new QGridLayout(grid);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(agentIdentityRowGap);
  grid_->setVerticalSpacing(agentIdentityRowGap);
  grid_->setColumnStretch(0, 1);
  grid_->setColumnStretch(1, 1);

  // Connects one field to one part of the signature. The inner lambda copies the member pointer,
  // so the connection does not depend on this local helper after setup ends.
  const auto signature = [this](VtoTextField *field,
                                std::optional<QString> SetterSignature::*part) {
    connect(field, &VtoTextField::textChanged, this,
            [this, part](const QString &text) { writeSignature(part, text); });
  };
  // The order of these calls fixes both the place in the grid and the index in `texts_`. `refresh`
  // fills the fields by that index, so a field added or moved here needs the same change in its
  // list of texts.
  signature(
      addTextCell(QStringLiteral("Name for signature"), std::nullopt, QStringLiteral("Your name")),
      &SetterSignature::name);
  VtoTextField *rep =
      addTextCell(QStringLiteral("Rep name"), std::nullopt, QStringLiteral("First name"));
  // The rep's name is a plain string of the form, not an optional part of the signature, so
  // clearing this field stores an empty string instead of leaving the value out.
  connect(rep, &VtoTextField::textChanged, this, [this](const QString &text) {
    if (store_ && store_->form() && store_->form()->repName != text) {
      edit([&text](SetterSettings &form) { form.repName = text; });
    }
  });
  signature(addTextCell(QStringLiteral("Title"), std::nullopt, QStringLiteral("Founder")),
            &SetterSignature::title);
  signature(addTextCell(QStringLiteral("Company"), std::nullopt, QStringLiteral("Vantoro")),
            &SetterSignature::company);
  signature(addTextCell(QStringLiteral("Phone"), std::nullopt, QString()), &SetterSignature::phone);
  signature(addTextCell(QStringLiteral("Website"), QStringLiteral("Optional"),
                        QStringLiteral("https://example.com")),
            &SetterSignature::website);
  signature(addTextCell(QStringLiteral("Signature extra line"), QStringLiteral("Optional"),
                        QStringLiteral("Book a call anytime")),
            &SetterSignature::extra);

  tone_ = new VtoSelect(QStringLiteral("Tone"), QString(), QVariant(), true);
  tone_->setAccessibleName(QStringLiteral("Tone"));
  auto *toneCell = new VtoField(QStringLiteral("Tone"), std::nullopt, std::nullopt, tone_);
  // Seven text cells come before this one, so index 7 puts the tone in row 3, column 1, which
  // completes the fourth row. It joins `cells_` but not `texts_`, as `refresh` sets it separately.
  grid_->addWidget(toneCell, int(cells_.size()) / 2, int(cells_.size()) % 2, Qt::AlignTop);
  cells_.append(toneCell);

  return new VtoCard(QStringLiteral("Reply identity"),
                     QStringLiteral("The rep the AI writes as, and its sign-off."), false,
                     agentIdentityPadding, grid);
}

VtoTextField *AgentIdentityRow::addTextCell(const QString &label, std::optional<QString> helper,
                                            const QString &placeholder) {
  auto *field =
      new VtoTextField(placeholder, QString(), std::nullopt, agentIdentityFieldHeight, false, true);
  // The name also serves as the key for `identityField`, so labels in this card have to stay
  // distinct.
  field->setAccessibleName(label);
  auto *cell = new VtoField(label, std::move(helper), std::nullopt, field);
  // Cells fill two columns from left to right: index 2, the third cell, lands in row 1, column 0.
  // The index is read before the cell is appended, so the first one gets 0.
  const int index = int(cells_.size());
  grid_->addWidget(cell, index / 2, index % 2, Qt::AlignTop);
  cells_.append(cell);
  texts_.append(field);
  return field;
}

QWidget *AgentIdentityRow::setupBooking() {
  booking_ = new VtoTextField(QStringLiteral("https://example.com/book/30min"), QString(),
                              std::nullopt, agentIdentityFieldHeight, false, true);
  booking_->setAccessibleName(QStringLiteral("Booking link"));
  connect(booking_, &VtoTextField::textChanged, this, [this](const QString &text) {
    if (!store_ || !store_->form()) {
      return;
    }
    // An empty link is no link: the agent then asks for times.
    const std::optional<QString> link = text.isEmpty() ? std::nullopt : std::optional(text);
    // Both sides are optionals, so an emptied field compares equal to a form without a link and
    // makes no edit.
    if (store_->form()->bookingUrl != link) {
      edit([&link](SetterSettings &form) { form.bookingUrl = link; });
    }
  });
  return new VtoCard(
      QStringLiteral("Booking"),
      QStringLiteral("The link the AI adds when a prospect asks for a time."), false,
      agentIdentityPadding,
      new VtoField(QStringLiteral("Booking link"),
                   QStringLiteral("Leave empty to ask for times instead of sending a link."),
                   std::nullopt, booking_));
}

QWidget *AgentIdentityRow::setupFollowUps() {
  auto *fields = new QWidget;
  auto *column = new QVBoxLayout(fields);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(agentIdentityRowGap);
  followUps_ = new VtoToggle(QStringLiteral("Enabled"), std::nullopt, true);
  connect(followUps_, &QAbstractButton::clicked, this, [this](bool on) {
    // The switch shows the loaded record until the service's answer replaces it.
    const SetterSettings *record = store_ ? store_->settings().value() : nullptr;
    followUps_->setOn(record != nullptr && record->followupMax > 0);
    // The task belongs to the store and may still run after the row is gone, so it captures a weak
    // pointer to the store and nothing of the row.
    QPointer<AgentSettingsStore> store = store_;
    if (store) {
      store->run([store, on](CancelToken) -> QCoro::Task<> {
        if (store) {
          auto switching = store->setFollowUps(on);
          co_await switching;
        }
      });
    }
  });
  column->addWidget(followUps_);
  // `numberField` hands back the input and fills the cell pointer through its first argument. Both
  // are kept: the cell is enabled or disabled as a whole, while the input receives the text.
  interval_ =
      numberField(&intervalCell_, QStringLiteral("Wait between follow-ups, minutes"),
                  QStringLiteral("Each one is due this long after the last email."),
                  QStringLiteral("240"), &SetterSettings::followupIntervalMinutes, intervalMax);
  column->addWidget(intervalCell_);
  perChat_ =
      numberField(&perChatCell_, QStringLiteral("Follow-ups per chat"), QStringLiteral("1 to 4"),
                  QStringLiteral("4"), &SetterSettings::followupMax, perChatMax);
  column->addWidget(perChatCell_);
  return new VtoCard(QStringLiteral("Follow-ups"),
                     QStringLiteral("Nudges after your last email when the prospect goes quiet."),
                     false, agentIdentityPadding, fields);
}

// The member pointer and the upper limit are copied into the connection, so one writer serves both
// number fields. `cell` must not be null, since the new field is stored through it.
VtoTextField *AgentIdentityRow::numberField(VtoField **cell, const QString &label,
                                            const QString &helper, const QString &placeholder,
                                            qint64 SetterSettings::*field, qint64 max) {
  auto *input =
      new VtoTextField(placeholder, QString(), std::nullopt, agentIdentityFieldHeight, false, true);
  input->setAccessibleName(label);
  *cell = new VtoField(label, helper, std::nullopt, input);
  connect(input, &VtoTextField::textChanged, this, [this, input, field, max](const QString &typed) {
    writeNumber(input, field, max, typed);
  });
  return input;
}

// Writing

void AgentIdentityRow::edit(const std::function<void(SetterSettings &)> &change) {
  if (store_ && store_->form()) {
    store_->editForm(change);
  }
}

void AgentIdentityRow::writeSignature(std::optional<QString> SetterSignature::*field,
                                      const QString &text) {
  if (!store_ || !store_->form()) {
    return;
  }
  // Clearing a part of the signature leaves it out rather than storing an empty line.
  const std::optional<QString> value = text.isEmpty() ? std::nullopt : std::optional(text);
  // The member pointer selects which part is compared and written, so the same code serves the six
  // optional parts of the signature.
  if (store_->form()->signature.*field != value) {
    edit([field, &value](SetterSettings &form) { form.signature.*field = value; });
  }
}

void AgentIdentityRow::writeNumber(VtoTextField *input, qint64 SetterSettings::*field, qint64 max,
                                   const QString &typed) {
  const std::optional<qint64> value = typedNumber(typed, max);
  // The clamped number is compared, not the typed text. With 4 in the form and a limit of 4,
  // typing "9" clamps to 4, makes no edit, and the field goes back to showing 4.
  const bool stores = value && store_ && store_->form() && (*store_->form()).*field != *value;
  // The field always shows what the form holds: the new number, or the old one when the edit
  // was ignored (an emptied field included).
  showKeptNumbers(input->editor(), stores ? QString::number(*value) : shownNumber(field));
  // The field is rewritten before the form changes. A `refresh` that follows the edit then finds
  // the same text and leaves the caret alone.
  if (stores) {
    edit([field, &value](SetterSettings &form) { form.*field = *value; });
  }
}

QString AgentIdentityRow::shownNumber(qint64 SetterSettings::*field) const {
  if (!store_ || !store_->form()) {
    return {};
  }
  return QString::number((*store_->form()).*field);
}

// Reading

void AgentIdentityRow::refresh(bool locked) {
  if (!store_) {
    return;
  }
  const std::optional<SetterSettings> &form = store_->form();
  const auto part = [&form](std::optional<QString> SetterSignature::*field) {
    return form ? (*form).signature.*field : std::nullopt;
  };
  // One entry for each field in `texts_`, in the order `setupIdentity` created them. The loop
  // below indexes this list by the size of `texts_`, so it must not be shorter.
  const QList<std::optional<QString>> texts = {
      part(&SetterSignature::name),  form ? std::optional(form->repName) : std::nullopt,
      part(&SetterSignature::title), part(&SetterSignature::company),
      part(&SetterSignature::phone), part(&SetterSignature::website),
      part(&SetterSignature::extra),
  };
  for (qsizetype i = 0; i < texts_.size(); ++i) {
    agentIdentityShow(texts_[i], texts[i].value_or(QString()));
  }
  // A tone key that is not listed gives an empty label, so the select shows no choice while the
  // form keeps its key.
  tone_->setValue(toneLabel(form));
  tone_->setItems(QVariant::fromValue(toneItems()));
  // Disabling the grid's parent widget disables the text fields and the tone select inside it
  // together.
  grid_->parentWidget()->setEnabled(!locked);

  agentIdentityShow(booking_, form ? form->bookingUrl.value_or(QString()) : QString());
  booking_->setEnabled(!locked);

  // The switch follows the loaded record while the numbers below follow the form. Typing a new
  // count therefore does not move the switch before the record itself changes.
  const SetterSettings *record = store_->settings().value();
  const bool enabled = record != nullptr && record->followupMax > 0;
  followUps_->setLabel(enabled ? QStringLiteral("Enabled") : QStringLiteral("Disabled"));
  followUps_->setOn(enabled);
  // Also disabled while the store reports a flip in progress, so a second click cannot start
  // another one meanwhile.
  followUps_->setEnabled(!locked && !store_->flipping());
  agentIdentityShow(interval_, shownNumber(&SetterSettings::followupIntervalMinutes));
  agentIdentityShow(perChat_, shownNumber(&SetterSettings::followupMax));
  // The numbers can be edited only while the loaded record has follow-ups on, that is, a
  // `followupMax` above 0.
  intervalCell_->setEnabled(!locked && enabled);
  perChatCell_->setEnabled(!locked && enabled);
}

} // namespace vto
