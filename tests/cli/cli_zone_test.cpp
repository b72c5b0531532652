// The export's times are in the listings' zone (TIMEZONE), shown with real
// processes whose machine zone differs: the documents are byte for byte the
// same.

#include <cstdlib>

#include "cli_fixture.h"
#include "cli_process.h"
#include "support/temp_dir.h"

namespace mirabo::cli {
namespace {

class CliZoneTest : public CliTest {
 protected:
  // The export of a mirabo-cli started with TZ=`machineZone`.
  std::string exportUnder(const char* machineZone) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    ::setenv("TZ", machineZone, 1);
    CliProcess p({"--home", home_.string(), "export-xmltv"}, outputs_.path().string());
    if (old) ::setenv("TZ", saved.c_str(), 1); else ::unsetenv("TZ");
    EXPECT_EQ(p.wait(), 0) << p.err();
    return p.out();
  }
  testing::TempDir outputs_;
};

TEST_F(CliZoneTest, ExportIsTheSameWhateverTheMachinesZone) {
  storePrograms();
  const std::string utc = exportUnder("UTC");
  EXPECT_EQ(utc, exportUnder("Asia/Tokyo"));
  EXPECT_EQ(utc, exportUnder("America/Los_Angeles"));
  EXPECT_NE(utc.find("start=\"20261214070000 +0900\" stop=\"20261214080000 +0900\""),
            std::string::npos);
  EXPECT_EQ(utc.find("+0000"), std::string::npos);
}

TEST_F(CliZoneTest, TimezoneSettingNamesTheListingsZone) {
  storePrograms();
  file("mirabo.ini", "TIMEZONE=Europe/London\r\n");
  EXPECT_NE(exportUnder("Asia/Tokyo").find("start=\"20261214070000 +0000\""), std::string::npos);

  // A name that is no zone: said so, and Japan's time is kept.
  file("mirabo.ini", "TIMEZONE=Asia/Tokio\r\n");
  EXPECT_EQ(cli({"export-xmltv"}), 0);
  EXPECT_NE(out_.str().find("start=\"20261214070000 +0900\""), std::string::npos);
  EXPECT_NE(err_.str().find("TIMEZONE Asia/Tokio is not a known time zone; using Asia/Tokyo"),
            std::string::npos)
      << err_.str();
}

}  // namespace
}  // namespace mirabo::cli
