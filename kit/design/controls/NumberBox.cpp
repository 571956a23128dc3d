#include "design/controls/NumberBox.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace vto {

namespace {

constexpr double numberBoxDimmed = 0.6;

} // namespace

NumberBox::NumberBox(const QString &text, std::optional<QString> prefix,
                     std::optional<QString> suffix, qint64 max, QWidget *parent)
    : QWidget(parent), max_(max) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s1));
  row_ = new QWidget(this);
  auto *row = new QHBoxLayout(row_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(Tokens::Space::s2));
  const VtoTextStyle unit = vtoText(Tokens::Typography::small, Palette::textMuted);
  if (prefix) {
    row->addWidget(new TextBlock(*prefix, unit, false, Qt::AlignLeft | Qt::AlignVCenter, row_));
  }
  field_ = new VtoTextField(QStringLiteral("0"), text, std::nullopt, 36, false, false, row_);
  row->addWidget(field_, 1);
  if (suffix) {
    row->addWidget(new TextBlock(*suffix, unit, false, Qt::AlignLeft | Qt::AlignVCenter, row_));
  }
  column->addWidget(row_);
  message_ = new TextBlock(QStringLiteral("Whole numbers only"),
                           vtoText(Tokens::Typography::caption, Palette::danger), false,
                           Qt::AlignLeft | Qt::AlignVCenter, this);
  message_->hide();
  column->addWidget(message_);
  connect(field_, &VtoTextField::textChanged, this, &NumberBox::edited);
}

QString NumberBox::clean(QStringView typed, qint64 max) {
  const QString digits = Format::decimalDigits(typed).digits.left(maxDigits);
  if (digits.isEmpty()) {
    return {};
  }
  // Five decimal digits always read; the smaller of that and the maximum is what stands.
  return QString::number(std::min(digits.toLongLong(), max));
}

QString NumberBox::text() const {
  return field_->text();
}

void NumberBox::setText(const QString &text) {
  message_->hide();
  if (field_->text() != text) {
    field_->setText(text);
  }
}

bool NumberBox::showsMessage() const {
  return !message_->isHidden();
}

void NumberBox::changeEvent(QEvent *event) {
  if (event->type() == QEvent::EnabledChange) {
    if (isEnabled()) {
      row_->setGraphicsEffect(nullptr);
    } else {
      auto *dim = new QGraphicsOpacityEffect(row_);
      dim->setOpacity(numberBoxDimmed);
      row_->setGraphicsEffect(dim);
    }
  }
  QWidget::changeEvent(event);
}

void NumberBox::edited(const QString &typed) {
  const QString cleaned = clean(typed, max_);
  if (cleaned != typed) {
    QLineEdit *editor = field_->editor();
    const int caret = editor->cursorPosition();
    const qsizetype before = std::min(
        Format::decimalDigits(QStringView(typed).left(caret)).digits.size(), cleaned.size());
    field_->setText(cleaned);
    editor->setCursorPosition(int(before));
  }
  message_->setVisible(Format::decimalDigits(typed).dropped);
  emit textChanged(cleaned);
}

} // namespace vto
