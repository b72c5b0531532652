#pragma once
// The settings record: every key of the settings file with its default.

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/init_file.h"

namespace mirabo::app {

// Debug mode (the editor's debug panel) is unlocked by this exact value of
// WASABI2; the key is read but never written.
inline constexpr std::string_view kDebugUnlockCode = "Kd3WqZ8rTmY2pLx6Hc";

struct TInitParam {
  std::string fileName;
  WindowPlacement window;
  bool debugMode = false;
  std::string logDir;      // CP932; completed by the application when empty
  std::string lastScript;
  std::int32_t listHeight = 185;
  std::int32_t listSecond = 80;
  std::int32_t programListWidth = 220;
  std::int32_t tabType = 0;
  bool startInTray = false;
  std::uint32_t recordColor = 8388736;
  std::uint32_t reservColor = 65535;
  std::uint32_t attenColor = 255;
  std::int32_t codeView[4] = {196, 250, 150, 120};
  std::int32_t httpTimeout = 30;
  bool showHint = false;
  std::int32_t programListView = 0;

  // What Load found wrong in the file (English, for the user); the values
  // concerned took their defaults.
  std::vector<std::string> problems;

  // Reads every key (missing keys and unreadable numbers take defaults).
  void Load(const std::string& path);
  // Writes every key except WASABI2, sorts the lines, writes the file.
  // Returns false with `error` set when the file cannot be written.
  bool Save(std::string* error = nullptr) const;
};

}  // namespace mirabo::app
