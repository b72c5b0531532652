/*
 * Reads TIMEZONE from the settings file and keeps it only when ListingZone::find knows the name;
 * otherwise kDefaultListingZone is returned.
 */
#include "app/core/zone_setting.h"

#include "app/core/init_file.h"
#include "common/zone.h"

namespace mirabo::app {

std::string readZoneSetting(const std::string& iniFile, std::vector<std::string>* problems) {
  const std::string name = TInitFile(iniFile).ReadString("TIMEZONE", kDefaultListingZone);
  if (ListingZone::find(name)) return name;
  // A null problems list only skips the note; the fallback happens either way.
  if (problems)
    problems->push_back("TIMEZONE " + name + " is not a known time zone; using " +
                        kDefaultListingZone);
  return kDefaultListingZone;
}

}  // namespace mirabo::app
