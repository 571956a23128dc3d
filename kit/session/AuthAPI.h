#pragma once

#include "api/APIClient.h"
#include "api/TaskHandle.h"
#include "session/AuthRecords.h"
#include "session/NativeGoogleClient.h"
#include "session/StoredSession.h"

namespace vto {

// The service's sign-in endpoints below "/api/v1/auth/", made as raw calls of the client.
// The calls keep no state: each builds its body afresh, and none retries. The client must
// outlive every call made through this.
//
//   AuthAPI auth(client);
//   auto methods = co_await auth.authMethods();
//   auto session = co_await auth.passwordSignIn(email, password);
class AuthAPI {
public:
  template <typename T> using Result = std::expected<T, APIError>;

  explicit AuthAPI(APIClient &client);

  QCoro::Task<Result<AuthMethods>> authMethods(CancelToken cancel = {}) const;
  QCoro::Task<Result<EmailCheck>> checkEmail(QString email, CancelToken cancel = {}) const;
  // Signs in by the "vto_session" cookie of the answer, then loads the user.
  QCoro::Task<Result<StoredSession>> passwordSignIn(QString email, QString password,
                                                    CancelToken cancel = {}) const;
  QCoro::Task<Result<EmailStarted>> startEmailCode(QString email, CancelToken cancel = {}) const;
  QCoro::Task<Result<StoredSession>> verifyEmailCode(QString email, QString code,
                                                     CancelToken cancel = {}) const;
  // Exchanges a Google authorization code and its proof-key verifier for a session.
  QCoro::Task<Result<StoredSession>> exchangeCode(QString code, QString verifier,
                                                  CancelToken cancel = {}) const;
  QCoro::Task<Result<MeResponse>> me(QString token, CancelToken cancel = {}) const;
  QCoro::Task<Result<UnreadCounts>> unreadCounts(QString token, CancelToken cancel = {}) const;
  QCoro::Task<Result<void>> rememberWorkspace(QString slug, QString token,
                                              CancelToken cancel = {}) const;
  // Asks the service to end the session. Never fails: callers end it locally anyway.
  QCoro::Task<void> logout(QString token, CancelToken cancel = {}) const;
  // The first native client, macOS then iOS, whose Google start address the service answers
  // with a redirect; nothing when neither does or the service can't be reached.
  QCoro::Task<std::optional<NativeGoogleClient>> nativeGoogleClient(CancelToken cancel = {}) const;

  // The failure of a sign-in answer outside 200-299. Unlike a workspace answer, its body is
  // read first, so a 429 or 401 that carries a problem becomes `problem`.
  static APIError rawError(const APIClient::Raw &answer);

private:
  APIClient *m_client;
};

} // namespace vto
