#include "core/PageStore.h"

#include <QMap>

namespace vto {

namespace {

struct Registered {
  PageStore::Maker make;
  PageStore::Made made = PageStore::Made::whenAsked;
};

QMap<Page, Registered> &makers() {
  // Built on first use: the registrations of the page libraries are static objects whose
  // order of construction is not known.
  static QMap<Page, Registered> table;
  return table;
}

} // namespace

PageStore::Registration::Registration(Page page, Maker make, Made made) {
  makers().insert(page, Registered{std::move(make), made});
}

const PageStore::Maker *PageStore::maker(Page page) {
  const auto &table = makers();
  const auto found = table.constFind(page);
  return found == table.constEnd() ? nullptr : &found->make;
}

bool PageStore::madeWithSession(Page page) {
  const auto &table = makers();
  const auto found = table.constFind(page);
  return found != table.constEnd() && found->made == Made::withSession;
}

PageStore::~PageStore() = default;

QCoro::Task<> PageStore::sendPendingSaves() {
  co_return;
}

} // namespace vto
