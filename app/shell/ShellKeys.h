#pragma once

#include "api/TaskHandle.h"
#include "core/Page.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

class QKeyEvent;
class QWidget;

namespace vto {

class AppModel;

// The main shell's single-key commands: "g" followed within 1.2 s by a page letter opens that
// page, and "[" folds or unfolds the sidebar. Keys with a modifier, and every key while the
// command palette or a modal is open or while text is being edited, pass untouched.
//
// It watches the keys that reach any widget of its window while that window is active.
class ShellKeys final : public QObject {
  Q_OBJECT

public:
  static constexpr std::chrono::milliseconds goWindow{1200};

  ShellKeys(AppModel *model, QWidget *window, QObject *parent = nullptr);
  ~ShellKeys() override;

  // The page a letter opens after "g": d t l r v c i a s e.
  static std::optional<Page> pageForLetter(const QString &letter);
  static QString letter(Page page);

  // One key press: true when it was a command (and goes no further).
  bool handleKey(const QKeyEvent &event);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QPointer<AppModel> model_;
  QPointer<QWidget> window_;
  // The clears of the pending "g", one per "g" still waiting out its 1.2 s.
  std::vector<TaskHandle> clears_;
};

} // namespace vto
