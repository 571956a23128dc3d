#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace vto {

class TextBlock;
class VtoTextField;

// The field for a small whole number: an optional text before it, a 36-high text field with
// the placeholder "0" and an optional unit after it. What is typed or pasted keeps its decimal
// digits (any script, written as 0 to 9), at most the first five, and never stands above `max`;
// when an edit drops anything else, "Whole numbers only" shows under the row until the next
// edit. The text belongs to the caller: `textChanged` reports each user edit's result.
class NumberBox final : public QWidget {
  Q_OBJECT

public:
  static constexpr qsizetype maxDigits = 5;

  NumberBox(const QString &text, std::optional<QString> prefix, std::optional<QString> suffix,
            qint64 max, QWidget *parent = nullptr);

  // The text an edit becomes: empty, or the decimal form of a number from 0 to `max`.
  static QString clean(QStringView typed, qint64 max);

  QString text() const;
  // The model's text; reports nothing and clears the message.
  void setText(const QString &text);
  qint64 max() const { return max_; }
  // Disabled (setEnabled), it takes no input and draws the whole row at 0.6 opacity.
  bool showsMessage() const;
  VtoTextField *field() const { return field_; }
  TextBlock *message() const { return message_; }

signals:
  void textChanged(const QString &text);

protected:
  void changeEvent(QEvent *event) override;

private:
  void edited(const QString &typed);

  qint64 max_;
  QWidget *row_;
  VtoTextField *field_;
  TextBlock *message_;
};

} // namespace vto
