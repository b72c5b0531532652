#pragma once
// The system variables the HTTP built-in family writes.

#include <cstdint>

namespace mirabo::script {

// Global slots of the system variables the web built-ins write.
inline constexpr std::int32_t kSlotPage = 0;      // "_": the page text
inline constexpr std::int32_t kSlotHeaders = 1;   // "@": response header lines
inline constexpr std::int32_t kSlotCookies = 3;   // "$": cookie lines
inline constexpr std::int32_t kSlotFileName = 6;  // "^": the downloaded file

}  // namespace mirabo::script
