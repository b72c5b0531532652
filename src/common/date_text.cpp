/*
 * Writes a day as four-digit year/month/day text and reads such text back into the same day-number
 * form. appendDateText truncates the value to whole days, replaces values outside years 1-9999
 * with day 0, and converts through civilFromDays. readDateText scans two or three slash-separated
 * numbers with a small Scanner. It takes a missing or short year from the current local year and
 * validates the date before converting back through daysFromCivil.
 */
#include "common/date_text.h"

#include <cmath>
#include <optional>

#include "common/datetime.h"

namespace mirabo {
namespace {

constexpr double kFirstDay = -693593.0;  // 0001-01-01
constexpr double kLastDay = 2958465.0;   // 9999-12-31

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

struct Scanner {
  std::string_view text;
  std::size_t pos = 0;

  void skipBlanks() {
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  // Up to four digits; `digits` tells how many were read.
  std::optional<int> number(int& digits) {
    skipBlanks();
    int value = 0;
    digits = 0;
    // Stopping at four digits leaves a fifth digit in the text, where the following separator() or
    // atEnd() check rejects it.
    while (pos < text.size() && digits < 4 && text[pos] >= '0' && text[pos] <= '9') {
      value = value * 10 + (text[pos++] - '0');
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
  }
  bool separator() {
    skipBlanks();
    if (pos < text.size() && text[pos] == '/') {
      ++pos;
      return true;
    }
    return false;
  }
  bool atEnd() {
    skipBlanks();
    return pos == text.size();
  }
};

int currentYear() {
  return civilFromDays(nowLocalSeconds() / kSecondsPerDay).year;
}

}  // namespace

std::string formatDateText(double dateTime) {
  std::string text;
  appendDateText(text, dateTime);
  return text;
}

void appendDateText(std::string& out, double dateTime) {
  double day = std::trunc(dateTime);
  if (!(day >= kFirstDay && day <= kLastDay)) day = 0;  // also catches NaN
  // civilFromDays counts from the Unix epoch, so the epoch's day number is subtracted here and
  // added back in readDateText.
  const CivilDate d = civilFromDays(static_cast<std::int64_t>(day) -
                                    static_cast<std::int64_t>(kUnixEpochDay));
  // Years 1 to 9999: four digits, like "%04d/%02d/%02d".
  const char text[10] = {static_cast<char>('0' + d.year / 1000), static_cast<char>('0' + d.year / 100 % 10),
                         static_cast<char>('0' + d.year / 10 % 10), static_cast<char>('0' + d.year % 10),
                         '/', static_cast<char>('0' + d.month / 10), static_cast<char>('0' + d.month % 10),
                         '/', static_cast<char>('0' + d.day / 10), static_cast<char>('0' + d.day % 10)};
  out.append(text, sizeof text);
}

double readDateText(std::string_view text) {
  Scanner s{text};
  int digits[3] = {0, 0, 0};
  std::optional<int> n[3];
  n[0] = s.number(digits[0]);
  if (!n[0] || !s.separator()) return 0;
  n[1] = s.number(digits[1]);
  if (!n[1]) return 0;
  if (s.separator()) {
    n[2] = s.number(digits[2]);
    if (!n[2]) return 0;
  }
  if (!s.atEnd()) return 0;

  int year, month, day;
  if (n[2]) {
    year = *n[0];
    month = *n[1];
    day = *n[2];
    // A year of one or two digits is placed in the current century: it is added to the current
    // year rounded down to a multiple of 100.
    if (digits[0] <= 2) year += currentYear() / 100 * 100;
  } else {
    year = currentYear();
    month = *n[0];
    day = *n[1];
  }
  // Every failed parse or impossible date, such as 2/30, gives 0.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return 0;
  return static_cast<double>(daysFromCivil(year, month, day)) + kUnixEpochDay;
}

}  // namespace mirabo
