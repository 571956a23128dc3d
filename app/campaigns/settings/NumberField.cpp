#include "campaigns/settings/NumberField.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace vto {

NumberField::NumberField(const QString &placeholder, const QString &text, QWidget *parent)
    : QWidget(parent) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(Tokens::Space::s2));
  field_ = new VtoTextField(placeholder, text, std::nullopt, 36, false, true, this);
  message_ = new TextBlock(QStringLiteral("Whole numbers only"),
                           vtoText(Tokens::Typography::caption, Palette::danger), false,
                           Qt::AlignLeft | Qt::AlignVCenter, this);
  message_->hide();
  row->addWidget(field_, 1);
  row->addWidget(message_);
  connect(field_, &VtoTextField::textChanged, this, &NumberField::edited);
}

QString NumberField::text() const {
  return field_->text();
}

void NumberField::setText(const QString &text) {
  // Only a text from elsewhere (a discard, a save) clears the message of the last edit.
  if (field_->text() != text) {
    message_->hide();
    field_->setText(text);
  }
}

bool NumberField::showsMessage() const {
  return !message_->isHidden();
}

void NumberField::edited(const QString &typed) {
  const Format::Digits kept = Format::decimalDigits(typed);
  const QString digits = kept.digits.left(maxDigits);
  if (digits != typed) {
    // The caret stays after the digits that stood before it.
    QLineEdit *editor = field_->editor();
    const int caret = editor->cursorPosition();
    const qsizetype before = std::min(
        Format::decimalDigits(QStringView(typed).left(caret)).digits.size(), digits.size());
    field_->setText(digits);
    editor->setCursorPosition(int(before));
  }
  // Once something was dropped the reason stays in view while the user goes on typing.
  if (kept.dropped) {
    message_->show();
  } else if (digits.isEmpty()) {
    message_->hide();
  }
  emit textChanged(digits);
}

} // namespace vto
