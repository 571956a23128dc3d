#pragma once

#include <QString>
#include <QWidget>

namespace vto {

class VtoTextField;

// A text field for a short whole number. Whatever is typed or pasted keeps only its numeric
// characters, as they are (digits of any script, fractions and the like included), the first
// seven; the caller reads the number from the text. The text belongs to the caller:
// `textChanged` reports the filtered text of each user edit.
class NumberField final : public QWidget {
  Q_OBJECT

public:
  static constexpr qsizetype maxDigits = 7;

  explicit NumberField(const QString &placeholder, const QString &text = {},
                       QWidget *parent = nullptr);

  QString text() const;
  // The model's text; reports nothing.
  void setText(const QString &text);
  VtoTextField *field() const { return field_; }

signals:
  void textChanged(const QString &text);

private:
  void edited(const QString &typed);

  VtoTextField *field_;
};

} // namespace vto
