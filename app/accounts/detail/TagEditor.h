#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace vto {

class FlowRow;
class TextBlock;
class VtoTextField;

// The tags of one mailbox: a removable chip per tag and a field where new ones are typed.
// Return or a comma commits the draft, trimmed and lower-cased; Backspace in an empty field
// removes the last tag. A draft too long or already there stays in the field with one line
// under it saying why, until the next edit. The list belongs to the caller: `tagsChanged`
// reports each change made here; `setTags` from the caller's model reports nothing.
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
  // Adds the draft as a tag when it may; the reason when it may not.
  void commit();

  VtoTextField *field() const { return field_; }
  // The reason under the field, shown after a refused draft.
  TextBlock *message() const { return message_; }
  bool showsMessage() const;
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
  void refuse(const QString &reason);

  QStringList tags_;
  QWidget *chips_;
  FlowRow *flow_;
  VtoTextField *field_;
  TextBlock *message_;
};

} // namespace vto
