#pragma once
// The internet library's error codes and their names, as they appear in
// "wininet error # <code> : <name>" messages.

#include <string>

namespace mirabo::net {

// The codes this program produces itself (others only get a name).
enum InternetError : int {
  kInternetTimeout = 12002,
  kInternetInternalError = 12004,
  kInternetInvalidUrl = 12005,
  kInternetUnrecognizedScheme = 12006,
  kInternetNameNotResolved = 12007,
  kInternetOperationCanceled = 12017,
  kInternetCannotConnect = 12029,
  kInternetConnectionAborted = 12030,
  kInternetConnectionReset = 12031,
  kInternetCertDateInvalid = 12035,
  kInternetCertCnInvalid = 12038,
  kInternetClientAuthCertNeeded = 12044,
  kInternetInvalidCa = 12045,
  kInternetInvalidServerResponse = 12152,
  kInternetRedirectFailed = 12156,
};

// "(Cannot connect)" for 12029; "(Unknown WININET error)" for codes not in
// the table.
const char* internetErrorName(int code);

// "wininet error # 12029 : (Cannot connect)"
std::string internetErrorMessage(int code);

}  // namespace mirabo::net
