// The demo round with and without its site: healthy it ends 0; with every
// page missing each script is warned of by name and the round ends 5.

#include <cstdlib>

#include "app/core/round_health.h"
#include "cli/session.h"
#include "cli_fixture.h"

namespace mirabo::cli {
namespace {

TEST_F(CliTest, RoundWhoseSiteIsMissingEndsWithWarnings) {
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  const fs::path examples = fs::path(MIRABO_SOURCE_DIR) / "examples";
  fs::copy(examples / "home", home_,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const std::string site = (home_ / "site").string();
  ASSERT_EQ(std::system(("python3 " + (examples / "make_site.py").string() + " " + site +
                         " 2026-12-14 >/dev/null")
                            .c_str()),
            0);
  EXPECT_EQ(cli({"round"}), kExitOk) << err_.str();
  EXPECT_EQ(err_.str().find("warning:"), std::string::npos) << err_.str();

  fs::remove_all(site);
  EXPECT_EQ(cli({"round"}), kExitWarnings);
  EXPECT_NE(err_.str().find("warning: aozora_net: stored no programs (last time: 279)"),
            std::string::npos)
      << err_.str();
  EXPECT_NE(err_.str().find("warning: mirabo_tv: stored no programs (last time: 430)"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(home_ / "Log" / app::RoundHealth::kFileName));
}

}  // namespace
}  // namespace mirabo::cli
