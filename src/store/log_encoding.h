#pragma once
// Which encoding a program log was written in. The log is Shift-JIS; a log
// that went through an editor or a converter may come back as UTF-8, and
// read as Shift-JIS most of its lines would not split into their items.

#include <string>
#include <string_view>

namespace mirabo {

enum class LogEncoding { ShiftJis, Utf8, Utf8WithBom };

// Judges from the first bytes of the file (a prefix: a sequence cut at its
// end is allowed). UTF-8 means a byte-order mark, or well-formed UTF-8 with
// at least one multi-byte character; Japanese Shift-JIS text practically
// never is.
LogEncoding sniffLogEncoding(std::string_view head);

// Reads up to `limit` bytes from the start of the file and judges them;
// ShiftJis when the file cannot be read (the reader reports that).
LogEncoding sniffLogFile(const std::string& path, std::size_t limit = 64 * 1024);

// "Shift-JIS", "UTF-8", "UTF-8 with a byte-order mark".
const char* logEncodingName(LogEncoding e);

}  // namespace mirabo
