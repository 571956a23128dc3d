#pragma once

#include "LeadsFixture.h"

#include "design/controls/TextBlock.h"
#include "overlays/host/Overlays.h"

#include <QAbstractButton>
#include <QJsonDocument>

namespace vto::test {

inline const QByteArray unlockPath = workspacePath + "/leads/unlock";
inline const QByteArray ownPath = workspacePath + "/leads/own";
inline const QByteArray importsPath = workspacePath + "/lead-imports";

inline QByteArray listPath(const QString &id, const QByteArray &rest = {}) {
  return listsPath + "/" + id.toUtf8() + rest;
}

inline QJsonObject listJson(const QString &id, const QString &name, qint64 leadCount = 3) {
  return {{"id", id}, {"name", name}, {"leadCount", leadCount}};
}

inline QJsonObject listPageJson(const QJsonArray &items) {
  return {{"items", items}};
}

inline QJsonObject bodyOf(const RecordedRequest &request) {
  return QJsonDocument::fromJson(request.body).object();
}

inline ScriptedReply jsonReply(const QJsonObject &body, int status = 200) {
  ScriptedReply reply;
  reply.status = status;
  reply.headers = {{"Content-Type", "application/json"}};
  reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
  return reply;
}

inline QJsonObject problemJson() {
  return {{"title", "Nope"}, {"detail", "The service said no."}};
}

// The leads store with the app's overlays and toasts: confirmations are answered as a user
// would, and requests of one method and path are picked out of the server's record.
class LeadUseFixture : public LeadsFixture {
protected:
  bool confirmShown() const { return model->overlays()->awaitsAnswer(); }
  QString confirmTitle() const { return model->overlays()->modal()->title; }
  QString confirmBody() const {
    auto *body = qobject_cast<TextBlock *>(model->overlays()->modal()->content());
    return body != nullptr ? body->text() : QString();
  }
  void answerConfirm(bool yes) {
    if (yes) {
      model->overlays()->modal()->defaultButton()->click();
    } else {
      model->overlays()->close();
    }
  }

  QList<RecordedRequest> sent(const QByteArray &method, const QByteArray &path) const {
    QList<RecordedRequest> out;
    for (const RecordedRequest &request : server.requests()) {
      if (request.method == method && request.path() == path) {
        out.append(request);
      }
    }
    return out;
  }

  QStringList listIds(const Resource<LeadListPage> &holder) const {
    QStringList out;
    if (const LeadListPage *page = holder.value()) {
      for (const LeadList &item : page->items) {
        out << item.id;
      }
    }
    return out;
  }

  // Signed in with the store loaded and the live lists "a", "b", "c".
  void loadedWithLists() {
    loadedStore();
    server.on("GET", listsPath)
        .json(200, listPageJson(
                       {listJson("a", "Alpha", 1), listJson("b", "Beta"), listJson("c", "Gamma")}));
    finish(store().loadListsInto(false));
    ASSERT_EQ(listIds(store().lists()), QStringList({"a", "b", "c"}));
  }

  // Runs an operation as the store's work (it may wait for a confirmation).
  void startWork(std::function<QCoro::Task<>(CancelToken)> work) { store().run(std::move(work)); }
};

} // namespace vto::test
