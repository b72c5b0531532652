#include "cli/program_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/datetime.h"
#include "common/jtext.h"

namespace mirabo::cli {
namespace {

// Dates and times as zero-padded digits, texts in UTF-8 with tabs, line
// breaks and backslashes escaped, an end of 0 as an empty time.
TEST(ProgramTable, TsvRowsCarryEveryField) {
  TDataList store;
  TDataInfo r;
  r.Date = 39054;  // 2006-12-03
  r.ChannelNo = 7;
  r.Channel = sj("テレビ東京");
  r.Start = static_cast<std::uint32_t>(wallSeconds(2006, 12, 3, 9, 5, 0));
  r.Title = sj("ニュース\tA\\B");
  r.Description = "line1\r\nline2";
  store.Add(r);
  std::ostringstream out;
  writeProgramTable(store, false, out);
  const std::string text = out.str();
  const std::string row = text.substr(text.find('\n') + 1);
  EXPECT_EQ(row, "0\t0\t2006/12/03\t7\tテレビ東京\t2006-12-03 09:05\t\t" +
                     std::to_string(r.Start) + "\t0\tニュース\\tA\\\\B\t\t\t\tline1\\nline2\t\t\n");
}

}  // namespace
}  // namespace mirabo::cli
