/*
 * Turns a fixed table of stations into one KML text. The clock is passed in rather than read, so
 * equal values of `now` give equal output. Stations are grouped by the folder title of their kind,
 * and each group is then written as placemarks whose descriptions derive an observation time from
 * `now` and the station's age. The kind picks the folder and the icon, and also decides whether
 * the description is an image or a list of observations. The table is built once and handed out as
 * const, so the grouping can hold plain pointers into it.
 */
#include "tools/request/BuoyFeed.h"

#include <ctime>
#include <map>
#include <sstream>
#include <vector>

namespace zarvo {
namespace testservice {

namespace {

constexpr const char* kIconBase = "https://buoys.example/images/maps/markers/";

enum class Kind { Fixed, Moored, Rig, Ship, Tao, Tsunami };

const char* iconOf(Kind kind) {
  switch (kind) {
    case Kind::Fixed: return "fixed";
    case Kind::Moored: return "mooredbuoyicon.png";
    case Kind::Rig: return "oilrig.png";
    case Kind::Ship: return "ship.png";
    case Kind::Tao: return "taoicon.png";
    case Kind::Tsunami: return "tsunamiicon.png";
  }
  return "fixed";
}

// The titles double as grouping keys in MakeBuoyFeed: two kinds with the same title would share a
// folder. They are written without escaping, so they must be valid XML text as they stand.
const char* folderOf(Kind kind) {
  switch (kind) {
    case Kind::Fixed: return "Stations";
    case Kind::Moored: return "Moored buoys";
    case Kind::Rig: return "Oil and gas platforms";
    case Kind::Ship: return "Ships";
    case Kind::Tao: return "TAO array";
    case Kind::Tsunami: return "Tsunami buoys";
  }
  return "Stations";
}

struct Station {
  const char* name;  // XML-escaped as it stands in the document
  Kind kind;
  // Degrees, north and east positive. The order here is latitude first, the reverse of what KML
  // coordinates need, so placemark swaps them.
  double latitude, longitude;
  int ageMinutes;  // how old the last report is; negative: no recent data
  // Label and value pairs, written in this order. The pointers own nothing, so the text must live
  // as long as the table, as string literals do.
  std::vector<std::pair<const char*, const char*>> observations;
};

const std::vector<Station>& stations() {
  // Built on the first call and kept until the program ends, so addresses of its elements stay
  // valid for the folders in MakeBuoyFeed.
  static const std::vector<Station> list = {
      {"62105 K4 North Atlantic", Kind::Moored, 55.4, -12.2, 40,
       {{"Winds", "WSW (248&#176;) 24.1 kts"}, {"Significant Wave Height", "13.1 ft"},
        {"Dominant Wave period", "11 sec"}, {"Atmospheric Pressure", "29.71 in (1006.1 mb)"},
        {"Air Temperature", "51.8 &#176;F (11.0&#176;C)"}, {"Water Temperature", "54.1 &#176;F (12.3&#176;C)"}}},
      {"62163 Brittany", Kind::Moored, 47.5, -8.5, 55,
       {{"Winds", "W (270&#176;) 19.4 kts"}, {"Significant Wave Height", "9.8 ft"},
        {"Mean Wave Direction", "WNW (293&#176;)"}, {"Atmospheric Pressure", "29.89 in (1012.2 mb)"}}},
      {"Sule Skerry", Kind::Fixed, 59.1, -4.4, 70,
       {{"Winds", "SW (225&#176;) 28.0 kts"}, {"Atmospheric Pressure", "29.62 in (1003.0 mb)"},
        {"Air Temperature", "48.2 &#176;F (9.0&#176;C)"}, {"Visibility", "6.0 nmi"},
        {"Dew Point", "44.6 &#176;F (7.0&#176;C)"}}},
      {"Heligoland &amp; Elbe &lt;Approach&gt;", Kind::Fixed, 54.2, 7.9, 35,
       {{"Winds", "WNW (292&#176;) 21.4 kts"}, {"Air Temperature", "46.4 &#176;F (8.0&#176;C)"},
        {"Tide (ft)", "1.12 ft"}}},
      {"K13 Platform", Kind::Rig, 53.2, 3.2, 20,
       {{"Winds", "W (270&#176;) 22.5 kts"}, {"Atmospheric Pressure", "29.85 in (1010.8 mb)"},
        {"Significant Wave Height", "8.2 ft"}}},
      {"Ekofisk", Kind::Rig, 56.5, 3.2, 420,
       {{"Winds", "SSW (203&#176;) 17.5 kts"}, {"Significant Wave Height", "6.6 ft"}}},
      {"Gulf of Finland", Kind::Moored, 59.9, 25.2, 50,
       {{"Winds", "SE (135&#176;) 9.7 kts"}, {"Water Temperature", "39.2 &#176;F (4.0&#176;C)"}}},
      {"Cabo Silleiro", Kind::Moored, 42.1, -9.4, 45,
       {{"Winds", "N (0&#176;) 12.0 kts"}, {"Significant Wave Height", "7.5 ft"},
        {"Dominant Wave period", "12 sec"}}},
      {"Dragonera", Kind::Moored, 39.6, 2.1, 30,
       {{"Winds", "NE (45&#176;) 8.0 kts"}, {"Water Temperature", "62.6 &#176;F (17.0&#176;C)"}}},
      {"Ionian Sea", Kind::Moored, 37.4, 17.2, 600,
       {{"Winds", "SE (135&#176;) 10.0 kts"}, {"Significant Wave Height", "3.3 ft"}}},
      {"Black Sea West", Kind::Moored, 43.2, 28.6, -1, {}},
      {"Hokkaido East", Kind::Moored, 47.5, 148.9, 90,
       {{"Winds", "NW (315&#176;) 26.0 kts"}, {"Atmospheric Pressure", "29.53 in (1000.0 mb)"}}},
      {"21413 Tsunami", Kind::Tsunami, 30.5, 152.1, 60, {}},
      {"VRPC5 Container ship", Kind::Ship, 50.1, -20.4, 150,
       {{"Winds", "SW (225&#176;) 30.1 kts"}, {"Air Temperature", "53.6 &#176;F (12.0&#176;C)"},
        {"Atmospheric Pressure", "29.59 in (1002.0 mb)"}}},
      {"41001 East Hatteras", Kind::Moored, 34.7, -72.3, 50,
       {{"Winds", "SW (225&#176;) 12.3 kts"}, {"Atmospheric Pressure", "30.06 in (1018.0 mb)"},
        {"Air Temperature", "70.0 &#176;F (21.1&#176;C)"}, {"Water Temperature", "64.4 &#176;F (18.0&#176;C)"},
        {"Significant Wave Height", "3.9 ft"}, {"Dominant Wave period", "8 sec"},
        {"Mean Wave Direction", "SSE (158&#176;)"}}},
      {"42001 Mid Gulf", Kind::Rig, 25.9, -89.7, 1800,
       {{"Atmospheric Pressure", "29.98 in (1015.2 mb)"}}},
      {"52001 TAO", Kind::Tao, 8.0, -165.0, 120, {{"Water Temperature", "84.0 &#176;F (28.9&#176;C)"}}},
      {"Ship near the date line", Kind::Ship, 10.0, 179.6, 100,
       {{"Winds", "N (0&#176;) 5.0 kts"}, {"Air Temperature", "80.1 &#176;F (26.7&#176;C)"}}},
      {"Cape Point", Kind::Fixed, -34.4, 18.5, 65,
       {{"Tide (ft)", "1.20 ft"}, {"Winds", "SSE (158&#176;) 25.0 kts"}}},
      {"Tasman Sea", Kind::Moored, -40.6, 153.5, 240,
       {{"Significant Wave Height", "11.5 ft"}, {"Dominant Wave period", "13 sec"}}},
  };
  return list;
}

std::string observationTime(int64_t seconds) {
  const time_t time = static_cast<time_t>(seconds);
  std::tm utc{};
  // gmtime_r fills the caller's struct instead of a shared static one, so concurrent calls do not
  // disturb each other.
  gmtime_r(&time, &utc);
  char text[32];
  // Seconds are dropped: 90060 gives "01/02/1970 0101 UTC". That is 19 characters plus the
  // terminator, well within the buffer.
  std::strftime(text, sizeof text, "%m/%d/%Y %H%M UTC", &utc);
  return text;
}

// Returns HTML for the CDATA block in placemark. Entities such as &#176; therefore pass the XML
// parser unchanged and are left to whatever renders the HTML. A value must not contain "]]>",
// which would end the block early.
std::string description(const Station& station, int64_t now) {
  std::ostringstream text;
  // This kind returns before any time is computed, so its age and observations have no effect on
  // the output.
  if (station.kind == Kind::Tsunami) {
    text << "<img src=\"https://buoys.example/tsunami/21413.png\" width=\"300\"><br />";
    return text.str();
  }
  // A negative age is a marker, not a duration: it puts the time 30 days, or 2592000 seconds,
  // before `now`. Otherwise minutes become seconds, so an age of 420 lies 25200 seconds, or 7
  // hours, back.
  const int64_t observed = now - (station.ageMinutes < 0 ? 30 * 24 * 3600 : station.ageMinutes * 60);
  text << "<b>Last Updated:</b> " << observationTime(observed) << "<br />\r\n";
  if (station.ageMinutes < 0) {
    text << "<b>No recent data</b><br />\r\n";
    return text.str();
  }
  for (const auto& [name, value] : station.observations) text << "<b>" << name << ":</b> " << value << "<br />\r\n";
  return text.str();
}

void placemark(std::ostringstream& out, const Station& station, int64_t now) {
  // The name goes out unescaped and outside CDATA, which is why the table must hold it already
  // escaped. In the coordinates longitude comes first, then latitude, then an altitude of 0;
  // swapping the first two would move the station elsewhere on the globe.
  out << "      <Placemark>\n"
      << "        <name>" << station.name << "</name>\n"
      << "        <description><![CDATA[" << description(station, now) << "]]></description>\n"
      << "        <Style><IconStyle><Icon><href>" << kIconBase << iconOf(station.kind)
      << "</href></Icon></IconStyle></Style>\n"
      << "        <LookAt><longitude>" << station.longitude << "</longitude><latitude>" << station.latitude
      << "</latitude><range>500000</range></LookAt>\n"
      << "        <Point><coordinates>" << station.longitude << ',' << station.latitude << ",0</coordinates></Point>\n"
      << "      </Placemark>\n";
}

}  // namespace

std::string MakeBuoyFeed(int64_t now) {
  // The map sorts by title, so "Moored buoys" comes before "Ships" whatever the table's order.
  // Within a folder the stations keep their table order, and a kind without stations gets no
  // folder.
  std::map<std::string, std::vector<const Station*>> folders;
  for (const auto& station : stations()) folders[folderOf(station.kind)].push_back(&station);
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
      << "  <Document>\n"
      << "    <name>Buoy observations</name>\n";
  for (const auto& [name, members] : folders) {
    out << "    <Folder>\n      <name>" << name << "</name>\n";
    for (const Station* station : members) placemark(out, *station, now);
    out << "    </Folder>\n";
  }
  out << "  </Document>\n</kml>\n";
  return out.str();
}

}  // namespace testservice
}  // namespace zarvo
