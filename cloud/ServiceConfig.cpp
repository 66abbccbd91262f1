/*
 * Looks up settings in a small INI-style file. Each lookup works out the path, opens the file and
 * scans it from the top, so an edit takes effect at the next call. A missing path, file or key
 * gives an empty string.
 */
#include "cloud/ServiceConfig.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zarvo {

namespace {

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::string unquote(const std::string& text) {
  // The length check keeps a lone quote from counting as both the opening and the closing one.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

std::string unescapeNewlines(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out.push_back('\n');
      // Skips the 'n' as well, so the two characters become one newline.
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

std::string ServiceConfig::configPath() {
  // An environment variable that is set but empty counts as unset, and the search moves on.
  if (const char* path = std::getenv("SKELVANE_CONFIG"); path && *path) return path;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg) + "/Skelvane/skelvane.conf";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/Skelvane/skelvane.conf";
  return {};
}

std::string ServiceConfig::value(const std::string& key) {
  const std::string path = configPath();
  if (path.empty()) return {};
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::string text = trim(line);
    // Section headers are skipped like comments, so the first matching key wins, whatever its
    // section.
    if (text.empty() || text[0] == ';' || text[0] == '#' || text[0] == '[') continue;
    const auto equals = text.find('=');
    if (equals == std::string::npos) continue;
    // Splits at the first '=' only, so the '=' padding at the end of Base64 text stays in the
    // value.
    if (trim(text.substr(0, equals)) == key) return unquote(trim(text.substr(equals + 1)));
  }
  return {};
}

std::string ServiceConfig::servicePublicKeyPem() {
  const std::string inlineKey = value("servicePublicKey");
  if (!inlineKey.empty()) return unescapeNewlines(inlineKey);
  // Consulted only when there is no inline key. A file that cannot be opened gives an empty
  // string.
  const std::string file = value("servicePublicKeyFile");
  if (file.empty()) return {};
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ServiceConfig::rdasLogin() { return value("rdasLogin"); }

std::string ServiceConfig::rdasPassword() { return value("rdasPassword"); }

}  // namespace zarvo
