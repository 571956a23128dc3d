#pragma once

#include <QString>
#include <QWidget>

namespace vto {

class TextBlock;
class VtoTextField;

// A text field for a whole number of at most seven digits. Whatever is typed or pasted keeps
// only its decimal digits, of any script, written as 0 to 9; when that drops anything, "Whole
// numbers only" shows beside the field until it empties or the caller sets another text. The text
// belongs to the caller: `textChanged` reports the filtered text of each user edit.
class NumberField final : public QWidget {
  Q_OBJECT

public:
  static constexpr qsizetype maxDigits = 7;

  explicit NumberField(const QString &placeholder, const QString &text = {},
                       QWidget *parent = nullptr);

  QString text() const;
  // The model's text; reports nothing. A different text clears the message.
  void setText(const QString &text);
  VtoTextField *field() const { return field_; }
  // Shown while the last edit dropped characters.
  bool showsMessage() const;
  TextBlock *message() const { return message_; }

signals:
  void textChanged(const QString &text);

private:
  void edited(const QString &typed);

  VtoTextField *field_;
  TextBlock *message_;
};

} // namespace vto
