// skelvane-local-service: the forecast-data service on this machine, for
// trying the program's downloads and for the program's tests.

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "tools/request/LocalService.h"
#include "tools/request/TestEnvironment.h"
#include "tools/request/TestService.h"

namespace {

using zarvo::testservice::Fault;

// Option names and defaults here repeat those in Options and parse(), so a change in one place
// needs the same change in the other.
constexpr const char* kUsage = R"(Usage: skelvane-local-service --port N --account LOGIN:PASSWORD [options]

Serves the forecast-data service on http://127.0.0.1:N/zarvoCloud (this
machine only): login and catalogue (cloud:getDataResourceInfo), forecasts
cut for the requested region, fields and times (cloud:getData) from the data
sets made at build time, and buoy observations (resource 128). It runs until
it is interrupted (Ctrl+C or SIGTERM).

Options:
  --port N                 port to listen on; 0 picks a free port
  --account LOGIN:PASSWORD an account the service accepts (repeatable)
  --accounts FILE          accounts, one LOGIN:PASSWORD per line
  --key-folder DIR         where the service's RSA key pair lives:
                           DIR/service-private.pem and DIR/service-public.pem,
                           made (4096 bits) when missing
                           [default: ~/.config/Skelvane/local-service]
  --private-key FILE       the service's private key (PEM) instead
  --write-client-config FILE
                           sets the program's service keys in its skelvane.conf
                           (endpoint, first account, public key file; other
                           lines stay), readable by its owner only
  --data DIR               folder of the forecast data sets [build's own]
  --run-time SECONDS       reference time of the served run, Unix seconds
                           [the last 00/06/12/18 UTC cycle]
  --buoy-file FILE         serve this KML file for buoy requests
                           [a feed made at request time]
  --port-file FILE         writes the port once listening
  --request-log FILE       appends one line per forecast download request:
                           resource=ID mask=HEX box=TOP,BOTTOM,LEFT,RIGHT
                           times=T1,T2,... (box in 1/1000 degree, Unix times)
  --help                   this text

Failures for tests (each download until --fault-count runs out):
  --fault NAME             one of: cut-connection, service-error, bad-zlib,
                           truncated-zlib, slow, stall-before-attachment,
                           stall-in-attachment, wrong-size, huge-size,
                           empty-attachment
  --fault-count N          the fault strikes the next N downloads only
  --error CODE:MESSAGE     status of service-error [3:Service temporarily unavailable]
  --slow BYTES:MILLISECONDS
                           slice and pause of slow streaming [4096:50];
                           alone it sets --fault slow
  --catalogue-error CODE:MESSAGE
                           the catalogue answers with this status

The program reaches the service through its skelvane.conf:
  [General]
  dataServiceEndpoint=http://127.0.0.1:N/zarvoCloud
  defaultAccountLogin=LOGIN
  defaultAccountPassword=PASSWORD
  servicePublicKeyFile=DIR/service-public.pem
)";

// Holds the command line after parse(). The initial values are the defaults, and some mark an
// option as not given: port -1 is refused by parse(), runTime 0 keeps the default cycle, and empty
// paths switch their feature off or select a default.
struct Options {
  int port = -1;
  std::vector<std::pair<std::string, std::string>> accounts;
  std::string keyFolder;
  std::string privateKey;
  std::string clientConfig;
  // The build has to define this macro as a string; --data replaces it.
  std::string data = ZARVO_SERVICE_DATA_DIR;
  int64_t runTime = 0;
  std::string buoyFile;
  std::string portFile;
  std::string requestLog;
  Fault fault = Fault::None;
  int faultCount = -1;
  int32_t errorCode = 3;
  std::string errorMessage = "Service temporarily unavailable";
  size_t slowBytes = 4096;
  int slowMilliseconds = 50;
  // A separate flag records that the option was given, so that every code, including 0, can be
  // passed on.
  bool catalogueError = false;
  int32_t catalogueCode = 0;
  std::string catalogueMessage;
};

// Ends with status 2. Being noreturn, it lets number() and defaultKeyFolder() end in a call to it
// without returning a value.
[[noreturn]] void fail(const std::string& text) {
  std::cerr << "skelvane-local-service: " << text << "\n";
  std::exit(2);
}

// Cuts at the first colon, so the second part may contain more: "ann:a:b" gives "ann" and "a:b".
// The first part must not be empty, the second may be. On false both outputs keep their values.
bool split(const std::string& text, std::string& first, std::string& second) {
  const auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  first = text.substr(0, colon);
  second = text.substr(colon + 1);
  return true;
}

long long number(const std::string& text, const std::string& option) {
  try {
    size_t used = 0;
    const long long value = std::stoll(text, &used);
    // stoll stops quietly at the first character it can't use, so "12x" is caught by comparing
    // lengths. Empty and overflowing text throws, and both cases end in the same message below.
    if (used == text.size()) return value;
  } catch (const std::exception&) {
  }
  fail(option + " wants a number, not '" + text + "'");
}

Fault faultNamed(const std::string& name) {
  static const std::map<std::string, Fault> faults = {
      {"none", Fault::None},
      {"cut-connection", Fault::CutConnection},
      {"service-error", Fault::ServiceError},
      {"bad-zlib", Fault::BadZlib},
      {"truncated-zlib", Fault::TruncatedZlib},
      {"slow", Fault::Trickle},
      {"stall-before-attachment", Fault::StallBeforeAttachment},
      {"stall-in-attachment", Fault::StallInAttachment},
      {"wrong-size", Fault::WrongSize},
      {"huge-size", Fault::HugeSize},
      {"empty-attachment", Fault::EmptyAttachment},
  };
  const auto found = faults.find(name);
  if (found == faults.end()) fail("unknown fault '" + name + "' (see --help)");
  return found->second;
}

void addAccount(Options& options, const std::string& text) {
  std::string login, password;
  if (!split(text, login, password)) fail("an account is LOGIN:PASSWORD");
  options.accounts.emplace_back(login, password);
}

// Reads the arguments in pairs of option and value. A repeated option replaces the earlier value,
// except that accounts add up. Any error ends the program through fail(), so a returned Options
// has a port and at least one account.
Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Tested before the value check because help is the one option that takes no value.
    if (option == "--help" || option == "-h") {
      std::cout << kUsage;
      std::exit(0);
    }
    if (i + 1 >= argc) fail(option + " wants a value (see --help)");
    const std::string value = argv[++i];
    std::string first, second;
    if (option == "--port") {
      const long long port = number(value, option);
      // The range is checked before narrowing. main() casts the port to 16 bits, where 70000 would
      // silently become 4464.
      if (port < 0 || port > 65535) fail("--port wants 0 to 65535");
      options.port = static_cast<int>(port);
    } else if (option == "--account") {
      addAccount(options, value);
    } else if (option == "--accounts") {
      std::ifstream in(value);
      if (!in) fail("cannot read " + value);
      // Empty lines and lines starting with # are skipped; any other line without a usable colon
      // ends the program through addAccount().
      for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') addAccount(options, line);
    } else if (option == "--key-folder") {
      options.keyFolder = value;
    } else if (option == "--private-key") {
      options.privateKey = value;
    } else if (option == "--write-client-config") {
      options.clientConfig = value;
    } else if (option == "--data") {
      options.data = value;
    } else if (option == "--run-time") {
      options.runTime = number(value, option);
    } else if (option == "--buoy-file") {
      options.buoyFile = value;
    } else if (option == "--port-file") {
      options.portFile = value;
    } else if (option == "--request-log") {
      options.requestLog = value;
    } else if (option == "--fault") {
      options.fault = faultNamed(value);
    } else if (option == "--fault-count") {
      options.faultCount = static_cast<int>(number(value, option));
    } else if (option == "--error" && split(value, first, second)) {
      // The split() call is part of the branch condition, so a value without a colon never gets
      // here and falls through to the last branch.
      options.errorCode = static_cast<int32_t>(number(first, option));
      options.errorMessage = second;
    } else if (option == "--slow" && split(value, first, second)) {
      options.slowBytes = static_cast<size_t>(number(first, option));
      options.slowMilliseconds = static_cast<int>(number(second, option));
      if (options.slowBytes == 0) fail("--slow wants at least one byte per slice");
      // An explicit fault is kept, whichever order the two options come in: a --fault before this
      // is not None, and one after it overwrites Trickle.
      if (options.fault == Fault::None) options.fault = Fault::Trickle;
    } else if (option == "--catalogue-error" && split(value, first, second)) {
      options.catalogueError = true;
      options.catalogueCode = static_cast<int32_t>(number(first, option));
      options.catalogueMessage = second;
    } else {
      // Also reached by --error, --slow and --catalogue-error when split() refuses their value,
      // hence the double wording.
      fail("unknown option or bad value: " + option + " " + value + " (see --help)");
    }
  }
  // Checked after the loop so that options may come in any order.
  if (options.port < 0) fail("--port is required (see --help)");
  // writeClientConfig() takes the front of this list, which must therefore not be empty.
  if (options.accounts.empty()) fail("give at least one --account LOGIN:PASSWORD (see --help)");
  return options;
}

// A file that can't be opened yields an empty string, just like an empty file; serviceKeys()
// treats both as unreadable.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writePrivate(const std::string& path, const std::string& text) {
  // Opening creates or empties the file, then the mode is narrowed to the owner, and only then is
  // the text written. Writing first would leave the secret readable under the default mode for a
  // moment.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
  out << text;
  if (!out) fail("cannot write " + path);
}

std::string defaultKeyFolder() {
  // A variable that is set but empty counts as unset, otherwise the folder would start at the root
  // directory.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg) + "/Skelvane/local-service";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/Skelvane/local-service";
  fail("no HOME: give --key-folder or --private-key");
}

// The private key's PEM text and the public key file for the program.
std::pair<std::string, std::string> serviceKeys(const Options& options) {
  // With a key given directly, the path of its public half is not known. The empty second value
  // tells writeClientConfig() to leave servicePublicKeyFile alone.
  if (!options.privateKey.empty()) {
    const std::string pem = readText(options.privateKey);
    if (pem.empty()) fail("cannot read " + options.privateKey);
    return {pem, std::string()};
  }
  const std::string folder = options.keyFolder.empty() ? defaultKeyFolder() : options.keyFolder;
  std::error_code error;
  // The error is not examined here; if the folder can't be made, writing the private key below
  // fails and ends the program.
  std::filesystem::create_directories(folder, error);
  const std::string privatePath = folder + "/service-private.pem";
  const std::string publicPath = folder + "/service-public.pem";
  // The two files must belong together, so if either is missing both are made again. A private key
  // whose public file was deleted is therefore replaced, and clients need the new public key.
  if (!std::filesystem::exists(privatePath) || !std::filesystem::exists(publicPath)) {
    std::string privatePem, publicPem;
    zarvo::testservice::MakeRsaKeyPair(4096, privatePem, publicPem);
    writePrivate(privatePath, privatePem);
    std::ofstream(publicPath, std::ios::binary | std::ios::trunc) << publicPem;
  }
  // Read back from disk even when just made, so new and existing keys take the same path and the
  // same check.
  const std::string pem = readText(privatePath);
  if (pem.empty()) fail("cannot read " + privatePath);
  // Made absolute because the path goes into another program's configuration, and that program may
  // run in a different directory.
  return {pem, std::filesystem::absolute(publicPath).string()};
}

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  // Text made only of blanks has to return here, since substr() throws when given npos as its
  // start.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Sets the program's service keys in its configuration file; other lines
// of an existing file stay as they are.
void writeClientConfig(const Options& options, const std::string& endpoint, const std::string& publicKeyFile) {
  std::vector<std::pair<std::string, std::string>> values = {
      {"dataServiceEndpoint", endpoint},
      {"defaultAccountLogin", options.accounts.front().first},
      {"defaultAccountPassword", options.accounts.front().second}};
  if (!publicKeyFile.empty()) values.emplace_back("servicePublicKeyFile", publicKeyFile);
  std::vector<std::string> lines;
  {
    // A missing file simply gives no lines. The block closes the stream before the same path is
    // rewritten at the end.
    std::ifstream in(options.clientConfig);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  if (lines.empty()) lines.push_back("[General]");
  for (const auto& [key, value] : values) {
    // Compares only the trimmed text before the first '=', so "defaultAccountLogin = ann" matches
    // and its whole line is replaced. The init-capture is needed because C++17 lambdas can't
    // capture a structured binding by name.
    const auto same = std::find_if(lines.begin(), lines.end(), [&key = key](const std::string& line) {
      const auto equals = line.find('=');
      return equals != std::string::npos && trim(line.substr(0, equals)) == key;
    });
    if (same != lines.end()) {
      *same = key + "=" + value;
    } else {
      const auto general = std::find(lines.begin(), lines.end(), "[General]");
      // Each new key goes directly under the header and pushes down those added before it, so in a
      // new file the keys end up in reverse order of the list above.
      lines.insert(general == lines.end() ? lines.end() : general + 1, key + "=" + value);
    }
  }
  std::ostringstream text;
  for (const auto& line : lines) text << line << "\n";
  // The file holds the account's password, hence the owner-only write.
  writePrivate(options.clientConfig, text.str());
}

// One line of the request log for a download request.
std::string describeRequest(const zarvo::testservice::SeenRequest& request) {
  std::ostringstream line;
  // The hex setting sticks to the stream, so it is switched back before the box. Five selected
  // fields show as mask=1f, without a 0x prefix.
  line << "resource=" << request.resourceId << " mask=" << std::hex << request.mdacl << std::dec
       << " box=" << request.top << "," << request.bottom << "," << request.left << "," << request.right << " times=";
  // The comma precedes every time but the first; a request without times ends in "times=".
  for (size_t i = 0; i < request.timePoints.size(); ++i) line << (i ? "," : "") << request.timePoints[i];
  return line.str();
}

}  // namespace

// Sets everything up before start(), so that no request meets a half-configured service. What
// depends on the actual port, namely the client configuration, port file and greeting, comes after
// it.
int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  // The signals that end the service are taken by sigwait below; every
  // thread started from here on inherits the blocked set.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  const auto [privatePem, publicKeyFile] = serviceKeys(options);
  zarvo::testservice::TestService service;
  // Declared after the service it refers to, so it is destroyed first. The provider calls into it,
  // which is why stop() has to come before the end of main().
  zarvo::testservice::LocalService local(service);
  std::string error;
  if (!local.loadData(options.data, error)) fail(error);
  if (options.runTime != 0) local.setRunTime(options.runTime);
  if (!options.buoyFile.empty()) local.setBuoyFile(options.buoyFile);
  // Publishes the same items that the constructor of LocalService did, this time with the error
  // status.
  if (options.catalogueError) {
    std::vector<zarvo::testservice::CatalogueItem> items;
    for (const auto& resource : local.resources()) items.push_back(resource.item);
    service.setCatalogue(items, options.catalogueCode, options.catalogueMessage);
  }
  if (!options.requestLog.empty()) {
    // The provider is stored in a std::function, which needs a copyable callable. A std::mutex
    // can't be copied, so the copies share one through the pointer.
    auto logMutex = std::make_shared<std::mutex>();
    // Takes the place of the provider LocalService registered, so it has to call answer() itself
    // after logging.
    service.setForecastProvider([&local, logMutex, path = options.requestLog](
                                    const zarvo::testservice::SeenRequest& request,
                                    const zarvo::testservice::CatalogueItem* item) {
      {
        std::lock_guard<std::mutex> lock(*logMutex);
        // Opened and closed for each request, so the line is written out before the answer is
        // made. The box is logged as requested, before any clipping.
        std::ofstream(path, std::ios::app) << describeRequest(request) << std::endl;
      }
      return local.answer(request, item);
    });
  }
  service.setPrivateKeyPem(privatePem);
  for (const auto& [login, password] : options.accounts) service.addAccount(login, password);
  service.setServiceError(options.errorCode, options.errorMessage);
  service.setTrickle(options.slowBytes, options.slowMilliseconds);
  service.setFault(options.fault);
  service.setFaultCount(options.faultCount);
  if (!service.start(static_cast<uint16_t>(options.port)))
    fail("cannot listen on 127.0.0.1:" + std::to_string(options.port));

  std::error_code ignored;
  // Must follow start(): with --port 0 the endpoint is known only once a port has been picked.
  if (!options.clientConfig.empty()) writeClientConfig(options, service.endpoint(), publicKeyFile);
  if (!options.portFile.empty()) {
    // Written under another name and then renamed, so whoever waits for the port file never finds
    // it empty or half written. The temporary stream closes at the end of its statement, before
    // the rename.
    const std::string partial = options.portFile + ".partial";
    std::ofstream(partial) << service.port() << "\n";
    // A failed rename is ignored and the service runs on without the port file.
    std::filesystem::rename(partial, options.portFile, ignored);
  }
  // LocalServiceProcess waits for "listening on " in this line and takes the rest as the endpoint,
  // so the wording is a contract. The flush by std::endl matters because output to a pipe is
  // buffered.
  std::cout << "skelvane-local-service: listening on " << service.endpoint() << std::endl;

  int signal = 0;
  // The main thread sleeps here until one of the blocked signals arrives. They must stay blocked,
  // or their default action would end the process without the stop() below.
  sigwait(&stopSignals, &signal);
  service.stop();
  std::cout << "skelvane-local-service: stopped" << std::endl;
  return 0;
}
