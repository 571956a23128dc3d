#pragma once

#include "models/inboxsetup/SetupProject.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

namespace vto {

class InboxSetupStore;
class VtoButton;

// One archived project in the archive: its name, its size with when it was deleted and the
// days left of its 30, its kind, and "Restore". Each press sends its own restoration.
class ArchivedProjectRow final : public QWidget {
  Q_OBJECT

public:
  ArchivedProjectRow(InboxSetupStore *store, SetupProject project, const QDateTime &now,
                     QWidget *parent = nullptr);

  // "3 domains · 9 inboxes · deleted 2 days ago · gone for good in 28 days"; without a
  // readable deletion time only the sizes. The days left are 30 less the whole days since the
  // deletion, never below 0.
  static QString detail(const SetupProject &project, const QDateTime &now);

  const SetupProject &project() const { return project_; }
  VtoButton *restoreButton() const { return restore_; }
  void restore();

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  QPointer<InboxSetupStore> store_;
  SetupProject project_;
  VtoButton *restore_;
  bool hovered_ = false;
};

} // namespace vto
