#pragma once

namespace vto {

class AppModel;
class SignInModel;

// The app's one sign-in model: made the first time it is asked for, over the app model's client
// and clock, as a child of the app model, so that it lives as long as that one. It checks the
// sign-in methods once the app is signed out, hands every new session to `AppModel::signedIn`,
// shows the notices the app model sends (offering to read the keychain again while it could not
// be read), starts over when the session ends, takes the Google redirects that reach the app
// while signed out, and tells the app model's intro when the sign-in screen is ready.
//
// The process asks for it right after making the app model, before the restore has ended, so
// that it hears what the restore says.
SignInModel &appSignIn(AppModel &app);

} // namespace vto
