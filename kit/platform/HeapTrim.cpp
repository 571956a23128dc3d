#include "platform/HeapTrim.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vto::HeapTrim {

namespace {

bool pending = false;

void trim() {
  pending = false;
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

} // namespace

void soon() {
  QCoreApplication *app = QCoreApplication::instance();
  if (pending || app == nullptr) {
    return;
  }
  pending = true;
  QTimer::singleShot(0, app, trim);
}

void whenGone(QObject *object) {
  if (object == nullptr) {
    return;
  }
  // Destroyed is sent before the object's children go: the trim waits for the loop.
  QObject::connect(object, &QObject::destroyed, [] { soon(); });
}

void keepLargeBlocksApart() {
#if defined(__GLIBC__)
  // Setting the bound also stops the allocator from moving it.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

} // namespace vto::HeapTrim
