/*
 * Turns a KML document into a list of placemark objects and answers lookups on that list by index,
 * position or name. The factory tests the path before it builds a KMLFile and has it load; loading
 * selects the Placemark elements, and each passes through the local helpers, which clean its text,
 * normalise its longitude and choose its type, before the registry's placemark factory builds the
 * object. Both searches return an index for GetPlacemark. They read the list without the lock, so
 * loading has to be finished before the file is shared.
 */
#include "buoy/KMLFile.h"

#include "buoy/BuoyFactoryRegistry.h"
#include "common/CLocaleNumber.h"
#include "common/FileSize.h"
#include "common/LogDebugMessage.h"
#include "common/Longitude.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace zarvo::buoy {

namespace {

bool EndsWith(const std::string& text, const char* suffix) {
  const std::string tail(suffix);
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// One left-to-right pass; the text a replacement makes is not searched again.
std::string ReplaceAll(const std::string& text, const std::string& pattern,
                       const std::string& replacement) {
  std::string result;
  result.reserve(text.size());
  size_t from = 0;
  // The pattern must not be empty: find would match at the same position for ever, because from
  // would not advance.
  for (size_t found = text.find(pattern); found != std::string::npos;
       found = text.find(pattern, from)) {
    result.append(text, from, found - from);
    result += replacement;
    from = found + pattern.size();
  }
  result.append(text, from, std::string::npos);
  return result;
}

// Descendant queries of one placemark, compiled once per document.
struct PlacemarkQueries {
  pugi::xpath_query longitude{".//longitude"};
  pugi::xpath_query latitude{".//latitude"};
  pugi::xpath_query icon{".//Icon/href"};
};

// A query without a match gives an empty string, so a placemark lacking a coordinate still reaches
// the number reader with valid text.
std::string FirstNodeText(const pugi::xml_node& placemark, const pugi::xpath_query& query) {
  const pugi::xpath_node found = placemark.select_node(query);
  return found ? found.node().child_value() : "";
}

std::shared_ptr<IPlacemark> ReadPlacemark(const pugi::xml_node& node,
                                          const PlacemarkQueries& queries,
                                          IPlacemarkFactory& factory) {
  if (std::string(node.name()) != "Placemark") {
    return nullptr;
  }
  std::string name = node.child_value("name");
  std::string snippet = node.child_value("Snippet");
  std::string description = CleanDescription(node.child_value("description"));
  // Stored longitudes are normalised here and FindNearest normalises its query the same way, so
  // the two can be subtracted. A longitude of 540 is stored as 180.
  const double longitude = NormalizeLongitude(ReadCLocaleDouble(FirstNodeText(node, queries.longitude).c_str()));
  const double latitude = ReadCLocaleDouble(FirstNodeText(node, queries.latitude).c_str());
  const int type = BuoyTypeFromIcon(FirstNodeText(node, queries.icon));
  // The type has to be known first, because just this type swaps its description for the image
  // address.
  if (type == kBuoyTypeTsunamiBuoy) {
    description = TsunamiImageAddress(description);
  }
  return factory.Create(type, latitude, longitude, std::move(name), std::move(snippet),
                        std::move(description));
}

}  // namespace

std::string CleanDescription(const std::string& description) {
  static const char* const kRemoved[] = {"<b>", "</b>", "<B>", "</B>", "\r", "\n"};
  std::string text = description;
  for (const char* pattern : kRemoved) {
    text = ReplaceAll(text, pattern, "");
  }
  // This must follow the removal of raw line breaks, or the line feeds made here would be removed
  // too. "<b>Tide:</b> 1 ft<br />\r\n" first becomes "Tide: 1 ft<br />" and then "Tide: 1 ft\n".
  // Observation lines are later split at these line feeds.
  text = ReplaceAll(text, "<br />", "\n");
  return ReplaceAll(text, "<BR />", "\n");
}

int BuoyTypeFromIcon(const std::string& icon) {
  struct IconType {
    const char* suffix;
    int type;
  };
  static const IconType kIcons[] = {
      {"fixed", kBuoyTypeFixedStation}, {"mooredbuoyicon.png", kBuoyTypeMooredBuoy},
      {"oilrig.png", kBuoyTypeOilRig},  {"ship.png", kBuoyTypeShip},
      {"taoicon.png", kBuoyTypeTaoBuoy}, {"tsunamiicon.png", kBuoyTypeTsunamiBuoy},
  };
  // The comparison is case-sensitive and the first match wins. No suffix in the table ends with
  // another, so the order of entries does not matter; a new entry that overlaps one would make it
  // matter. An empty or unknown reference falls through to the fixed station.
  for (const IconType& entry : kIcons) {
    if (EndsWith(icon, entry.suffix)) {
      return entry.type;
    }
  }
  return kBuoyTypeFixedStation;
}

std::string TsunamiImageAddress(const std::string& description) {
  static const std::string kImageTag = "<img src=\"";
  const size_t tag = description.find(kImageTag);
  if (tag == std::string::npos) {
    return description;
  }
  const size_t start = tag + kImageTag.size();
  const size_t quote = description.find('"', start);
  // For <img src="a.png"> the tag is at 0, start is 10 and quote is 15, which gives the five
  // characters "a.png". With an empty source, quote equals start and the description is kept.
  if (quote == std::string::npos || start >= quote) {
    return description;
  }
  return description.substr(start, quote - start);
}

int KMLFile::Count() { return static_cast<int>(placemarks_.size()); }

std::shared_ptr<IPlacemark> KMLFile::GetPlacemark(int index) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // The range is tested while index is still signed; a negative value cast to size_t would become
  // a huge position. Count takes no lock itself.
  if (index < 0 || index >= Count()) {
    return nullptr;
  }
  return placemarks_[static_cast<size_t>(index)];
}

int KMLFile::FindNearest(double latitude, double longitude) {
  longitude = NormalizeLongitude(longitude);
  // A placemark must lie below this bound to replace the starting result 0. Index 0 therefore also
  // comes back when no comparison succeeds, as with a NaN distance, for which every comparison is
  // false.
  float best = 162000.0f;
  int result = 0;
  for (size_t i = 0; i < placemarks_.size(); ++i) {
    const auto& placemark = placemarks_[i];
    if (!placemark) {
      continue;
    }
    const auto dLon = static_cast<float>(placemark->GetLongitude() - longitude);
    const auto dLat = static_cast<float>(placemark->GetLatitude() - latitude);
    const float distance = dLon * dLon + dLat * dLat;
    if (best > distance) {
      best = distance;
      result = static_cast<int>(i);
    }
  }
  return result;
}

int KMLFile::FindByName(const std::string& name) {
  for (size_t i = 0; i < placemarks_.size(); ++i) {
    if (placemarks_[i] && placemarks_[i]->GetName() == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool KMLFile::Load(const char* path) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_file(path, pugi::parse_default | pugi::parse_declaration, pugi::encoding_auto);
  if (!parsed) {
    return false;
  }
  // The query reaches Placemark elements at any depth, so those nested in folders are included.
  const pugi::xpath_node_set nodes = document.select_nodes(".//Placemark");
  const PlacemarkQueries queries;
  const auto factory = BuoyFactoryRegistry::Instance().GetPlacemarkFactory();
  placemarks_.clear();
  placemarks_.reserve(nodes.size());
  for (const pugi::xpath_node& node : nodes) {
    // A null result is dropped instead of stored, so indexes stay contiguous and Count covers just
    // the placemarks that were built.
    if (auto placemark = ReadPlacemark(node.node(), queries, *factory)) {
      placemarks_.push_back(std::move(placemark));
    }
  }
  return true;
}

std::shared_ptr<IKMLFile> KMLFileFactory::Create(const char* path) {
  LogDebugMessage("KMLFileFactory::Create enter \n");
  LogDebugMessage("KMLFileFactory::Create after dup \n");
  // The null test comes before the trace that prints the path and before access, which both need a
  // real string. The interface test compares the wording and order of these traces, so a change to
  // them must be made there too.
  if (path == nullptr) {
    return nullptr;
  }
  LogDebugMessage("KMLFileFactory::Create: szFileName'%s' \n", path);
  const int readable = access(path, R_OK);
  LogDebugMessage("KMLFileFactory::Create: _access return '%d' \n", readable);
  if (readable != 0) {
    return nullptr;
  }
  LogDebugMessage("KMLFileFactory::Create: access passed \n");
  LogDebugMessage("KMLFileFactory::Create: try open file \n");
  if (RegularFileSize(path) <= 0) {
    return nullptr;
  }
  auto file = std::make_shared<KMLFile>();
  if (!file->Load(path)) {
    return nullptr;
  }
  return file;
}

}  // namespace zarvo::buoy
