#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace vto {

class VtoTextField;

// The field for a small whole number: an optional text before it, a 36-high text field with
// the placeholder "0" and an optional unit after it. What is typed or pasted becomes empty or
// the decimal form of a number from 0 to `max` (see `clean`), without a word about what was
// dropped. The text belongs to the caller: `textChanged` reports each user edit's result.
class NumberBox final : public QWidget {
  Q_OBJECT

public:
  static constexpr qsizetype maxDigits = 5;

  NumberBox(const QString &text, std::optional<QString> prefix, std::optional<QString> suffix,
            qint64 max, QWidget *parent = nullptr);

  // The text an edit becomes: empty when it holds no numeric character; otherwise its first
  // `most` numeric characters read as a decimal number (0 when they are not all the ASCII
  // digits, as "½" or "٣" are), at most `max`, in plain decimal digits.
  static QString clean(QStringView typed, qint64 max, qsizetype most = maxDigits);

  QString text() const;
  // The model's text; reports nothing.
  void setText(const QString &text);
  qint64 max() const { return max_; }
  // Disabled (setEnabled), it takes no input and draws the whole row at 0.6 opacity.
  VtoTextField *field() const { return field_; }

signals:
  void textChanged(const QString &text);

protected:
  void changeEvent(QEvent *event) override;

private:
  void edited(const QString &typed);

  qint64 max_;
  QWidget *row_;
  VtoTextField *field_;
};

} // namespace vto
