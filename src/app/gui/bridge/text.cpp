#include "app/gui/bridge/text.h"

#include "common/encoding.h"

namespace mirabo::gui {

QString fromSjis(std::string_view sjis) {
  const std::u16string u = sjisToUtf16(sjis);
  return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

std::string toSjis(const QString& text) {
  return utf16ToSjis(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                         static_cast<std::size_t>(text.size())));
}

}  // namespace mirabo::gui
