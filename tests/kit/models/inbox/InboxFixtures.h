#pragma once

#include <QByteArray>

namespace vto::test::inbox {

// Answers written by hand from the records' field tables: every field set, and required keys
// only.
extern const QByteArray fullThread;
extern const QByteArray requiredThread;
extern const QByteArray fullMessage;
extern const QByteArray requiredMessage;
extern const QByteArray fullDraft;
extern const QByteArray requiredDraft;

// A thread page: two threads, a cursor and every count.
QByteArray fullPage();
// A detail with `cc` and drafts with gate and strategy.
QByteArray fullDetail();
// The draft's keys and "thread" in one object.
QByteArray reviewDraft(const QByteArray &draft, const QByteArray &thread);

} // namespace vto::test::inbox
