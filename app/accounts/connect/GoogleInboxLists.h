#pragma once

#include "models/mailboxes/MailboxConnectionIn.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace vto {

class ModalScroll;
template <typename Item> class VirtualSections;

// One address of a Google Workspace directory in the pick list.
struct GoogleInboxRow {
  QString id;
  bool existing = false;
};

// One connect result in the results list.
struct GoogleResultRow {
  QString id;
  GoogleConnectResult result;
};

// The directory's addresses on a card, at most 320 pixels high, then scrolling: each row a
// checkbox labelled with the address and, for one already connected, an "Already connected"
// badge. Rows are painted; only the row under the pointer is a real checkbox. Whether a row
// is ticked is asked of `isPicked` as it paints, so a new pick repaints and copies nothing.
class GoogleInboxList final : public QWidget {
  Q_OBJECT

public:
  static constexpr double rowHeight = 36;

  explicit GoogleInboxList(std::function<bool(const QString &)> isPicked,
                           QWidget *parent = nullptr);

  // The addresses in answer order, those of `existing` marked.
  void setRows(QList<GoogleInboxRow> rows);
  const QList<GoogleInboxRow> &rows() const;
  // The picks changed: the rows repaint.
  void picksChanged();

  VirtualSections<GoogleInboxRow> *rowsView() const { return list_; }
  ModalScroll *scroll() const { return scroll_; }

signals:
  // The user ticked or unticked a new address.
  void toggled(const QString &address, bool on);

private:
  std::function<bool(const QString &)> isPicked_;
  VirtualSections<GoogleInboxRow> *list_;
  ModalScroll *scroll_;
};

// The results of a connect on the same card: each row the result's icon, the address over the
// service's message, and a badge with the result's label.
class GoogleResultList final : public QWidget {
  Q_OBJECT

public:
  static constexpr double rowHeight = 76;

  explicit GoogleResultList(QWidget *parent = nullptr);

  void setResults(const QList<GoogleConnectResult> &results);
  const QList<GoogleResultRow> &rows() const;

  VirtualSections<GoogleResultRow> *rowsView() const { return list_; }
  ModalScroll *scroll() const { return scroll_; }

private:
  VirtualSections<GoogleResultRow> *list_;
  ModalScroll *scroll_;
};

} // namespace vto
