/*
 * Converts between CP932 byte strings and QString through UTF-16, using the encoding helpers;
 * toSjisExact also reports which characters could not be converted.
 */
#include "app/gui/bridge/text.h"

#include "common/encoding.h"
#include "common/encoding_checked.h"

namespace mirabo::gui {

QString fromSjis(std::string_view sjis) {
  const std::u16string u = sjisToUtf16(sjis);
  return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

namespace {

// The view points into the QString's own buffer and is valid only while `text` lives unchanged;
// its size counts UTF-16 units, so a surrogate pair counts as two.
std::u16string_view utf16Of(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

std::string toSjis(const QString& text) { return utf16ToSjis(utf16Of(text)); }

std::optional<std::string> toSjisExact(const QString& text, QString* unconvertible) {
  CheckedSjis checked = utf16ToSjisChecked(utf16Of(text));
  // Exact means no character was lost; otherwise the converted bytes are dropped.
  if (checked.exact()) return std::move(checked.sjis);
  if (unconvertible) {
    unconvertible->clear();
    // Each reported character is appended as one code point, so a character outside the BMP
    // becomes a surrogate pair.
    for (const char32_t c : checked.unconvertible)
      unconvertible->append(QString::fromUcs4(&c, 1));
  }
  return std::nullopt;
}

}  // namespace mirabo::gui
