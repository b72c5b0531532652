#pragma once
// The one place where the program's CP932 texts meet Qt's QString. Every
// widget converts through these two functions and nowhere else.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace mirabo::gui {

// CP932 bytes to a QString (a byte that is not CP932 becomes U+FFFD).
QString fromSjis(std::string_view sjis);
// A QString to CP932 bytes (a character CP932 lacks becomes "?").
std::string toSjis(const QString& text);
// The same for text that must not lose a character (a file the user
// saves): nothing when CP932 lacks a character, and then `unconvertible`
// (when given) holds each such character once.
std::optional<std::string> toSjisExact(const QString& text, QString* unconvertible = nullptr);

}  // namespace mirabo::gui
