/*
 * Pairs the members of the sign-in records with their JSON names and has the macros of
 * RecordFields.h supply decoding and encoding. The quoted names are the wire format: a member can
 * be renamed freely, but its string has to match what the service sends. They are in camel case,
 * unlike "code_verifier" in the body AuthAPI sends.
 */
#include "session/AuthRecords.h"

#include "api/RecordFields.h"

namespace vto {

VTO_FIELDS(AuthMethods, field("google", &AuthMethods::google), field("email", &AuthMethods::email),
           field("dev", &AuthMethods::dev), field("password", &AuthMethods::password));
VTO_RECORD_DECODING(AuthMethods)
VTO_RECORD_ENCODING(AuthMethods)

VTO_FIELDS(EmailCheck, field("account", &EmailCheck::account),
           field("password", &EmailCheck::password), field("signUp", &EmailCheck::signUp));
VTO_RECORD_DECODING(EmailCheck)
VTO_RECORD_ENCODING(EmailCheck)

VTO_FIELDS(EmailStarted, field("purpose", &EmailStarted::purpose),
           field("retryIn", &EmailStarted::retryIn));
VTO_RECORD_DECODING(EmailStarted)
VTO_RECORD_ENCODING(EmailStarted)

VTO_FIELDS(NativeSession, field("token", &NativeSession::token),
           field("expiresAt", &NativeSession::expiresAt), field("user", &NativeSession::user),
           field("workspaces", &NativeSession::workspaces),
           field("lastWorkspace", &NativeSession::lastWorkspace));
// `expiresAt` is parsed as a date only later, in AuthAPI::exchangeCode, so a date that can't be
// read doesn't fail the decoding.
VTO_RECORD_DECODING(NativeSession)
VTO_RECORD_ENCODING(NativeSession)

VTO_FIELDS(MeResponse, field("user", &MeResponse::user),
           field("workspaces", &MeResponse::workspaces),
           field("lastWorkspace", &MeResponse::lastWorkspace));
// The user can be absent here, unlike in NativeSession: cookieSignIn tests for it before use.
VTO_RECORD_DECODING(MeResponse)
VTO_RECORD_ENCODING(MeResponse)

VTO_RECORD_FIELDS(UnreadCounts::Workspace, field("slug", &UnreadCounts::Workspace::slug),
                  field("name", &UnreadCounts::Workspace::name),
                  field("unread", &UnreadCounts::Workspace::unread),
                  field("others", &UnreadCounts::Workspace::others),
                  field("latestAt", &UnreadCounts::Workspace::latestAt));

VTO_FIELDS(UnreadCounts, field("total", &UnreadCounts::total),
           field("workspaces", &UnreadCounts::workspaces));
VTO_RECORD_DECODING(UnreadCounts)
VTO_RECORD_ENCODING(UnreadCounts)

} // namespace vto
