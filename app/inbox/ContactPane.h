#pragma once

#include "api/Patchable.h"
#include "models/inbox/InboxThread.h"
#include "overlays/host/VtoMenuItem.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace vto {

class AppModel;
class Avatar;
class InboxStore;
class TextBlock;
class VtoMenuButton;

// The column beside the open conversation: who it is with, the status menu that sets or
// clears the thread's reply label, and the conversation's facts. It keeps no state of its own:
// a status change is the inbox store's request, and the pane shows the thread it is handed.
class ContactPane final : public QWidget {
  Q_OBJECT

public:
  ContactPane(InboxStore *store, InboxThread thread, AppModel *model, QWidget *parent = nullptr);

  const InboxThread &thread() const { return thread_; }
  void setThread(const InboxThread &thread);

  // The status menu's rows: the workspace's labels (else the built-in ones), a separator and
  // "No status".
  QList<VtoMenuItem> statusItems() const;
  // The text of the "Setter" row: the effective mode, else the stored one.
  static QString setterText(const InboxThread &thread);
  // "Title at Company", the company alone, or nothing (a title alone is not shown).
  static QString leadText(const InboxThread &thread);
  // A session whose role is at least member.
  bool mayAct() const;

  VtoMenuButton *statusButton() const { return status_; }
  // The fact rows shown, as label and value.
  QList<std::pair<QString, QString>> facts() const;
  QString nameText() const;
  QString leadLine() const;
  // The text of the status label: the label's words, or "No status yet".
  QString statusText() const;

private:
  void setupContact(QVBoxLayout *column);
  void setupStatus(QVBoxLayout *column);
  void refresh();
  void choose(const Patchable<QString> &label, const QString &toast);

  QPointer<InboxStore> store_;
  InboxThread thread_;
  QPointer<AppModel> model_;

  Avatar *avatar_ = nullptr;
  QVBoxLayout *contact_ = nullptr;
  TextBlock *name_ = nullptr;
  TextBlock *lead_ = nullptr;
  QLabel *address_ = nullptr;
  VtoMenuButton *status_ = nullptr;
  QWidget *statusLabel_ = nullptr;
  QVBoxLayout *facts_ = nullptr;
};

} // namespace vto
