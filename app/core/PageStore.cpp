#include "core/PageStore.h"

#include <QMap>

namespace vto {

namespace {

QMap<Page, PageStore::Maker> &makers() {
  // Built on first use: the registrations of the page libraries are static objects whose
  // order of construction is not known.
  static QMap<Page, PageStore::Maker> table;
  return table;
}

} // namespace

PageStore::Registration::Registration(Page page, Maker make) {
  makers().insert(page, std::move(make));
}

const PageStore::Maker *PageStore::maker(Page page) {
  const auto &table = makers();
  const auto found = table.constFind(page);
  return found == table.constEnd() ? nullptr : &*found;
}

PageStore::~PageStore() = default;

QCoro::Task<> PageStore::sendPendingSaves() {
  co_return;
}

} // namespace vto
