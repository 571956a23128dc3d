/*
 * Adds to the shell fixture what tests of the sidebar and its overlays share: hooks around each
 * test, builders for per-workspace paths and JSON replies, and lookups into the window. A test
 * scripts the server with a path and a body from here, acts on the window, then reads the result
 * through sidebar() or menuPanel(). Both search the live window on every call, so nothing is
 * cached between steps.
 */
#pragma once

#include "app/shell/ShellFixture.h"

#include "core/WorkspaceSession.h"
#include "shell/sidebar/AccountMenu.h"
#include "shell/sidebar/NavItem.h"
#include "shell/sidebar/Sidebar.h"
#include "shell/sidebar/WorkspaceSwitcher.h"

#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"
#include "overlays/menus/MenuLayer.h"
#include "overlays/menus/MenuPanel.h"
#include "overlays/menus/OverlayHooks.h"
#include "overlays/menus/VtoMenuButton.h"

#include <QJsonArray>

namespace vto::test {

// The signed-in window with its sidebar, against the test server: each workspace's feature
// switches and credits are scripted per slug.
class SidebarFixture : public ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    installOverlayHooks();
  }
  void TearDown() override {
    // The base tears down first, so the hooks stay installed until it is done.
    ShellFixture::TearDown();
    removeOverlayHooks();
  }

  static QByteArray path(const QString &slug, const char *rest) {
    // The slug is inserted without escaping, and rest must bring its own leading slash: "north"
    // with "/credits" gives "/api/v1/w/north/credits".
    return QByteArray("/api/v1/w/") + slug.toUtf8() + rest;
  }
  static QByteArray featuresPath(const QString &slug) { return path(slug, "/settings/features"); }
  static QByteArray creditsPath(const QString &slug) { return path(slug, "/credits"); }

  // Switches for `off` keys off, the rest of the page keys on.
  static QJsonObject switches(const QStringList &off) {
    QJsonArray items;
    // With off holding just "inbox", that item is disabled and the other four are enabled. A name
    // outside this list has no effect.
    for (const char *key : {"leads", "warmup", "campaigns", "inbox", "accounts"}) {
      const QString name = QString::fromLatin1(key);
      items.append(QJsonObject{{"key", name}, {"enabled", !off.contains(name)}});
    }
    return {{"items", items}};
  }
  static QJsonObject credits(qint64 balance) {
    return {{"plan", "credits"},
            {"comped", false},
            {"balance", balance},
            {"checkoutOn", false},
            {"history", QJsonArray()}};
  }

  Sidebar *sidebar() const { return root()->mainShell()->sidebar(); }

  // The overlay host's menu panel now, if a menu is open.
  MenuPanel *menuPanel() const {
    // Each step may find nothing, and the result is then null.
    auto *host = window->findChild<OverlayHost *>();
    auto *layer =
        host ? qobject_cast<MenuLayer *>(host->layer(OverlayHost::Layer::menus)) : nullptr;
    return layer ? layer->panel() : nullptr;
  }

  // The pointer leads into the caller's list, so that list must outlive it. The first match wins,
  // and an unknown id gives null.
  static const VtoMenuItem *entry(const QList<VtoMenuItem> &items, const QString &id) {
    for (const VtoMenuItem &item : items) {
      if (item.id == id) {
        return &item;
      }
    }
    return nullptr;
  }

  static QStringList labels(const QList<VtoMenuItem> &items) {
    QStringList out;
    for (const VtoMenuItem &item : items) {
      // Separators become "---", so one list comparison checks order and grouping together.
      out << (item.kind == VtoMenuItem::Kind::separator ? QStringLiteral("---") : item.label);
    }
    return out;
  }
};

} // namespace vto::test
