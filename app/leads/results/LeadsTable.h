#pragma once

#include "api/Clock.h"
#include "api/TaskHandle.h"
#include "tables/table/VtoColumn.h"
#include "tables/table/VtoTable.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace vto {

class CompanyLogoAsks;
class LeadResults;
class TileList;
class LeadsStore;
class VtoButton;
struct Lead;

// The table of one lead result set (the Search tab's or a list's): the database's chosen
// columns, painted cells with their ticks, links and lock marks, company logos asked for the
// rows on screen, pages at the end of the rows and a retry button after a failed page. The
// pointer resting on a row fetches the lead's full record. It keeps no state of its own but
// what it shows; everything comes from the result set and the store.
class LeadsTable final : public QWidget {
  Q_OBJECT

public:
  static constexpr double rowHeight = 36;

  // The table takes `empty` in as the view shown without rows.
  LeadsTable(LeadsStore *store, LeadResults *results, QWidget *empty, QWidget *parent = nullptr,
             Clock &clock = Clock::system());
  ~LeadsTable() override;

  // The link piece under the pointer: the row's key and the column (none: both empty).
  struct LinkHover {
    QString key;
    QString column;
  };
  // Every column of a database key, in its table order. A click on a lead's "Unlock" chip is
  // the table's, as `addToListAsked`. The link cells read `hover` when they are built.
  static QList<VtoColumn<Lead>> columns(const QString &database, LeadsStore *store,
                                        LeadResults *results,
                                        std::shared_ptr<const LinkHover> hover = {});
  // The columns shown: "select", "name" and the store's choice for the database.
  static QList<VtoColumn<Lead>> visibleColumns(const QString &database, LeadsStore *store,
                                               LeadResults *results,
                                               std::shared_ptr<const LinkHover> hover = {});
  // The ids of a database key's columns, in table order.
  static QStringList columnIds(const QString &database);
  // The header of a column under a database key.
  static QString header(const QString &column, const QString &database);
  // Contacts are locked for the whole search: the Search tab's own set, in the "new" pool,
  // while the workspace's unlock usage is locked.
  static bool searchWideLock(const LeadsStore *store, const LeadResults *results);
  // A member of the store's workspace may act on leads.
  static bool canEdit(const LeadsStore *store);

  VtoTable<Lead> *table() const { return table_; }
  // The "Couldn't load more. Retry" button; shown only after a failed page.
  VtoButton *retryButton() const { return retry_; }
  // The logo asks of the rows on screen.
  CompanyLogoAsks &logoAsks() const { return *logos_; }

signals:
  // A row was clicked: its lead card.
  void leadCardAsked(const vto::Lead &lead);
  // The row action "Add to list" or the "Unlock" chip: the list picker for one lead.
  void addToListAsked(const QString &leadId);

protected:
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void setupTable(QWidget *empty);
  void setupRetry();
  void connectStore();
  void render();
  void renderColumns();
  void renderRows();
  void renderPaging();
  QRect retryRect() const;
  void placeRetry();
  void watchScrolling();
  // The hosts of the rows on screen whose tiles have no picture yet.
  QSet<QString> hostsOnScreen() const;
  // The cells of the rows shown are made again (a logo landed, the selection moved).
  void repaintCells();
  void pieceClicked(const Lead &lead, const PieceHit &hit, Qt::KeyboardModifiers modifiers);
  // The pointer came onto a link piece or left one: its label lights up or goes back.
  void followLinkHover();

  QPointer<LeadsStore> store_;
  QPointer<LeadResults> results_;
  Clock &clock_;
  VtoTable<Lead> *table_ = nullptr;
  VtoButton *retry_ = nullptr;
  std::unique_ptr<CompanyLogoAsks> logos_;
  std::shared_ptr<LinkHover> linkHover_ = std::make_shared<LinkHover>();
  QPointer<QObject> watched_;
  // What the table shows now, to tell a page appended from a new set of rows.
  QStringList shownColumns_;
  qsizetype shownRows_ = -1;
  QString shownFirst_;
  QString shownLast_;
  bool actionsShown_ = false;
  bool actionsSet_ = false;
};

} // namespace vto
