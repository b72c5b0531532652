/*
 * Builders for the store tests. at turns a wall-clock date and time into uint32 seconds, and
 * airing makes a 1800-second airing on channel number 1 unless another is given.
 */
#pragma once
// Small builders shared by the store tests.

#include <cstdint>
#include <string>

#include "common/datetime.h"
#include "store/data_info.h"

namespace mirabo::testing {

inline std::uint32_t at(int y, int mo, int d, int h, int mi) {
  return static_cast<std::uint32_t>(wallSeconds(y, mo, d, h, mi, 0));
}

inline TDataInfo airing(std::uint32_t start, const std::string& channel, const std::string& title,
                        std::int32_t channelNo = 1) {
  TDataInfo r;
  r.Start = start;
  r.End = start + 1800;
  r.Channel = channel;
  r.ChannelNo = channelNo;
  r.Title = title;
  return r;
}

}  // namespace mirabo::testing
