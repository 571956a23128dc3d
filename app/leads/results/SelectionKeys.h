#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;

namespace vto {

class AppModel;
class LeadResults;

// The selection keys of a lead result set while its view shows: Ctrl+A ticks every loaded
// row, Escape clears the selection. An application event filter, installed when the view
// shows and removed when it hides, so a view shown again listens once. It stands aside while a
// modal, a menu or the palette is open, or while text is edited, and hears only the first stop
// of a key press in the view's window.
class SelectionKeys final : public QObject {
  Q_OBJECT

public:
  SelectionKeys(QWidget *view, LeadResults *results, AppModel *model);
  ~SelectionKeys() override;

  bool installed() const { return installed_; }

  // What the keys do with one key press; true when it was taken.
  static bool handle(const QKeyEvent &key, LeadResults *results, AppModel *model);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void install();
  void remove();

  QWidget *view_;
  QPointer<LeadResults> results_;
  QPointer<AppModel> model_;
  bool installed_ = false;
};

} // namespace vto
