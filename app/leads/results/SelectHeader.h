#pragma once

#include <QPointer>
#include <QWidget>

namespace vto {

class AppModel;
class LeadResults;
class VtoMenuButton;
struct VtoMenuItem;

// The header cell of a lead table's tick column: a box for the loaded rows (filled, with a
// minus while only part of the selection is loaded or ticked) and, beside it, the menu that
// selects the first N leads of the search or a number typed in "Select leads". The box and its
// state follow the result set's selection and rows as they change.
class SelectHeader final : public QWidget {
  Q_OBJECT

public:
  static constexpr int boxFrameWidth = 26;
  static constexpr int menuWidth = 18;
  static constexpr int frameHeight = 28;

  SelectHeader(LeadResults *results, AppModel *model, QWidget *parent = nullptr);

  // The box is filled; with `partial` a minus shows in place of the check.
  bool isOn() const { return on_; }
  bool isPartial() const { return partial_; }
  VtoMenuButton *menuButton() const { return menu_; }

  // The box's click: clears a full or first-N selection, else ticks every loaded row.
  void toggle();
  // The menu's rows, as it opens.
  QList<VtoMenuItem> items();

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  void follow();

  QPointer<LeadResults> results_;
  QPointer<AppModel> model_;
  VtoMenuButton *menu_;
  bool on_ = false;
  bool partial_ = false;
};

// Presents "Select leads": a whole number from 1 to 100,000 typed, then the first that many
// leads of the search are selected.
void presentSelectCustomModal(LeadResults *results, AppModel *model);

} // namespace vto
