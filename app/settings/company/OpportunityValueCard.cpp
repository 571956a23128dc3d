/*
 * Shows what one interested reply is worth and lets owners and admins change it. The workspace
 * record in the settings store is the source: its state changes reach followRecord, which refills
 * the field when the record's value has moved, and sync then sets the Save button from canSave.
 * save sends the parsed number with the record's version as a task run by the store. A good answer
 * replaces the held record; a failed one reloads the store before the message is shown.
 */
#include "settings/company/OpportunityValueCard.h"

#include "settings/SettingsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "models/workspace/RequestsWorkspace.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace vto {

namespace {

constexpr double valueCardPadding = 24;
constexpr int valueCardSpacing = 12;
constexpr int valueFieldWidth = 240;

} // namespace

OpportunityValueCard::OpportunityValueCard(WorkspaceSession *session, SettingsStore *store,
                                           bool canEdit, QWidget *parent)
    : QWidget(parent), session_(session), store_(store), canEdit_(canEdit) {
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *content = new QWidget;
  auto *row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(valueCardSpacing);
  field_ = new VtoTextField(QStringLiteral("$"), QString(), std::nullopt, 36, false, false);
  field_->setAccessibleName(QStringLiteral("Opportunity value"));
  field_->editor()->setAccessibleName(QStringLiteral("Opportunity value"));
  field_->setEnabled(canEdit_);
  box_ = new VtoField(QString(),
                      canEdit_
                          ? std::nullopt
                          : std::optional(QStringLiteral("Only owners and admins can change it.")),
                      std::nullopt, field_);
  box_->setMaximumWidth(valueFieldWidth);
  row->addWidget(box_, 1, Qt::AlignTop);
  // The field keeps the text as typed; only Save follows what it reads as.
  connect(field_, &VtoTextField::textChanged, this, &OpportunityValueCard::sync);
  // Readers get neither button nor submit connection, so save_ stays null and sync has nothing to
  // set.
  if (canEdit_) {
    save_ = new VtoButton(QStringLiteral("Save value"), std::nullopt, ButtonVariant::primary,
                          ButtonSize::md);
    row->addWidget(save_, 0, Qt::AlignTop);
    connect(save_, &VtoButton::clicked, this, &OpportunityValueCard::save);
    connect(field_, &VtoTextField::submitted, this, &OpportunityValueCard::save);
  }
  row->addStretch(1);
  outer->addWidget(new VtoCard(QStringLiteral("Opportunity value"),
                               QStringLiteral("What one interested reply is worth. Opportunity "
                                              "totals in the Inbox, Analytics and Dashboard use "
                                              "it."),
                               false, valueCardPadding, content));
  if (store_) {
    connect(&store_->workspace(), &ResourceBase::stateChanged, this,
            &OpportunityValueCard::followRecord);
  }
  // The record may already be held when the card is built, and the connection above reports only
  // later changes.
  followRecord();
}

OpportunityValueCard::~OpportunityValueCard() = default;

std::optional<qint64> OpportunityValueCard::parsedValue(const QString &text) {
  const std::optional<qint64> value = Format::wholeNumber(Format::digitsOnly(text));
  if (!value) {
    return std::nullopt;
  }
  // Too large a number is lowered, not refused: "25,000,000" gives 10000000.
  return std::min(*value, maxValue);
}

std::optional<qint64> OpportunityValueCard::parsedValue() const {
  return parsedValue(field_->text());
}

bool OpportunityValueCard::canSave() const {
  const WorkspaceDetail *held = store_ ? store_->workspace().value() : nullptr;
  const std::optional<qint64> value = parsedValue();
  // Both sides are optionals, so a record without a value differs from 0: the field then shows 0
  // and Save is on, which lets a plain 0 be stored.
  return held != nullptr && value && held->opportunityValue != value;
}

void OpportunityValueCard::followRecord() {
  const WorkspaceDetail *held = store_ ? store_->workspace().value() : nullptr;
  if (held == nullptr) {
    return;
  }
  // The field follows the record's value; a new record with the same value leaves the typing.
  if (!filled_ || *filled_ != held->opportunityValue) {
    filled_ = std::optional<std::optional<qint64>>(std::in_place, held->opportunityValue);
    field_->setText(QString::number(held->opportunityValue.value_or(0)));
  }
  sync();
}

void OpportunityValueCard::save() {
  // Submitting from the field does not pass through the button's enabled state, so the conditions
  // are checked again here; saving_ stops a second send while one is under way.
  if (!canSave() || saving_ || session_.isNull() || store_.isNull()) {
    return;
  }
  const qint64 value = *parsedValue();
  WorkspacePatch patch;
  patch.opportunityValue = value;
  // canSave has just shown that a record is held, so the pointer is not null.
  const std::optional<qint64> version = store_->workspace().value()->version;
  setSaving(true);
  // The task can resume after the card is gone, so it holds its objects weakly and tests them
  // after waiting.
  QPointer<OpportunityValueCard> self(this);
  QPointer<WorkspaceSession> session = session_;
  QPointer<SettingsStore> store = store_;
  store_->run([self, session, store, patch, version, value](CancelToken) -> QCoro::Task<> {
    if (!session) {
      co_return;
    }
    auto sending = session->send(Requests::updateWorkspace(patch, version));
    auto answer = co_await sending;
    if (!session || !store) {
      co_return;
    }
    if (answer) {
      const qint64 saved = answer->opportunityValue.value_or(value);
      store->workspace().update([&](WorkspaceDetail &held) { held = *answer; });
      session->toast(QStringLiteral("Each opportunity now counts as $") + Format::num(saved));
    } else {
      // The reload comes before the message, so that a new try starts from the latest version.
      auto loading = store->load();
      co_await loading;
      if (!session) {
        co_return;
      }
      if (answer.error().isConflict()) {
        session->toast(QStringLiteral("Someone else changed this workspace. We loaded the "
                                      "latest, try again."),
                       Toasts::Tone::error);
      } else {
        session->report(answer.error());
      }
    }
    if (self) {
      self->setSaving(false);
    }
  });
}

void OpportunityValueCard::setSaving(bool saving) {
  saving_ = saving;
  sync();
}

void OpportunityValueCard::sync() {
  if (save_ != nullptr) {
    save_->setLoading(saving_);
    save_->setEnabled(canSave());
  }
}

} // namespace vto
