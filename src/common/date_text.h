#pragma once
// Dates as the program log writes and reads them: "YYYY/MM/DD".

#include <string>
#include <string_view>

namespace mirabo {

// The whole day of a date-time value as "YYYY/MM/DD" (0 gives "1899/12/30").
// Values outside years 1 to 9999, and NaN, are written as day 0.
std::string formatDateText(double dateTime);
// The same appended to `out`.
void appendDateText(std::string& out, double dateTime);

// Reads "Y/M/D" (a year of one or two digits is taken in the current
// century) or "M/D" (the current year, from currentClock()), with blanks
// allowed around the text. Returns the whole date-time day number, or 0 when
// the text is not a valid date.
double readDateText(std::string_view text);

}  // namespace mirabo
