#pragma once

#include "SettingsFixture.h"

#include "settings/workspace/MembersTab.h"

#include "core/Appearance.h"

#include "design/controls/LoadingRing.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/menus/OverlayHooks.h"
#include "shell/MainWindow.h"
#include "tables/table/TableListView.h"
#include "tables/table/VtoTable.h"

#include "support/LookChecks.h"

#include <QDir>
#include <QJsonDocument>
#include <QLineEdit>

namespace vto::test {

// The Members tab alone in the window's frame, over the session's settings store, with the
// overlay hooks in place so that selects and the role cells open their menus.
class MembersTabFixture : public SettingsFixture {
protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    ThemeEnvironment::shared().setReduceMotion(true);
    FrameClock::shared().setTimeSource([this] { return frameNow; });
    installOverlayHooks();
  }
  void TearDown() override {
    window.reset();
    SettingsFixture::TearDown();
    removeOverlayHooks();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
    FrameClock::shared().setTimeSource(nullptr);
  }

  // The members: an owner, an admin, a member, a viewer and the signed-in user ("u1").
  static QJsonArray everyone(const QString &myRole) {
    return {memberJson("u1", myRole, "Ada"), memberJson("uo", "owner", "Olga"),
            memberJson("ua", "admin", "Alan"), memberJson("um", "member", "Mae"),
            memberJson("uv", "viewer", "Vic")};
  }

  void load(const QJsonArray &members, const QJsonArray &invites, SettingsStore *store = nullptr) {
    server.on("GET", settingsBase).json(200, workspaceDetailJson());
    server.on("GET", membersPath).json(200, memberPageJson(members));
    server.on("GET", invitesPath).json(200, QJsonObject{{"items", invites}});
    finish((store != nullptr ? store : &settings())->load());
  }

  // Shows `content` alone in the window's frame, in place of what it showed.
  void host(QWidget *content, QSize size = QSize(1000, 900)) {
    if (!window) {
      window = std::make_unique<MainWindow>(model.get());
      window->setMinimumSize(QSize(100, 100));
      window->resize(size);
    }
    window->overlayHost()->setContent(content);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  MembersTab &open(SettingsStore *store = nullptr) {
    tab = new MembersTab(store != nullptr ? store : &settings(), model.get());
    host(tab);
    settle();
    return *tab;
  }

  // Types `text` into `field` in place of what it held, as a user does.
  static void type(VtoTextField *field, const QString &text) {
    field->editor()->clear();
    QTest::keyClicks(field->editor(), text);
  }

  // The JSON body of the last request of `method` to `path`; empty when there was none.
  QJsonObject lastBody(const QByteArray &method, const QByteArray &path) const {
    const RecordedRequest *request = last(method, path);
    return request != nullptr ? QJsonDocument::fromJson(request->body).object() : QJsonObject();
  }

  // Saves the window as "<prefix>-<state>-<scheme>.png" beside the test executable.
  void savePicture(const QString &prefix, const QString &state, ColorScheme scheme) {
    settle();
    const QString name = QStringLiteral("%1-%2-%3.png")
                             .arg(prefix, state, scheme == ColorScheme::dark ? "dark" : "light");
    EXPECT_TRUE(
        window->grab().toImage().save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }

  // What every picture of the window passes: nothing squeezed, cut or stray, and the cards on
  // their fill or, while a modal is open, the modal whole over the dimmed window.
  void expectShownRight() {
    settle();
    if (model->overlays()->modal()) {
      EXPECT_TRUE(modalOver(window->overlayHost()));
      EXPECT_TRUE(laidOut(window.get()));
    } else {
      EXPECT_TRUE(shownRight(window.get()));
    }
  }

  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      frameNow += 1;
      FrameClock::shared().tick();
    }
    QCoreApplication::processEvents();
  }

  VtoTable<Member> &members() const { return *tab->membersTable(); }
  VtoTable<Invite> &invites() const { return *tab->invitesTable(); }

  // Moves the pointer onto the row with `key` of `table` and answers its action, if any.
  template <typename Row> QWidget *hover(VtoTable<Row> &table, const QString &key) {
    table.sync();
    settle();
    for (qsizetype i = 0; i < table.shownRowCount(); ++i) {
      if (rowKey(table.rowAt(i)) != key) {
        continue;
      }
      const QRect row = table.listView() != nullptr ? table.listView()->rowRect(int(i)) : QRect();
      EXPECT_FALSE(row.isEmpty()) << "the rows draw through the scrolling list";
      QMouseEvent move(QEvent::MouseMove, QPointF(row.center()),
                       table.rowsViewport()->mapToGlobal(QPointF(row.center())), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(table.rowsViewport(), &move);
      break;
    }
    settle();
    return table.actionsWidget();
  }
  static QString rowKey(const Member &member) { return member.userId; }
  static QString rowKey(const Invite &invite) { return invite.id; }
  // Rows keyed by their id.
  template <typename Row> static QString rowKey(const Row &row) { return row.id; }

  template <typename Row> VtoIconButton *actionButton(VtoTable<Row> &table, const QString &key) {
    QWidget *actions = hover(table, key);
    if (actions == nullptr) {
      return nullptr;
    }
    auto *button = actions->findChild<VtoIconButton *>();
    return button != nullptr && button->isVisibleTo(actions) ? button : nullptr;
  }

  // Clicks the piece `column` of the member row `key`.
  bool clickPiece(const QString &key, const QString &column) {
    members().sync();
    const auto rect = members().pieceRect(key, column);
    if (!rect) {
      return false;
    }
    QTest::mouseClick(members().rowsViewport(), Qt::LeftButton, {}, rect->center().toPoint());
    settle();
    return true;
  }

  // The labels of the open menu's rows, the checked one marked with a "*".
  QStringList menuLabels() const {
    QStringList out;
    if (const auto &menu = model->overlays()->menu()) {
      for (const VtoMenuItem &item : menu->items) {
        out << item.label + (item.checked ? QStringLiteral("*") : QString());
      }
    }
    return out;
  }

  void pick(const QString &label) {
    const auto &menu = model->overlays()->menu();
    ASSERT_TRUE(menu);
    for (const VtoMenuItem &item : menu->items) {
      if (item.label == label) {
        const auto action = item.action;
        model->overlays()->closeMenu();
        action();
        settle();
        return;
      }
    }
    FAIL() << "no menu row " << qPrintable(label);
  }

  static QStringList texts(const QWidget *widget) {
    QStringList out;
    for (const TextBlock *block : widget->findChildren<TextBlock *>()) {
      if (block->isVisibleTo(widget)) {
        out << block->text();
      }
    }
    return out;
  }

  void save(const QString &state, ColorScheme scheme) {
    settle();
    const QString name = QStringLiteral("members-%1-%2.png")
                             .arg(state, scheme == ColorScheme::dark ? "dark" : "light");
    EXPECT_TRUE(
        window->grab().toImage().save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }

  double frameNow = 0;
  std::unique_ptr<MainWindow> window;
  MembersTab *tab = nullptr;
};

} // namespace vto::test
