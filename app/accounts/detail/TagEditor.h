#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace vto {

class FlowRow;
class VtoTextField;

// The tags of one mailbox: a removable chip per tag and a field where new ones are typed.
// Return or a comma commits the draft, trimmed and lower-cased; Backspace in an empty field
// removes the last tag. The field empties on every commit; an empty draft, one over 40
// characters, one already in the list or one past 20 tags is dropped without a word. The
// list belongs to the caller: `tagsChanged` reports each change made here; `setTags` from the
// caller's model reports nothing.
class TagEditor final : public QWidget {
  Q_OBJECT

public:
  static constexpr qsizetype maxTags = 20;
  static constexpr qsizetype maxLength = 40;

  explicit TagEditor(const QStringList &tags = {}, QWidget *parent = nullptr);

  // The draft as a tag: spaces and tabs trimmed at both ends, lower-cased.
  static QString normalise(const QString &draft);
  // User-perceived characters, as a person counts them.
  static qsizetype graphemes(const QString &text);

  const QStringList &tags() const { return tags_; }
  void setTags(const QStringList &tags);
  QString draft() const;
  // Adds the draft as a tag when it may, and empties the field.
  void commit();

  VtoTextField *field() const { return field_; }
  // The remove buttons of the chips, in list order.
  QList<QWidget *> removeButtons() const;

signals:
  void tagsChanged(const QStringList &tags);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void edited(const QString &typed);
  void removeTag(const QString &tag);
  void changeTags(QStringList tags);
  void rebuildChips();

  QStringList tags_;
  QWidget *chips_;
  FlowRow *flow_;
  VtoTextField *field_;
};

} // namespace vto
