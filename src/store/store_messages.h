#pragma once
// How the store tells the user about a failed load or save: one text in
// CP932 ("データが読込めません!" or "データが書込めません!", CR LF, the reason).
// The application routes it to a message box, the terminal or a test.

#include <functional>
#include <string>

namespace mirabo {

using MessageSink = std::function<void(const std::string& text)>;

// The two headings, in CP932.
const std::string& readFailedText();
const std::string& writeFailedText();

// Heading, CR LF, detail (the detail is UTF-8 from the system and is
// converted), sent to `sink` when one is set.
void reportFailure(const MessageSink& sink, const std::string& heading, const std::string& detail);

// Runs a file operation; when it throws, the failure is reported under
// `heading` and the result is false.
bool guarded(const MessageSink& sink, const std::string& heading, const std::function<void()>& operation);

}  // namespace mirabo
