// Writes the colour schemes the program ships into a folder:
//   default.json     every scale the weather model names, with the stops of
//                    the rendering engine's built-in scale of that field
//                    (same values, same colours), in the scheme file's units;
//   colorblind.json  the same stops coloured along the viridis ramp, which
//                    stays readable with every common colour-vision deficiency
//                    (transparent stops stay transparent).
//   make_color_schemes <folder>
#include <zarvoRender.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Stop {
  double value;
  uint8_t rgba[4];
};

// A meteo id whose built-in scale each scale name takes.
struct Scale {
  const char* name;
  uint64_t meteoId;
};

constexpr Scale kScales[] = {
    {"temperature", 0x670002ULL},     {"precipitation", 0x108010000ULL}, {"wind", 0x20267000aULL},
    {"pressure", 0x301650000ULL},     {"waves", 0xa0003010000ULL},       {"tidal", 0xa0101010000ULL},
    {"currents", 0xa0102a00000ULL},   {"nexrad", 0x107010000ULL},        {"sst", 0x10000ULL},
    {"ice", 0xa0200010000ULL},        {"humidity", 0x101670002ULL},      {"cloud", 0x6010a0000ULL},
    {"visibility", 0x130066000aULL},  {"salinity", 0xa0403a00005ULL},
};

// The inverse of the program's conversion of file values (Kelvin, m/s and the
// engine's rate unit back to degrees Celsius, knots and the file's rate).
double fileValue(const std::string& name, double stored) {
  if (name == "wind") return stored / static_cast<double>(0.5144439935684204f);
  if (name == "temperature" || name == "sst") return stored - 273.15;
  if (name == "nexrad") return stored / 3600.0;
  return stored;
}

// The program's reading of a file value (the scheme's units to the fields').
float storedValue(const std::string& name, double value) {
  if (name == "wind") return static_cast<float>(value * static_cast<double>(0.5144439935684204f));
  if (name == "temperature" || name == "sst") return static_cast<float>(value + 273.15);
  if (name == "nexrad") return static_cast<float>(value * 3600.0);
  return static_cast<float>(value);
}

// The shortest decimal text of the stop that the program reads back as the
// engine's own value.
std::string valueText(const std::string& name, double stored) {
  char text[64];
  for (int decimals = 0; decimals <= 15; ++decimals) {
    std::snprintf(text, sizeof text, "%.*f", decimals, fileValue(name, stored));
    if (storedValue(name, std::strtod(text, nullptr)) == static_cast<float>(stored)) return text;
  }
  std::snprintf(text, sizeof text, "%.17g", fileValue(name, stored));
  return text;
}

// Viridis, 9 samples from dark purple to yellow.
constexpr uint8_t kViridis[][3] = {{68, 1, 84},    {72, 40, 120},  {62, 74, 137},  {49, 104, 142}, {38, 130, 142},
                                   {31, 158, 137}, {53, 183, 121}, {109, 205, 89}, {253, 231, 37}};

void viridisAt(double t, uint8_t out[3]) {
  const double position = std::fmin(std::fmax(t, 0.0), 1.0) * 8.0;
  const int low = static_cast<int>(std::floor(position));
  const int high = low < 8 ? low + 1 : 8;
  const double f = position - low;
  for (int c = 0; c < 3; ++c)
    out[c] = static_cast<uint8_t>(std::lround(kViridis[low][c] * (1.0 - f) + kViridis[high][c] * f));
}

std::vector<Stop> builtInStops(uint64_t meteoId) {
  std::vector<Stop> stops;
  ColorScaleHandle scale = zarvoCreateDefaultColorScale(meteoId);
  const int count = zarvoGetScaleEntriesCount(scale);
  for (int i = 0; i < count; ++i) {
    Stop stop{};
    zarvoGetScaleEntry(scale, i, &stop.value, stop.rgba);
    stops.push_back(stop);
  }
  zarvoDeleteColorScale(scale);
  return stops;
}

bool writeScheme(const std::string& path, const char* schemeName, bool colourBlindSafe) {
  std::ofstream out(path, std::ios::trunc);
  out << "{\n    \"scheme\": \"" << schemeName << "\",\n    \"scales\": [\n";
  bool firstScale = true;
  for (const Scale& scale : kScales) {
    const std::vector<Stop> stops = builtInStops(scale.meteoId);
    if (stops.empty()) {
      std::fprintf(stderr, "no built-in scale for %s\n", scale.name);
      return false;
    }
    out << (firstScale ? "" : ",\n") << "        {\n            \"name\": \"" << scale.name
        << "\",\n            \"entries\": [\n";
    firstScale = false;
    for (size_t i = 0; i < stops.size(); ++i) {
      uint8_t rgba[4] = {stops[i].rgba[0], stops[i].rgba[1], stops[i].rgba[2], stops[i].rgba[3]};
      if (colourBlindSafe) viridisAt(stops.size() > 1 ? double(i) / double(stops.size() - 1) : 0.0, rgba);
      out << "                {\"value\": " << valueText(scale.name, stops[i].value) << ", \"color\": [" << int(rgba[0]) << ", " << int(rgba[1])
          << ", " << int(rgba[2]) << ", " << int(rgba[3]) << "]}" << (i + 1 < stops.size() ? ",\n" : "\n");
    }
    out << "            ]\n        }";
  }
  out << "\n    ]\n}\n";
  return out.good();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_color_schemes <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  const bool written = writeScheme(folder + "/default.json", "default", false) &&
                       writeScheme(folder + "/colorblind.json", "colour-blind safe", true);
  return written ? 0 : 1;
}
