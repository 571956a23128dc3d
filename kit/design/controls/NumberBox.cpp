/*
 * A text field that reduces what is typed to a whole number no greater than a maximum, with
 * optional unit labels on either side. Each change reported by the field goes through edited(),
 * which cleans the text, hands the result to the editor and emits it as this widget's own
 * textChanged.
 */
#include "design/controls/NumberBox.h"

#include "api/Format.h"
#include "design/controls/NumericText.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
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
  // Labels and field sit in a widget of their own, so one opacity effect can dim them together.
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
  connect(field_, &VtoTextField::textChanged, this, &NumberBox::edited);
}

// Empty input stays empty instead of becoming 0, so the field can be cleared. With a max of 500,
// "750" gives "500"; digits that wholeNumber cannot turn into a value give "0".
QString NumberBox::clean(QStringView typed, qint64 max, qsizetype most) {
  const QString kept = Format::digitsOnly(typed, most);
  if (kept.isEmpty()) {
    return {};
  }
  return QString::number(std::min(Format::wholeNumber(kept).value_or(0), max));
}

QString NumberBox::text() const {
  return field_->text();
}

void NumberBox::setText(const QString &text) {
  field_->setText(text);
}

void NumberBox::changeEvent(QEvent *event) {
  if (event->type() == QEvent::EnabledChange) {
    if (isEnabled()) {
      // Setting a null effect also deletes the one installed before, as the row owns its effect.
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
  showKeptNumbers(field_->editor(), cleaned);
  // Listeners receive the cleaned text, not the raw typing.
  emit textChanged(cleaned);
}

} // namespace vto
