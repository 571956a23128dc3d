#pragma once

#include "core/Page.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vto {

class AppModel;
class WorkspaceSession;

// What the page host shows: the workspace, the page and the item open in it. Two identities
// are the same page view only when every field is equal.
struct PageIdentity {
  QString slug;
  Page page = Page::dashboard;
  std::optional<QString> campaign;
  std::optional<QString> leadList;
  std::optional<QString> rampupTemplate;
  std::optional<QString> inboxSetupProject;

  friend bool operator==(const PageIdentity &, const PageIdentity &) = default;
};

// The routing table of the page host: for each page, the view shown with its item open (a
// campaign, a lead list, a ramp-up template, an inbox-setup project) and without. Each page
// adds its rows to the table in PageRoutes.cpp; a route without a row shows a `PageView` with
// the page's title.
struct PageRoutes {
  // Makes the page view of a route; the view takes its store from the session.
  using Maker =
      std::function<QWidget *(AppModel &model, WorkspaceSession &session, const PageIdentity &id)>;

  struct Route {
    Page page;
    // The row for the page with its item open; false for the page itself.
    bool detail = false;
    Maker make;
  };

  // Whether the identity has its page's item open.
  static bool hasDetail(const PageIdentity &id);
  // The row for an identity, if there is one.
  static const Route *find(const PageIdentity &id);
  // The page view for an identity.
  static QWidget *make(AppModel &model, WorkspaceSession &session, const PageIdentity &id);

  // A row placed before the table's own (tests stand in their pages); none removes them.
  static void setOverride(std::optional<Route> route);
};

} // namespace vto
