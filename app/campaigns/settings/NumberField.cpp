/*
 * Filters every change of the inner text field down to the kept characters, hands the result to
 * the editor and then reports that same text to the owner.
 */
#include "campaigns/settings/NumberField.h"

#include "api/Format.h"
#include "design/controls/NumericText.h"
#include "design/controls/VtoTextField.h"

#include <QHBoxLayout>

namespace vto {

NumberField::NumberField(const QString &placeholder, const QString &text, QWidget *parent)
    : QWidget(parent) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  field_ = new VtoTextField(placeholder, text, std::nullopt, 36, false, true, this);
  row->addWidget(field_, 1);
  connect(field_, &VtoTextField::textChanged, this, &NumberField::edited);
}

QString NumberField::text() const {
  return field_->text();
}

void NumberField::setText(const QString &text) {
  field_->setText(text);
}

void NumberField::edited(const QString &typed) {
  // "12a34" becomes "1234", and "123456789" is cut to "1234567".
  const QString kept = Format::digitsOnly(typed, maxDigits);
  showKeptNumbers(field_->editor(), kept);
  emit textChanged(kept);
}

} // namespace vto
