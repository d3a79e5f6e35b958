#pragma once
// Paths and names are byte strings in the core; the widgets show them as QStrings. A name need not
// be valid UTF-8 (a folder named in Latin-1, as old archives and some cameras' cards have them),
// and a text cannot hold such a byte: it is shown as U+FFFD, which would be written back as
// EF BF BD, another name. So a text made from bytes is only for drawing, and what must go back to
// the file system goes back as the bytes it came from.

#include <QString>

#include <string>

class QLineEdit;
class QUrl;

namespace kolvane {

// The text that shows `bytes`: UTF-8 decoded, each byte that starts no valid sequence shown as
// U+FFFD.
QString FromBytes(const std::string& bytes);
// A text as the user typed it, in bytes (UTF-8).
std::string ToBytes(const QString& text);

// Shows `bytes` in `box` and keeps them beside its text.
void SetBoxBytes(QLineEdit* box, const std::string& bytes);
// What `box` holds, in bytes: where its text still begins and ends as SetBoxBytes showed it, those
// parts give back the bytes they show; what the user typed in between is encoded as typed.
std::string BoxBytes(const QLineEdit* box);

// A path as a dialog of the toolkit gives it, back in bytes. The toolkit decodes names the same
// lossy way, so each name along the path that is not found as typed is looked up among its
// folder's entries by the text the toolkit shows for them.
std::string PathBytes(const QString& path);

// The address of a local file or folder, with the bytes of its path.
QUrl FileUrl(const std::string& path);
// The path of a local address in bytes: the address keeps a name's bytes percent-encoded where they
// are not UTF-8, while the text of its path would hold U+FFFD for them.
std::string UrlPathBytes(const QUrl& url);

}  // namespace kolvane
