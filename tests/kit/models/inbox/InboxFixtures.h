#pragma once

#include <QByteArray>
#include <QJsonValue>

#include <optional>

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

// `json` with `key` set to `value`, or removed when there is no value.
QByteArray with(const QByteArray &json, const char *key, std::optional<QJsonValue> value);

} // namespace vto::test::inbox
