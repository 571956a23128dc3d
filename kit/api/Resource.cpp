/*
 * Keeps the refresh flag and load time behind Resource, storing each new value before its signal
 * so slots read it.
 */
#include "api/Resource.h"

namespace vto {

void ResourceBase::setRefreshing(bool refreshing) {
  if (m_refreshing == refreshing) {
    return;
  }
  m_refreshing = refreshing;
  emit refreshingChanged();
}

void ResourceBase::markLoaded() {
  const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
  if (m_loadedAt == now) {
    return;
  }
  m_loadedAt = now;
  emit loadedAtChanged();
}

} // namespace vto
