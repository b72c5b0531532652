#pragma once
// Bodies that arrive gzip-compressed without being announced as such.

#include <cstddef>
#include <string>
#include <string_view>

namespace mirabo::net {

// 1F 8B 08 00 00 00 00 00: a gzip header without flags or time stamp.
bool hasBareGzipHeader(std::string_view body);

enum class GunzipStatus { Ok, Corrupt, TooLarge };

// Decompresses a whole gzip stream into `out`, giving up once the output
// would pass `maxBytes`.
GunzipStatus gunzip(std::string_view compressed, std::size_t maxBytes, std::string& out);

}  // namespace mirabo::net
