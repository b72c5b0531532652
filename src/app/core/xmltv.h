#pragma once
// Export of stored programs as an XMLTV document (UTF-8).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/channel_map.h"
#include "common/zone.h"
#include "store/data_info.h"
#include "store/data_list.h"

namespace mirabo::app {

// What shapes a document besides the programs.
struct XmltvOptions {
  std::string version;                  // for generator-info-name
  const ListingZone* zone = nullptr;    // the programs' zone; nullptr: listingZone()
  // The store's programs that start in [from, until) (0: no bound).
  std::uint32_t from = 0, until = 0;
  // The channels to write (by XMLTV id); empty: every channel.
  std::function<bool(const std::string& id)> wantsChannel;
  bool channelsOnly = false;            // no programmes
  // The user's ids and names (Channels.map); nullptr or a channel without a
  // line: the generated id and the channel's name.
  const ChannelMap* channels = nullptr;
};

struct XmltvChannel {
  std::string id;
  std::vector<std::string> displayNames;  // UTF-8, at least one
};

struct XmltvInput {
  std::vector<const TDataInfo*> programs;  // in the order to write them
  // True when an earlier airing of programs[i] exists (a rerun).
  std::function<bool(std::size_t)> isRerun;
  XmltvOptions options;
  std::vector<XmltvChannel> channels;  // to list; empty: those of the programs
};

// Receives the document piece by piece; false stops the writing (the
// reader went away).
using XmltvSink = std::function<bool(std::string_view)>;

std::string exportXmltv(const XmltvInput& in);
// The same document handed to `sink` a programme at a time, so a large
// store never exists as one text. False when the sink stopped it.
bool writeXmltv(const XmltvInput& in, const XmltvSink& sink);

// The store's programs in its default order (the store is sorted so),
// those of the options' time window and channels.
std::string exportStoreXmltv(TDataList& store, const XmltvOptions& options);
bool writeStoreXmltv(TDataList& store, const XmltvOptions& options, const XmltvSink& sink);

// The channels of the store's programs (those the options want), by id.
std::vector<XmltvChannel> storeChannels(const TDataList& store, const XmltvOptions& options);
// A program's channel as the export names it.
XmltvChannel xmltvChannel(const TDataInfo& program, const XmltvOptions& options);

// The stable channel id: channel number, a short hash of the name, ".mirabo".
std::string xmltvChannelId(std::int32_t channelNo, const std::string& sjisName);

// "YYYYMMDDhhmmss +hhmm" for a wall-clock time of `zone`, with the zone's
// UTC offset at that moment (never the machine's).
std::string xmltvTime(std::uint32_t wallSeconds, const ListingZone& zone);

// The episode number in a title ("#5", "＃12"), or -1.
int titleEpisode(const std::string& sjisTitle);

}  // namespace mirabo::app
