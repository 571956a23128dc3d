#pragma once

#include "campaigns/sequence/editor/EmailFieldsModel.h"
#include "design/foundation/Tokens.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QPointer>

#include <optional>

class QSyntaxHighlighter;

namespace vto {

// How an e-mail field draws its text.
struct EmailFieldStyle {
  QFont font;
  // Every line takes exactly this height; the glyphs sit a quarter of the spare height above
  // the line's foot.
  double lineHeight = 20;
  ThemedColor color;
  // Room the text can scroll into below its last line, kept free of what floats over the
  // field's foot.
  double bottomInset = 0;

  friend bool operator==(const EmailFieldStyle &, const EmailFieldStyle &) = default;
};

// The plain-text subject or body of an e-mail: no frame, no margins, undo on. The subject is one
// line that scrolls sideways: Return moves to the body and pasted line breaks become spaces.
// Typing "{{" in the body opens the shared model's variable menu; while the menu lists entries,
// Up, Down, Return, Enter, Tab and Escape work the menu instead of the text. The style is
// applied again whenever the colour scheme changes.
class EmailField final : public QPlainTextEdit {
  Q_OBJECT

public:
  EmailField(EmailFieldsModel::Field field, EmailFieldsModel *model, EmailFieldStyle style,
             QWidget *parent = nullptr);
  ~EmailField() override;

  EmailFieldsModel::Field field() const { return field_; }
  EmailFieldsModel *model() const { return model_; }

  // The text as the draft keeps it, every line break a "\n".
  QString text() const;
  // Replaces the text when it differs; the undo history starts afresh and `textEdited` stays
  // silent.
  void setText(const QString &text);

  bool isEditable() const { return !isReadOnly(); }
  void setEditable(bool editable) { setReadOnly(!editable); }

  const EmailFieldStyle &style() const { return style_; }
  void setStyle(const EmailFieldStyle &style);
  // The scheme the style was last applied for.
  std::optional<ColorScheme> appliedScheme() const { return scheme_; }

  // Replaces the text from `from` to `to` with `text` as one undo step, leaving the caret after
  // it. In the subject, line breaks in `text` become single spaces.
  void replace(qsizetype from, qsizetype to, const QString &text);

signals:
  // The user (or a command through the model) changed the text.
  void textEdited(const QString &text);

protected:
  bool event(QEvent *event) override;
  void changeEvent(QEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void insertFromMimeData(const QMimeData *source) override;

private:
  bool takesKey(const QKeyEvent *event) const;
  void onTextChanged();
  void onCaretMoved();
  void updateMenu();
  void syncScheme();
  void applyStyle();

  EmailFieldsModel::Field field_;
  QPointer<EmailFieldsModel> model_;
  EmailFieldStyle style_;
  std::optional<ColorScheme> scheme_;
  QSyntaxHighlighter *ink_ = nullptr;
  // The text last given or reported, so a change is reported once.
  QString bound_;
  // The text at the last change, so a change of colours alone is not taken for an edit.
  QString shown_;
  bool settingText_ = false;
};

} // namespace vto
