#pragma once
// Script dates: integers counting seconds since 1970-01-01 00:00 of local
// wall-clock time. 0 stands for the date-time value 0, 1899-12-30 00:00.
// The built-ins DATEFORMAT, FORMATDATE and DECODEDATE are built on these;
// "now" comes from currentClock(). Results are 64-bit; the machine keeps
// their low 32 bits like every integer.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mirabo::script {

struct DateParts {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

// The parts of a script date (0 gives 1899-12-30 00:00:00).
DateParts decodeDate(std::int64_t seconds);
// year, month, day, hour, minute, second: what DECODEDATE stores.
std::array<std::int32_t, 6> decodeDateFields(std::int64_t seconds);

// DATEFORMAT: a date read from listing text by a template of "Y" "M" "D"
// "h" "n" "s" (any case; other characters skip their number), with the
// leading "*" (hour offset from words such as "午後") and "-" (keep the
// last numbers) forms, and "@CTIME" for mail dates. 0 when the text holds
// too few numbers.
std::int64_t dateFormat(std::string_view text, std::string_view tmpl = "YMDhns",
                        std::optional<std::int32_t> year = std::nullopt);

// A mail-style date ("Tue, 05 Dec 2006 21:00:00 +0900") as a script date
// in Japan time. A day or year that is not a number fails with the
// conversion error.
std::int64_t readMailDate(std::string_view text);

// FORMATDATE: "@CTIME" gives the mail form with "+0900"; any other format
// replaces D H M N S (two digits), d h m n s (no padding), Y (full year),
// y (year modulo 100); "\" makes the next character literal.
std::string formatDate(std::int64_t seconds, std::string_view format = "@CTIME");

}  // namespace mirabo::script
