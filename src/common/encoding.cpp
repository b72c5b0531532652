/*
 * Converts text between CP932 and other charsets by way of UTF-16, using ICU converters held in a
 * small per-thread cache. toUtf16 and fromUtf16 do the work, and the public functions chain them,
 * with CP932 named by kSjis. sjisToUtf8 first tries a table decode and falls back to ICU when the
 * table does not know a byte. utf16ToSjisChecked swaps the callback on the cached CP932 converter
 * for one conversion, so that unmappable characters are recorded while "?" is still written.
 */
#include "common/encoding.h"
#include "common/encoding_checked.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#include "common/cp932_decode.h"
#include "common/jtext.h"
#include "common/sjis.h"

namespace mirabo {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr openConverter(const char* name) {
  UErrorCode err = U_ZERO_ERROR;
  ConverterPtr c(ucnv_open(name, &err));
  if (U_FAILURE(err)) throw std::runtime_error(std::string("no converter for ") + name);
  // Unmappable characters become "?" in both directions.
  err = U_ZERO_ERROR;
  ucnv_setSubstChars(c.get(), "?", 1, &err);
  err = U_ZERO_ERROR;
  static const UChar kQuestion[] = {u'?'};
  ucnv_setSubstString(c.get(), kQuestion, 1, &err);
  return c;
}

// One converter per charset and thread; opening one is costly.
UConverter* cachedConverter(const char* name) {
  // The eight slots are filled in order and an empty slot ends the scan, so the filled slots
  // always form a prefix. Each thread has its own cache, so a stateful converter is never shared
  // between threads.
  thread_local struct Cache {
    std::string names[8];
    ConverterPtr convs[8];
  } cache;
  for (int i = 0; i < 8; ++i) {
    if (cache.convs[i] && cache.names[i] == name) return cache.convs[i].get();
    if (!cache.convs[i]) {
      cache.names[i] = name;
      cache.convs[i] = openConverter(name);
      return cache.convs[i].get();
    }
  }
  // Once all eight slots are taken, slot 7 is reopened for each new name: the first seven charsets
  // stay cached and any others take turns in the last slot.
  cache.names[7] = name;
  cache.convs[7] = openConverter(name);
  return cache.convs[7].get();
}

std::u16string toUtf16(std::string_view bytes, const char* charset) {
  if (bytes.empty()) return {};
  UConverter* c = cachedConverter(charset);
  // Clears any state that an earlier conversion on this reused converter left behind, such as a
  // partial multibyte sequence.
  ucnv_resetToUnicode(c);
  std::u16string out(bytes.size() * 2 + 16, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(c, reinterpret_cast<UChar*>(out.data()),
                            static_cast<int32_t>(out.size()), bytes.data(),
                            static_cast<int32_t>(bytes.size()), &err);
  // On overflow ICU returns the length it needs in n. The retry gets n+1 units, leaving room for
  // ICU's terminating NUL, and starts again from a reset converter; fromUtf16 below retries the
  // same way.
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<std::size_t>(n) + 1, u'\0');
    err = U_ZERO_ERROR;
    ucnv_resetToUnicode(c);
    n = ucnv_toUChars(c, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                      bytes.data(), static_cast<int32_t>(bytes.size()), &err);
  }
  if (U_FAILURE(err)) throw std::runtime_error("text conversion failed");
  out.resize(static_cast<std::size_t>(n));
  // Decoding leaves U+FFFD for bytes that do not map; turning it into "?" matches the substitute
  // used when encoding.
  for (auto& ch : out)
    if (ch == 0xFFFD) ch = u'?';
  return out;
}

std::string fromUtf16(std::u16string_view text, const char* charset) {
  if (text.empty()) return {};
  UConverter* c = cachedConverter(charset);
  ucnv_resetFromUnicode(c);
  std::string out(text.size() * 4 + 16, '\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()),
                              reinterpret_cast<const UChar*>(text.data()),
                              static_cast<int32_t>(text.size()), &err);
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<std::size_t>(n) + 1, '\0');
    err = U_ZERO_ERROR;
    ucnv_resetFromUnicode(c);
    n = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()),
                        reinterpret_cast<const UChar*>(text.data()),
                        static_cast<int32_t>(text.size()), &err);
  }
  if (U_FAILURE(err)) throw std::runtime_error("text conversion failed");
  out.resize(static_cast<std::size_t>(n));
  return out;
}

constexpr const char* kSjis = "windows-31j";

// Writes one BMP code point as one to three UTF-8 bytes and returns the position after them; for
// example, 0x3042 becomes E3 81 82.
char* putUtf8(char* o, char16_t cp) {
  if (cp < 0x80) {
    *o++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *o++ = static_cast<char>(0xC0 | cp >> 6);
    *o++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *o++ = static_cast<char>(0xE0 | cp >> 12);
    *o++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    *o++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return o;
}

// CP932 to UTF-8 through the decoding table: false (and `out` unusable)
// at a byte or pair the table does not know, which the converter decides.
// (Even ASCII goes through the table: the converter swaps a few control
// codes.)
bool sjisToUtf8ByTable(std::string_view s, std::string& out) {
  const Cp932Decoding& t = Cp932Decoding::get();
  out.resize(s.size() * 3);  // one byte becomes at most three
  char* o = out.data();
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* const end = p + s.size();
  while (p != end) {
    const unsigned char c = *p;
    char16_t cp;
    if (!isLeadByte(c)) {
      cp = t.single(c);
      ++p;
    } else if (end - p >= 2) {
      cp = t.pair(c, p[1]);
      p += 2;
    } else {
      // A lead byte with nothing after it is left to the ICU converter.
      return false;
    }
    // The table gives 0 for a byte or a pair it does not know.
    if (cp == 0) return false;
    o = putUtf8(o, cp);
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return true;
}

// Records the code point ICU could not map, then substitutes as usual.
void U_CALLCONV recordUnmapped(const void* context, UConverterFromUnicodeArgs* args,
                                const UChar* units, int32_t length, UChar32 codePoint,
                                UConverterCallbackReason reason, UErrorCode* err) {
  // Only characters that could not be converted are recorded; any other reason passes straight on
  // to the substitution.
  if (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR) {
    auto* found = static_cast<std::u32string*>(const_cast<void*>(context));
    const char32_t c = static_cast<char32_t>(codePoint);
    if (found->find(c) == std::u32string::npos) found->push_back(c);
  }
  // With a null context the standard callback substitutes for every reason, illegal sequences
  // included, so "?" is still written in place of a recorded character.
  UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, codePoint, reason, err);
}

// The cached converter's own callback is put back afterwards, so ordinary
// conversions keep substituting silently.
struct UnmappedRecorder {
  // `found` must outlive the recorder, because the converter holds its address as the callback
  // context.
  UnmappedRecorder(UConverter* c, std::u32string& found) : c_(c) {
    UErrorCode err = U_ZERO_ERROR;
    ucnv_setFromUCallBack(c_, recordUnmapped, &found, &oldAction_, &oldContext_, &err);
  }
  ~UnmappedRecorder() {
    UErrorCode err = U_ZERO_ERROR;
    UConverterFromUCallback ignored;
    const void* ignoredContext;
    ucnv_setFromUCallBack(c_, oldAction_, oldContext_, &ignored, &ignoredContext, &err);
  }
  UnmappedRecorder(const UnmappedRecorder&) = delete;
  UnmappedRecorder& operator=(const UnmappedRecorder&) = delete;

 private:
  UConverter* c_;
  UConverterFromUCallback oldAction_ = nullptr;
  const void* oldContext_ = nullptr;
};

}  // namespace

CheckedSjis utf16ToSjisChecked(std::u16string_view utf16) {
  CheckedSjis out;
  // The recorder goes on the same per-thread converter that fromUtf16 fetches for kSjis. It is
  // removed only when the function returns, which is after the conversion.
  UnmappedRecorder recorder(cachedConverter(kSjis), out.unconvertible);
  out.sjis = fromUtf16(utf16, kSjis);
  return out;
}

std::u16string sjisToUtf16(std::string_view sjis) { return toUtf16(sjis, kSjis); }
std::string utf16ToSjis(std::u16string_view utf16) { return fromUtf16(utf16, kSjis); }
std::string sjisToUtf8(std::string_view sjis) {
  std::string out;
  // If the table hits an unknown byte, the whole text is decoded again through ICU, which
  // substitutes "?".
  if (sjisToUtf8ByTable(sjis, out)) return out;
  return fromUtf16(toUtf16(sjis, kSjis), "UTF-8");
}
std::string utf8ToSjis(std::string_view utf8) { return fromUtf16(toUtf16(utf8, "UTF-8"), kSjis); }

std::string convertToSjis(std::string_view bytes, const char* fromCharset) {
  return fromUtf16(toUtf16(bytes, fromCharset), kSjis);
}
std::string convertFromSjis(std::string_view sjis, const char* toCharset) {
  return fromUtf16(toUtf16(sjis, kSjis), toCharset);
}

std::string sjisPathToUtf8(std::string_view sjisPath) {
  std::string p = sjisToUtf8(sjisPath);
  for (auto& ch : p)
    if (ch == '\\') ch = '/';
  return p;
}

std::string sj(std::string_view utf8) { return utf8ToSjis(utf8); }

}  // namespace mirabo
