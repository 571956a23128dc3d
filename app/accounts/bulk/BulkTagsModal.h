#pragma once

#include "design/controls/VtoButton.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace vto {

class AppModel;
class FlowRow;
class TagEditor;

// The content of a bulk modal that collects tags: the text, the tag editor, up to 30 offered
// tags as chips, Cancel and the confirm button. Return belongs to the editor, where it adds the
// typed tag; only the confirm button submits. A chip adds its tag as offered, unchanged. Only
// the confirm button closes the modal with a call to `done`, once, after it has closed.
class BulkTagsModal final : public QWidget {
  Q_OBJECT

public:
  static constexpr qsizetype shownSuggestions = 30;

  BulkTagsModal(const QString &text, QList<QString> offered, const QString &confirm,
                ButtonVariant tone, bool needsOne, std::function<void(QStringList)> done,
                AppModel *model, QWidget *parent = nullptr);

  // Presents the modal titled `title`, 420 wide, with no Return key of its own.
  static BulkTagsModal *open(const QString &title, const QString &text, QList<QString> offered,
                             const QString &confirm, ButtonVariant tone, bool needsOne,
                             std::function<void(QStringList)> done, AppModel *model);

  const QStringList &tags() const { return tags_; }
  TagEditor *editor() const { return editor_; }
  // The offered tags shown as chips, in order.
  QStringList suggestions() const;
  // The chip of `tag`, when it shows.
  QAbstractButton *suggestion(const QString &tag) const;
  VtoButton *confirmButton() const { return confirm_; }
  VtoButton *cancelButton() const { return cancel_; }

  void submit();

private:
  void setTags(QStringList tags);
  void rebuildSuggestions();
  bool close();

  QList<QString> offered_;
  bool needsOne_;
  std::function<void(QStringList)> done_;
  QPointer<AppModel> model_;
  QStringList tags_;
  TagEditor *editor_;
  QWidget *chips_;
  FlowRow *flow_;
  QList<QAbstractButton *> shown_;
  VtoButton *cancel_;
  VtoButton *confirm_;
};

} // namespace vto
