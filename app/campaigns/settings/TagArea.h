#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

namespace vto {

class FlowRow;
class TagChip;
class TextBlock;
class VtoTextField;

namespace settingstab {

// The chips of one of the form's tag sets on a wrapping row, the empty-list text when there is
// no choice, and, for the labels, the field that adds a new one.
class TagArea final : public QWidget {
  Q_OBJECT

public:
  TagArea(bool adding, QWidget *parent = nullptr);

  // Chips are made again only when the choices change; otherwise they only turn on or off.
  void show(const QList<QString> &choices, const QSet<QString> &on);
  void setNewTag(const QString &text);

  QList<TagChip *> chips() const { return chips_; }
  VtoTextField *newTagField() const { return newTag_; }
  TextBlock *emptyText() const { return empty_; }

signals:
  void toggled(const QString &tag);
  void newTagEdited(const QString &text);
  void newTagSubmitted();

private:
  QList<QString> choices_;
  QList<TagChip *> chips_;
  QWidget *flow_;
  FlowRow *flowLayout_;
  TextBlock *empty_;
  VtoTextField *newTag_ = nullptr;
};

} // namespace settingstab

} // namespace vto
