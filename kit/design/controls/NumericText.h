#pragma once

#include <QString>

class QLineEdit;

namespace vto {

// Writes what a number field keeps of the text just typed or pasted into `editor`, only when it
// differs from what stands there, with the caret after the numeric characters that stood
// before it, so that typing on goes where the user was typing. The write reports no edit.
void showKeptNumbers(QLineEdit *editor, const QString &kept);

} // namespace vto
