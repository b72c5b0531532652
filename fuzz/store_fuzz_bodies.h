#pragma once
// Bodies of the store's fuzz targets, shared with the unit test that replays
// their seeds. Each writes the input as a file and loads it; a load must not
// crash or hang, and what was loaded must survive a save and a second load.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "store/data_list.h"
#include "store/key_list.h"

namespace mirabo::fuzzing {

inline std::string scratchFile(const char* name) {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("mirabo-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return (dir / name).string();
}

inline void writeScratch(const std::string& path, std::string_view data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

inline void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "store fuzz: %s\n", what);
    std::abort();
  }
}

inline void fuzzLoadLog(std::string_view data) {
  const std::string path = scratchFile("TVLog.dat");
  writeScratch(path, data);
  TDataList store;
  check(store.LoadLog(path), "LoadLog failed");
  const int count = store.Count();
  if (count == 0) return;
  check(store.SaveLog(), "SaveLog failed");
  TDataList again;
  check(again.LoadLog(path), "second LoadLog failed");
  check(again.Count() == count, "records lost in a save and load");
}

inline void fuzzLoadProps(std::string_view data) {
  const std::string path = scratchFile("KeyProps.dat");
  writeScratch(path, data);
  TKeyList keys;
  check(keys.LoadProps(path), "LoadProps failed");
  TDataInfo probe;
  probe.Title = "Drama #12";
  probe.Description = "news";
  keys.Match(probe);
  if (keys.Count() == 0) return;
  check(keys.SaveProps(), "SaveProps failed");
  TKeyList again;
  check(again.LoadProps(path), "second LoadProps failed");
  check(again.Count() == keys.Count(), "entries lost in a save and load");
}

}  // namespace mirabo::fuzzing
