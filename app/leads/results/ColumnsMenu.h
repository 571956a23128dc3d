#pragma once

#include <QPointer>
#include <QWidget>

namespace vto {

class LeadResults;
class LeadsStore;
class VtoMenuButton;
struct VtoMenuItem;

// The "Columns" button of a lead table: a menu of the database's columns to show or hide,
// which stays open while columns are switched, and "Reset to default".
class ColumnsMenu final : public QWidget {
  Q_OBJECT

public:
  ColumnsMenu(LeadsStore *store, LeadResults *results, QWidget *parent = nullptr);

  VtoMenuButton *button() const { return button_; }
  // The menu's rows for the result set's database, as it opens.
  static QList<VtoMenuItem> items(LeadsStore *store, LeadResults *results);

private:
  VtoMenuButton *button_ = nullptr;
};

} // namespace vto
