/*
 * Maps the internet library's numeric error codes to parenthesised names and builds the "wininet
 * error # <code> : <name>" message text from them. internetErrorName looks a code up in a fixed
 * table, and internetErrorMessage calls it, so both give the same fallback name for codes the
 * table lacks.
 */
#include "net/wininet_errors.h"

namespace mirabo::net {
namespace {

struct ErrorName {
  int code;
  const char* name;
};

// The lookup scans the whole table, so the order of its rows does not affect the result; with a
// duplicate code the earlier row would win.
constexpr ErrorName kErrorNames[] = {
    {12001, "(Out of handles)"},
    {12002, "(Timeout)"},
    {12004, "(Internal Error)"},
    {12005, "(Invalid URL)"},
    {12006, "(Unrecognized Scheme)"},
    {12007, "(Service Name Not Resolved)"},
    {12008, "(Protocol Not Found)"},
    {12013, "(Incorrect User Name)"},
    {12014, "(Incorrect Password)"},
    {12015, "(Login Failure)"},
    {12016, "(Invalid Operation)"},
    {12017, "(Operation Canceled)"},
    {12020, "(Not Proxy Request)"},
    {12023, "(No Direct Access)"},
    {12026, "(Request Pending)"},
    {12027, "(Incorrect Format)"},
    {12028, "(Item not found)"},
    {12029, "(Cannot connect)"},
    {12030, "(Connection Aborted)"},
    {12031, "(Connection Reset)"},
    {12033, "(Invalid Proxy Request)"},
    {12034, "(Need UI)"},
    {12035, "(Sec Cert Date Invalid)"},
    {12038, "(Sec Cert CN Invalid)"},
    {12044, "(Client Auth Cert Needed)"},
    {12045, "(Invalid CA Cert)"},
    {12046, "(Client Auth Not Setup)"},
    {12150, "(HTTP Header Not Found)"},
    {12152, "(Invalid HTTP Server Response)"},
    {12153, "(Invalid HTTP Header)"},
    {12154, "(Invalid Query Request)"},
    {12156, "(Redirect Failed)"},
    {12159, "(TCP/IP not installed)"},
};

}  // namespace

// The search is linear over the table's rows, and the returned pointer refers to a static string
// literal, so callers must not free it.
const char* internetErrorName(int code) {
  for (const ErrorName& e : kErrorNames)
    if (e.code == code) return e.name;
  // Any code without a row, such as 12003, gets this name.
  return "(Unknown WININET error)";
}

std::string internetErrorMessage(int code) {
  // A code missing from the table still prints its number, e.g. 99999 gives "wininet error # 99999
  // : (Unknown WININET error)".
  return "wininet error # " + std::to_string(code) + " : " + internetErrorName(code);
}

}  // namespace mirabo::net
