/*
 * Draws a button face and hangs a menu on it whose items switch table columns on and off in the
 * store. A callback builds the items from the store's shown columns and the current search's
 * database, so no copy of that state is kept here. Each action goes back to the store through a
 * weak pointer, and the face learns only whether the menu is open.
 */
#include "leads/results/ColumnsMenu.h"

#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"
#include "leads/results/LeadsTable.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/menus/VtoMenuButton.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double columnsMenuWidth = 220;
constexpr double columnsMenuIcon = 16;
constexpr double columnsMenuGap = 6;
constexpr double columnsMenuPadX = 8;
constexpr double columnsMenuHeight = 32;
constexpr double columnsMenuRadius = 8;

const QFont &columnsMenuFont() {
  // Built at the first call and shared by sizeHint and paintEvent, so the measured width fits the
  // drawn word.
  static const QFont font = [] {
    QFont f = VtoType::small();
    f.setWeight(QFont::Medium);
    return f;
  }();
  return font;
}

// The button's face: the columns icon and "Columns", lit while the menu is open.
class ColumnsMenuFace final : public QWidget {
public:
  bool open = false;

  QSize sizeHint() const override {
    const QFontMetricsF metrics(columnsMenuFont());
    // The fixed parts come to 2 * 8 + 16 + 6 = 38, plus the word's width, rounded up so that its
    // end is not cut off.
    return {int(std::ceil(2 * columnsMenuPadX + columnsMenuIcon + columnsMenuGap +
                          metrics.horizontalAdvance(QStringLiteral("Columns")))),
            int(columnsMenuHeight)};
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = schemeFor(this);
    const QRectF bounds = rect();
    if (open) {
      ControlPaint::fill(painter, bounds, columnsMenuRadius, Palette::surfaceAlt.resolved(scheme));
    }
    const QColor color = (open ? Palette::textPrimary : Palette::textSecondary).resolved(scheme);
    const QRectF icon(columnsMenuPadX, (bounds.height() - columnsMenuIcon) / 2, columnsMenuIcon,
                      columnsMenuIcon);
    Icon(QString(Icons::columns), columnsMenuIcon, 2).paint(painter, icon, color);
    painter.setFont(columnsMenuFont());
    painter.setPen(color);
    // The text starts at 8 + 16 + 6 = 30, right after the icon and the gap.
    painter.drawText(bounds.adjusted(icon.right() + columnsMenuGap, 0, -columnsMenuPadX, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QStringLiteral("Columns"));
  }
};

} // namespace

ColumnsMenu::ColumnsMenu(LeadsStore *store, LeadResults *results, QWidget *parent)
    : QWidget(parent) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *face = new ColumnsMenuFace;
  // The menu's callback may run after either object is gone; items then gets a null and returns an
  // empty list.
  QPointer<LeadsStore> weakStore(store);
  QPointer<LeadResults> weakResults(results);
  button_ = new VtoMenuButton(
      MenuPlacement::bottomTrailing, columnsMenuWidth, std::nullopt,
      [weakStore, weakResults] { return items(weakStore, weakResults); }, face);
  button_->setAccessibleName(QStringLiteral("Columns"));
  button_->setObjectName(QStringLiteral("leads-columns"));
  // The face is the connection's context, so the lambda cannot run once the face is deleted.
  connect(button_, &VtoMenuButton::openChanged, face, [face](bool open) {
    face->open = open;
    face->update();
  });
  layout->addWidget(button_);
}

QList<VtoMenuItem> ColumnsMenu::items(LeadsStore *store, LeadResults *results) {
  QList<VtoMenuItem> list;
  if (store == nullptr || results == nullptr) {
    return list;
  }
  // Copied into each action, so a choice applies to the database the menu was built for even if
  // the search has moved to another since.
  const QString database = results->search().database();
  const QSet<QString> shown = store->shownColumns(database);
  QPointer<LeadsStore> weak(store);
  list << VtoMenuItem::caption(QStringLiteral("Show columns"));
  for (const QString &id : LeadsTable::columnIds(database)) {
    // These two are left out, so the menu gives no way to hide them.
    if (id == QLatin1String("select") || id == QLatin1String("name")) {
      continue;
    }
    list << VtoMenuItem(id, LeadsTable::header(id, database), std::nullopt, false,
                        shown.contains(id), std::nullopt, false, true, std::nullopt,
                        [weak, id, database] {
                          if (weak) {
                            weak->toggleColumn(id, database);
                          }
                        });
  }
  list << VtoMenuItem::separator();
  // The two sets compare by their members, so the order in which columns were switched makes no
  // difference to whether they match the default.
  list << VtoMenuItem(QStringLiteral("reset"), QStringLiteral("Reset to default"),
                      QString(Icons::refresh), false, false, std::nullopt,
                      shown == LeadsStore::defaultColumns(database), false, std::nullopt,
                      [weak, database] {
                        if (weak) {
                          weak->resetColumns(database);
                        }
                      });
  return list;
}

} // namespace vto
