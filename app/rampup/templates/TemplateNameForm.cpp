#include "rampup/templates/TemplateNameForm.h"

#include "core/AppModel.h"
#include "rampup/RampupStore.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/Overlays.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

// Unicode space separators and the tab; never a line break.
bool templateNameBlank(QChar c) {
  return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString TemplateNameForm::trimmed(const QString &typed) {
  qsizetype from = 0;
  qsizetype to = typed.size();
  while (from < to && templateNameBlank(typed.at(from))) {
    ++from;
  }
  while (to > from && templateNameBlank(typed.at(to - 1))) {
    --to;
  }
  return typed.sliced(from, to - from);
}

TemplateNameForm::TemplateNameForm(RampupStore *store, AppModel *model, const QString &name,
                                   const QString &primary, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s5));

  field_ = new VtoTextField(QStringLiteral("Spring domains"), name, std::nullopt, 36, true, true);
  field_->setAccessibleName(QStringLiteral("Name"));
  box_ = new VtoField(QStringLiteral("Name"), std::nullopt, std::nullopt, field_);
  column->addWidget(box_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch(1);
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  primary_ = new VtoButton(primary, std::nullopt, ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(primary_);
  column->addLayout(buttons);

  connect(field_, &VtoTextField::textChanged, this, [this] { setError(std::nullopt); });
  connect(field_, &VtoTextField::submitted, this, [this] { submit(); });
  connect(primary_, &VtoButton::clicked, this, [this] { submit(); });
  connect(cancel_, &VtoButton::clicked, this, &TemplateNameForm::close);
}

void TemplateNameForm::bindReturn() {
  if (model_.isNull()) {
    return;
  }
  if (const auto &shown = model_->overlays()->modal();
      shown && shown->widgets && shown->content() == this) {
    shown->widgets->defaultButton = primary_;
  }
}

void TemplateNameForm::setError(std::optional<QString> error) {
  if (error_ == error) {
    return;
  }
  error_ = error;
  box_->setError(std::move(error));
}

void TemplateNameForm::setBusy(bool busy) {
  busy_ = busy;
  primary_->setLoading(busy);
}

void TemplateNameForm::close() {
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
