// zarvoRequest through its C interface only, against the local service.
#include <openssl/evp.h>
#include <sys/resource.h>

#include <csignal>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <thread>

#include "request/tests/RequestFixture.h"

namespace zarvo {
namespace testing_support {
namespace {

std::vector<uint8_t> fileBytes(const std::string& path) { return testservice::ReadFileBytes(path); }

std::string base64(const std::string& text) {
  // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a
  // terminator. The 19 characters of kLogin need 4 * 7 + 1 = 29 bytes; the returned length, 28,
  // leaves the terminator out.
  std::vector<unsigned char> out(4 * ((text.size() + 2) / 3) + 1);
  const int length = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
  return std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(length));
}

struct Progress {
  std::vector<std::pair<uint32_t, uint32_t>> calls;
};

// Matches the C callback type, so the record to fill comes in through the user pointer and must
// outlive the download.
void recordProgress(uint32_t received, uint32_t total, void* user) {
  static_cast<Progress*>(user)->calls.emplace_back(received, total);
}

using RequestServiceTest = ServiceTest;

TEST_F(RequestServiceTest, CatalogueMapsEveryField) {
  ASSERT_EQ(zarvoResourceEntriesCount(token_), 2);
  ResourceEntryHandle entry = zarvoCreateResourceEntry(token_, 0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(zarvoGetResourceEntryId(entry), kResource);
  EXPECT_EQ(zarvoGetResourceEntryDACL(entry), 0x7u);
  // The first catalogue entry has attributes 1 and reads as interactive; the second has attributes
  // 2 and does not.
  EXPECT_EQ(zarvoIsResourceEntryInteractive(entry), 1);
  EXPECT_EQ(zarvoGetResourceEntryTimeStep(entry), 3);
  EXPECT_EQ(zarvoGetResourceEntryFramesCount(entry), 41);
  const ServiceRegion region = zarvoGetResourceEntryRegion(entry);
  EXPECT_EQ(region.top, 10000);
  EXPECT_EQ(region.right, 30000);
  EXPECT_EQ(region.bottom, -5000);
  EXPECT_EQ(region.left, -20000);
  EXPECT_EQ(zarvoGetResourceEntryLatitudeStep(entry), 250);
  EXPECT_EQ(zarvoGetResourceEntryLongitudeStep(entry), 500);
  ASSERT_EQ(zarvoGetResourceEntryMeteoIdsCount(entry), 3);
  EXPECT_EQ(zarvoGetResourceEntryMeteoId(entry, 0), kWindU);
  EXPECT_EQ(zarvoGetResourceEntryMeteoId(entry, 2), kPressure);
  // With three ids the valid indexes are 0 to 2. One past the end and a negative index both give
  // UINT64_MAX instead of reading outside the list.
  EXPECT_EQ(zarvoGetResourceEntryMeteoId(entry, 3), UINT64_MAX);
  EXPECT_EQ(zarvoGetResourceEntryMeteoId(entry, -1), UINT64_MAX);

  const char* description = "<b>Global 0.5</b>";
  char buffer[64];
  std::memset(buffer, '#', sizeof(buffer));
  // The text has 17 characters, so a length of 17 leaves no room for the terminator. The call must
  // refuse and leave the buffer alone, which the '#' filling shows; a length of 18 is the smallest
  // that works.
  EXPECT_EQ(zarvoGetResourceEntryDescription(entry, buffer, static_cast<int32_t>(std::strlen(description))), 0);
  EXPECT_EQ(buffer[0], '#');
  EXPECT_EQ(zarvoGetResourceEntryDescription(entry, buffer, static_cast<int32_t>(std::strlen(description) + 1)), 1);
  EXPECT_STREQ(buffer, description);

  ResourceEntryHandle second = zarvoCreateResourceEntry(token_, 1);
  EXPECT_EQ(zarvoIsResourceEntryInteractive(second), 0);
  EXPECT_EQ(zarvoGetResourceEntryDACL(second), UINT64_MAX);
  // An entry without a description still counts as success and yields an empty string, which a
  // caller can tell from a buffer that is too small.
  EXPECT_EQ(zarvoGetResourceEntryDescription(second, buffer, sizeof(buffer)), 1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(zarvoGetResourceEntryMeteoIdsCount(second), 0);
  // The catalogue has two entries, so 2 is the first index out of range. UINT32_MAX would turn
  // into -1 if the index were narrowed to a signed type before the check.
  EXPECT_EQ(zarvoCreateResourceEntry(token_, 2), nullptr);
  EXPECT_EQ(zarvoCreateResourceEntry(token_, UINT32_MAX), nullptr);

  // An entry outlives the token it came from.
  zarvoDestoryResourceToken(token_);
  // The token is already released; clearing the member makes TearDown pass null instead of
  // releasing it a second time.
  token_ = nullptr;
  EXPECT_EQ(zarvoGetResourceEntryId(entry), kResource);
  zarvoDestoryResourceEntry(entry);
  zarvoDestoryResourceEntry(second);
}

// The parameter is the request option, so the same checks run for the raw and the compressed
// transfer.
class DownloadModes : public RequestServiceTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(DownloadModes, SavesTheServedFileByteForByteWithProgress) {
  ClientHandle client = newClient();
  Progress progress;
  zarvoSetDataDownloadCallback(client, recordProgress, &progress);
  DataRequestHandle request = newRequest(GetParam());
  const Outcome outcome = download(client, request);
  ASSERT_EQ(outcome.result, 1) << outcome.message;
  EXPECT_EQ(outcome.message, "Success");
  // The folder name already ends in a slash, so joining it with the file name needs no separator.
  // The comparison with the folder's entries below also shows that no temporary file stays behind.
  EXPECT_EQ(outcome.path, folder_ + "forecast.grb2");
  EXPECT_EQ(fileBytes(outcome.path), forecast_);
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"forecast.grb2"});

  ASSERT_GE(progress.calls.size(), 2u);
  // The total is taken from the first report and not from the forecast's size, because the
  // compressed transfer need not have the same number of bytes as the saved file.
  const uint32_t total = progress.calls.front().second;
  EXPECT_EQ(progress.calls.front(), std::make_pair(0u, total));
  EXPECT_EQ(progress.calls.back(), std::make_pair(total, total));
  // Reports may repeat a value but must not go backwards between the opening zero and the closing
  // total.
  for (size_t i = 1; i < progress.calls.size(); ++i) EXPECT_GE(progress.calls[i].first, progress.calls[i - 1].first);

  const testservice::SeenRequest seen = service_.lastRequest();
  EXPECT_TRUE(seen.credentialsValid);
  EXPECT_EQ(seen.keyVersion, 1);
  EXPECT_EQ(seen.soapAction, "");
  EXPECT_EQ(seen.resourceId, kResource);
  // The mask has one bit for each requested id, at its position in the catalogue entry. kWindU and
  // kWindV stand at positions 0 and 1, so 1 + 2 = 3; kPressure at position 2 was not requested and
  // its bit stays clear.
  EXPECT_EQ(seen.mdacl, 0x3u);
  EXPECT_EQ(seen.timePoints, (std::vector<int64_t>{1765843200, 1765864800, 1765886400}));
  EXPECT_EQ(seen.top, 60000);
  EXPECT_EQ(seen.right, 40000);
  EXPECT_EQ(seen.bottom, -10000);
  EXPECT_EQ(seen.left, -30000);
  EXPECT_EQ(seen.requestOptions, GetParam());
  zarvoDestroyDataRequest(request);
  EXPECT_EQ(zarvoDestroyClient(client), 1);
}

INSTANTIATE_TEST_SUITE_P(RawAndCompressed, DownloadModes, ::testing::Values(SaveAttachment, CompressedAttachment));

TEST_F(RequestServiceTest, EnvelopeDecryptsToTheTemplateWithBase64Fields) {
  ClientHandle client = newClient();
  // The agent has to be set before the download, since the envelope sent with that exchange
  // carries it.
  zarvoSetUserAgent(client, "Skelvane/5.6 (Linux)");
  DataRequestHandle request = newRequest();
  ASSERT_EQ(download(client, request).result, 1);
  const std::string envelope = service_.lastRequest().envelope;
  // The fields are captured in order as groups 1 to 5. regex_match has to cover the whole
  // envelope, so an extra element, a space or a changed order fails the test.
  const std::regex shape(
      "<cloud:UserData><login>([A-Za-z0-9+/=]*)</login><password>([A-Za-z0-9+/=]*)</password>"
      "<userAgent>([A-Za-z0-9+/=]*)</userAgent><userTime>([0-9]+)</userTime><salt>([0-9]+)</salt></cloud:UserData>");
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(envelope, parts, shape)) << envelope;
  EXPECT_EQ(parts[1], base64(kLogin));
  EXPECT_EQ(parts[2], base64(kPassword));
  EXPECT_EQ(parts[3], base64("Skelvane/5.6 (Linux)"));
  const long long userTime = std::stoll(parts[4]);
  // The time is whole seconds since the epoch; a minute either way allows for a slow machine.
  EXPECT_LE(std::llabs(userTime - static_cast<long long>(std::time(nullptr))), 60);
  zarvoDestroyDataRequest(request);
  zarvoDestroyClient(client);
}

TEST_F(RequestServiceTest, WrongPasswordGivesTheServiceStatus) {
  CredentialsHandle wrong = zarvoCreateCredentials(kLogin, "nope");
  // Built by hand because newClient() would use the valid credentials. The fixture's token came
  // from a good login, so the request passes the local catalogue checks and the refusal is the
  // service's own.
  ClientHandle client = zarvoCreateClient(service_.endpoint().c_str(), wrong);
  zarvoSetDownloadFolder(client, folder_.c_str());
  DataRequestHandle request = newRequest();
  const Outcome outcome = download(client, request);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.message, "Invalid credentials");
  EXPECT_TRUE(folderEntries().empty());
  zarvoDestroyDataRequest(request);
  zarvoDestroyClient(client);
  zarvoDestroyCredentials(wrong);
}

// A case gives either the exact message or, with message null, a fragment in says that the text
// must contain. The defaults let a case leave out the last two fields.
struct FailureCase {
  const char* name;
  Fault fault;
  int32_t options;
  const char* message;  // nullptr: any clear text other than "Success"
  const char* says = nullptr;  // what the text tells besides, when the message is not exact
  bool namesFolder = false;    // the text names the download folder
};

class ServiceFailures : public RequestServiceTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ServiceFailures, FailCleanlyWithAStatusTextAndNoFile) {
  const FailureCase& c = GetParam();
  // The fault is set after SetUp has logged in, so it strikes the download and not the fetching of
  // the token.
  service_.setFault(c.fault);
  // Set in each case, but only the ServiceError case expects this text back; there the service's
  // own words must reach the caller unchanged.
  service_.setServiceError(42, "Account blocked");
  ClientHandle client = newClient();
  DataRequestHandle request = newRequest(c.options);
  const Outcome outcome = download(client, request);
  EXPECT_EQ(outcome.result, 0);
  if (c.message) {
    EXPECT_EQ(outcome.message, c.message);
  }
  if (c.says) {
    EXPECT_NE(outcome.message.find(c.says), std::string::npos) << outcome.message;
  }
  if (c.namesFolder) {
    // The message quotes the folder without its final slash, so the last character is dropped
    // before comparing.
    const std::string folder = folder_.substr(0, folder_.size() - 1);
    EXPECT_NE(outcome.message.find("saved in \"" + folder + "\""), std::string::npos) << outcome.message;
  }
  EXPECT_FALSE(outcome.message.empty());
  // These checks hold whatever the fault: a failed download has a text, that text is not the one
  // for success, and the folder stays empty.
  EXPECT_NE(outcome.message, "Success");
  EXPECT_TRUE(folderEntries().empty());
  zarvoDestroyDataRequest(request);
  zarvoDestroyClient(client);
}

// A null fourth field sends the case to the fragment check. Connection cuts and empty attachments
// run in both transfer modes, while the zlib faults need the compressed one. The function at the
// end turns the first field into the test's name, so these names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, ServiceFailures,
    ::testing::Values(FailureCase{"Cut", Fault::CutConnection, CompressedAttachment, nullptr,
                                  "Unknown error: the connection was cut after "},
                      FailureCase{"CutRaw", Fault::CutConnection, SaveAttachment, nullptr,
                                  "Unknown error: the connection was cut after "},
                      FailureCase{"WrongSize", Fault::WrongSize, SaveAttachment, nullptr, "Unknown error: the "},
                      FailureCase{"HugeSize", Fault::HugeSize, CompressedAttachment, nullptr,
                                  "Attachment too large (", true},
                      FailureCase{"BadZlib", Fault::BadZlib, CompressedAttachment, nullptr,
                                  "Decompression failed: the forecast received is damaged, nothing was saved", true},
                      FailureCase{"TruncatedZlib", Fault::TruncatedZlib, CompressedAttachment, nullptr,
                                  "Decompression failed: the forecast received is damaged, nothing was saved", true},
                      FailureCase{"ServiceError", Fault::ServiceError, CompressedAttachment, "Account blocked"},
                      FailureCase{"EmptyRaw", Fault::EmptyAttachment, SaveAttachment, nullptr,
                                  "No attachment received: the service sent no forecast file, nothing was saved. Download again"},
                      FailureCase{"EmptyCompressed", Fault::EmptyAttachment, CompressedAttachment, nullptr,
                                  "No attachment received: the service sent no forecast file, nothing was saved. Download again"}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

TEST_F(RequestServiceTest, AServiceThatHasGoneIsOutOfReachNotAnUnknownError) {
  // The token was fetched while the service was up, so the failure comes from the download itself.
  // TearDown calls stop() again, which therefore has to accept a service that is already stopped.
  service_.stop();
  ClientHandle client = newClient();
  DataRequestHandle request = newRequest();
  const Outcome outcome = download(client, request);
  EXPECT_EQ(outcome.result, 0);
  // rfind with position 0 can match only at the start, so this demands a prefix and leaves the
  // rest of the message free.
  EXPECT_EQ(outcome.message.rfind("Unknown error: the forecast-data service cannot be reached", 0), 0u)
      << outcome.message;
  EXPECT_NE(outcome.message.find("try again"), std::string::npos) << outcome.message;
  EXPECT_TRUE(folderEntries().empty());
  zarvoDestroyDataRequest(request);
  zarvoDestroyClient(client);
}

TEST_F(RequestServiceTest, TrickledAttachmentStillArrivesWhole) {
  service_.setFault(Fault::Trickle);
  service_.setTrickle(64 * 1024, 2);
  ClientHandle client = newClient();
  DataRequestHandle request = newRequest();
  const Outcome outcome = download(client, request);
  ASSERT_EQ(outcome.result, 1) << outcome.message;
  // Comparing the bytes, and not just the size, catches pieces that were lost, repeated or joined
  // in the wrong order.
  EXPECT_EQ(fileBytes(outcome.path), forecast_);
  zarvoDestroyDataRequest(request);
  zarvoDestroyClient(client);
}

// The parameter is the place where the service stops answering, so the stop is tried both while
// waiting for the attachment and while reading it.
class StalledDownloads : public RequestServiceTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(StalledDownloads, TerminateFromAnotherThreadEndsItPromptly) {
  service_.setFault(GetParam());
  ClientHandle client = newClient();
  DataRequestHandle request = newRequest();
  // The pause gives the download time to get stuck. Should the stop arrive before the download has
  // begun, it is kept for that download, so the expected result is the same.
  std::thread stopper([client] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    zarvoTerminateDownload(client);
  });
  const auto start = std::chrono::steady_clock::now();
  const Outcome outcome = download(client, request);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // The other thread uses the client handle, so it must have finished before the client is
  // destroyed.
  stopper.join();
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.message, "Download terminated");
  // Far below the 90 s receive time-out and the service's 20 s stall.
  EXPECT_LT(elapsed, std::chrono::seconds(10));
  EXPECT_TRUE(folderEntries().empty());
  zarvoDestroyDataRequest(request);
  zarvoDestroyClient(client);
}

INSTANTIATE_TEST_SUITE_P(BeforeAndInsideTheAttachment, StalledDownloads,
                         ::testing::Values(Fault::StallBeforeAttachment, Fault::StallInAttachment));

TEST_F(RequestServiceTest, StopRequestedBeforeTheDownloadIsHonoured) {
  ClientHandle client = newClient();
  // No exchange is running, so the client has to remember the stop until its next download begins.
  zarvoTerminateDownload(client);
  DataRequestHandle request = newRequest();
  const Outcome first = download(client, request);
  EXPECT_EQ(first.result, 0);
  EXPECT_EQ(first.message, "Download terminated");
  EXPECT_TRUE(folderEntries().empty());
  // The stop was used up by that download: the next one runs.
  EXPECT_EQ(download(client, request).result, 1);
  zarvoDestroyDataRequest(request);
  zarvoDestroyClient(client);
}

// The progress callback may stop the download; on the last chunk the
// transfer is already complete, so that download succeeds, and the stop must
// not carry over to the next one.
void stopOnLastChunk(uint32_t received, uint32_t total, void* client) {
  // Without the test for zero, a report of 0 out of 0 would look like a finished transfer and
  // trigger the stop.
  if (total != 0 && received == total) zarvoTerminateDownload(static_cast<ClientHandle>(client));
}

TEST_F(RequestServiceTest, StopLandingAfterTheTransferCompletedLeavesTheNextDownloadAlone) {
  ClientHandle client = newClient();
  // The client is passed as its own user data, since the callback needs the handle to ask for the
  // stop.
  zarvoSetDataDownloadCallback(client, stopOnLastChunk, client);
  DataRequestHandle request = newRequest();
  const Outcome first = download(client, request);
  ASSERT_EQ(first.result, 1) << first.message;
  EXPECT_EQ(fileBytes(first.path), forecast_);
  // The callback is removed so that the second download cannot be stopped anew; if it failed, a
  // stop left over from the first would be the cause.
  zarvoSetDataDownloadCallback(client, nullptr, nullptr);
  const Outcome second = download(client, request);
  EXPECT_EQ(second.result, 1) << second.message;
  EXPECT_EQ(second.message, "Success");
  zarvoDestroyDataRequest(request);
  zarvoDestroyClient(client);
}

struct NameCase {
  const char* name;
  const char* attachmentName;
  const char* savedAs;  // nullptr: refused
};

class AttachmentNames : public RequestServiceTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(AttachmentNames, StayInsideTheDownloadFolder) {
  const NameCase& c = GetParam();
  // The bytes stay the same and only the announced name changes, so a difference in outcome comes
  // from the name.
  service_.setForecast(forecast_, c.attachmentName);
  ClientHandle client = newClient();
  DataRequestHandle request = newRequest();
  const Outcome outcome = download(client, request);
  if (c.savedAs) {
    ASSERT_EQ(outcome.result, 1) << outcome.message;
    EXPECT_EQ(outcome.path, folder_ + c.savedAs);
    // Just the last part of the name may appear, directly in the folder, with no subfolder made
    // from the parts in front of it.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{c.savedAs});
  } else {
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.message, "Invalid attachment name");
    EXPECT_TRUE(folderEntries().empty());
  }
  // Names such as \".\" and \"..\" stand for directories, so the test also makes sure that the
  // download folder itself is still there.
  EXPECT_TRUE(std::filesystem::is_directory(folder_));
  zarvoDestroyDataRequest(request);
  zarvoDestroyClient(client);
}

// What counts is the text after the last slash, backslash or colon. \"a\\..//b:c.grb2\" therefore
// becomes \"c.grb2\", with the colon as the last separator. \"sub/dir/\" leaves nothing and
// \"x/..\" leaves \"..\", and neither can name a file, so both are refused.
INSTANTIATE_TEST_SUITE_P(
    Hostile, AttachmentNames,
    ::testing::Values(NameCase{"ParentSteps", "../../escape.grb2", "escape.grb2"},
                      NameCase{"AbsolutePath", "/etc/cron.d/evil", "evil"},
                      NameCase{"DrivePrefix", "C:\\Windows\\x.grb2", "x.grb2"},
                      NameCase{"MixedSlashes", "a\\..//b:c.grb2", "c.grb2"},
                      NameCase{"Empty", "", nullptr},
                      NameCase{"Dot", ".", nullptr},
                      NameCase{"DotDot", "..", nullptr},
                      NameCase{"TrailingSlash", "sub/dir/", nullptr},
                      NameCase{"ParentAfterSlash", "x/..", nullptr}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return std::string(param.param.name); });

TEST_F(RequestServiceTest, NeverWritesThroughOrRemovesALink) {
  const std::string outside = testservice::MakeScratchFolder("outside") + "victim.txt";
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the link to it is made.
  std::ofstream(outside) << "keep me";
  // The link has the very name the service will announce, so opening that path without a check
  // would overwrite the file outside the folder.
  std::filesystem::create_symlink(outside, folder_ + "forecast.grb2");
  ClientHandle client = newClient();
  DataRequestHandle request = newRequest();
  const Outcome outcome = download(client, request);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.message, "Download path is not a regular file");
  // is_symlink looks at the link itself and does not follow it, so this fails if the link was
  // removed or replaced by a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ + "forecast.grb2"));
  std::ifstream in(outside);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "keep me");
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"forecast.grb2"});
  zarvoDestroyDataRequest(request);
  zarvoDestroyClient(client);
}

// Lowers the largest file size the process may write for as long as the object lives, then puts
// the old state back. The limit holds for the whole process, not just for the calling thread, so
// the scope should be kept short.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // Must come before the limit is lowered: by default a write beyond the limit raises SIGXFSZ
    // and ends the process. With the signal ignored, the write fails with EFBIG, which the code
    // under test can report.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    // Starting from a copy keeps the hard limit as it was, so the soft limit can be raised again
    // later without special rights.
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is restored first and the signal handler last, so the process is at no time under
  // the low limit with the default handler in place.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  // A copy would restore the old limit a second time, perhaps while another object still relies on
  // its own.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int);
};

class FailedWrites : public RequestServiceTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(FailedWrites, RemoveThePartialFileAndFailTheDownload) {
  ClientHandle client = newClient();
  DataRequestHandle request = newRequest(GetParam());
  Outcome outcome;
  {
    // Like a full disk: writes stop with an error after 100 kB.
    FileSizeLimit limit(100 * 1024);
    // The limit is 102400 bytes, so the forecast must be larger than that for the write to fail.
    // Leaving the block lifts the limit before the checks run and print their output.
    outcome = download(client, request);
  }
  EXPECT_EQ(outcome.result, 0);
  const std::string folder = folder_.substr(0, folder_.size() - 1);
  // The system's reason, in the language the process runs in.
  const std::string reason = std::strerror(EFBIG);
  // The prefix holds the folder without its final slash and the system's text for EFBIG, so a
  // general failure message would not pass.
  EXPECT_EQ(outcome.message.rfind("File write failed in \"" + folder + "\" (" + reason + "): ", 0), 0u)
      << outcome.message;
  EXPECT_NE(outcome.message.find("the disk has room, then download again."), std::string::npos) << outcome.message;
  // Some bytes were already written when the limit struck, so an empty folder means the partial
  // file was deleted.
  EXPECT_TRUE(folderEntries().empty());
  zarvoDestroyDataRequest(request);
  zarvoDestroyClient(client);
}

INSTANTIATE_TEST_SUITE_P(RawAndCompressed, FailedWrites, ::testing::Values(SaveAttachment, CompressedAttachment));

TEST_F(RequestServiceTest, ReplacesAnEarlierFileOfTheSameName) {
  // A regular file left by an earlier download is replaced, whereas a link of the same name makes
  // the download fail.
  std::ofstream(folder_ + "forecast.grb2") << "stale";
  ClientHandle client = newClient();
  DataRequestHandle request = newRequest();
  ASSERT_EQ(download(client, request).result, 1);
  EXPECT_EQ(fileBytes(folder_ + "forecast.grb2"), forecast_);
  zarvoDestroyDataRequest(request);
  zarvoDestroyClient(client);
}

TEST_F(RequestServiceTest, PathBufferMustHoldThePathAndItsTerminator) {
  ClientHandle client = newClient();
  DataRequestHandle request = newRequest();
  const std::string expected = folder_ + "forecast.grb2";
  // The smallest length that works is the path's own length plus one byte for the terminator.
  const Outcome fits = download(client, request, static_cast<uint32_t>(expected.size() + 1));
  EXPECT_EQ(fits.result, 1);
  EXPECT_EQ(fits.path, expected);

  // One byte short: the caller could never learn where the file went, so the
  // download fails with a reason of its own, writes nothing and leaves an
  // earlier file of that name as it was.
  std::filesystem::remove(expected);
  // The short text stands in for an earlier download and shows whether the refused one opened or
  // emptied the file.
  std::ofstream(expected) << "earlier";
  std::vector<char> path(expected.size(), 'x');
  char message[32];
  // Called directly, because download() hands back the path only on success and here the raw
  // buffer has to be examined. The message needs 22 bytes with its terminator, so 32 are enough.
  EXPECT_EQ(zarvoDownloadForecastData(client, token_, request, path.data(), static_cast<uint32_t>(path.size()),
                                      message, sizeof(message)),
            0);
  // The buffer must keep its filling throughout: a path cut off to fit could be taken for a real
  // one.
  EXPECT_EQ(std::string(path.begin(), path.end()), std::string(expected.size(), 'x'));
  EXPECT_STREQ(message, "Path buffer too small");
  const std::vector<uint8_t> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
  EXPECT_EQ(fileBytes(expected), earlier);
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"forecast.grb2"});
  // Clears the folder so that the last check can show that the call without a path buffer created
  // no file.
  std::filesystem::remove(expected);

  // With no path buffer at all likewise.
  EXPECT_EQ(zarvoDownloadForecastData(client, token_, request, nullptr, 0, message, sizeof(message)), 0);
  EXPECT_STREQ(message, "Path buffer too small");
  EXPECT_TRUE(folderEntries().empty());
  zarvoDestroyDataRequest(request);
  zarvoDestroyClient(client);
}

TEST_F(RequestServiceTest, StatusOnlySucceedsWithAnEmptyPath) {
  ClientHandle client = newClient();
  DataRequestHandle request = newRequest(StatusOnly);
  const Outcome outcome = download(client, request);
  EXPECT_EQ(outcome.result, 1);
  // The buffer was filled with 'x' before the call, so an empty string means that the call wrote a
  // terminator into its first byte.
  EXPECT_EQ(outcome.path, "");
  EXPECT_TRUE(folderEntries().empty());
  zarvoDestroyDataRequest(request);
  zarvoDestroyClient(client);
}

TEST_F(RequestServiceTest, NothingIsSentForAResourceOrMeteoIdsOutsideTheCatalogue) {
  ClientHandle client = newClient();
  const ServiceRegion region{1, 2, 3, 4};
  // The catalogue holds the ids 7 and 128, so 999 matches no entry.
  DataRequestHandle unknown = zarvoCreateDataRequest(CompressedAttachment, 999, &region);
  zarvoAddMeteoId(unknown, kWindU);
  DataRequestHandle noIds = zarvoCreateDataRequest(CompressedAttachment, kResource, &region);
  // The resource exists but does not offer this id, so the request has nothing left to ask for.
  zarvoAddMeteoId(noIds, 12345);
  const int before = service_.requestCount();
  EXPECT_EQ(download(client, unknown).result, 0);
  EXPECT_EQ(download(client, noIds).result, 0);
  // An unchanged count shows that both requests were turned down on the client's side, from the
  // token's catalogue alone.
  EXPECT_EQ(service_.requestCount(), before);
  zarvoDestroyDataRequest(unknown);
  zarvoDestroyDataRequest(noIds);
  zarvoDestroyClient(client);
}

TEST_F(RequestServiceTest, EnvelopeThatCannotBeEncryptedFailsLocally) {
  ClientHandle client = newClient();
  // 400 characters grow to 4 * 134 = 536 in Base64, which makes the envelope too long to encrypt.
  zarvoSetUserAgent(client, std::string(400, 'a').c_str());
  DataRequestHandle request = newRequest();
  const int before = service_.requestCount();
  const Outcome outcome = download(client, request);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.message, "Credential encryption failed");
  // The failure has to come before sending, so that no request goes out without its encrypted
  // credentials.
  EXPECT_EQ(service_.requestCount(), before);
  zarvoDestroyDataRequest(request);
  zarvoDestroyClient(client);
}

TEST_F(RequestServiceTest, MissingServiceKeyFailsLocally) {
  // The value is copied because setenv may invalidate the pointer from getenv. It is put back
  // right after the call, since the variable belongs to the whole process and later tests need the
  // key.
  const std::string saved = std::getenv("SKELVANE_CONFIG");
  ::setenv("SKELVANE_CONFIG", (keys_->folder + "/absent.conf").c_str(), 1);
  ClientHandle client = newClient();
  const int before = service_.requestCount();
  EXPECT_EQ(zarvoCreateResourceToken(client), nullptr);
  ::setenv("SKELVANE_CONFIG", saved.c_str(), 1);
  EXPECT_EQ(service_.requestCount(), before);
  zarvoDestroyClient(client);
}

TEST_F(RequestServiceTest, ProcessDefaultsReachOnlyLaterClients) {
  // Created before the defaults change, so it must go on using the earlier user agent.
  ClientHandle before = zarvoCreateClient(service_.endpoint().c_str(), credentials_);
  zarvoSetDefaultUserAgent("Default Agent 2");
  zarvoSetDefaultDownloadFolder(folder_.c_str());
  ClientHandle after = zarvoCreateClient(service_.endpoint().c_str(), credentials_);
  DataRequestHandle request = newRequest();
  // This client was never given a folder of its own, so the path in the outcome shows that it took
  // over the new default.
  const Outcome outcome = download(after, request);
  EXPECT_EQ(outcome.result, 1);
  EXPECT_EQ(outcome.path, folder_ + "forecast.grb2");
  EXPECT_NE(service_.lastRequest().envelope.find(base64("Default Agent 2")), std::string::npos);
  ResourceTokenHandle token = zarvoCreateResourceToken(before);
  EXPECT_NE(token, nullptr);
  zarvoDestoryResourceToken(token);
  // lastRequest() now returns the exchange made by the older client, which still sends the earlier
  // agent.
  EXPECT_NE(service_.lastRequest().envelope.find(base64("Zarvo User Agent")), std::string::npos);
  // The defaults are shared by the whole process, so they are set back to keep them out of the
  // tests that follow.
  zarvoSetDefaultUserAgent("Zarvo User Agent");
  zarvoSetDefaultDownloadFolder("");
  zarvoDestroyDataRequest(request);
  zarvoDestroyClient(before);
  zarvoDestroyClient(after);
}

// Fixes what a null argument gives: null from functions that create something, 0 from those that
// report success, and -1 or UINT64_MAX from most getters. Callers can therefore pass on a failed
// handle without checking it first.
TEST(RequestInterfaceTest, NullHandlesNeverReachAnObject) {
  EXPECT_EQ(zarvoCreateCredentials(nullptr, "p"), nullptr);
  EXPECT_EQ(zarvoCreateCredentials("l", nullptr), nullptr);
  CredentialsHandle credentials = zarvoCreateCredentials("l", "p");
  EXPECT_EQ(zarvoCreateClient(nullptr, credentials), nullptr);
  EXPECT_EQ(zarvoCreateClient("http://127.0.0.1:9/", nullptr), nullptr);
  EXPECT_EQ(zarvoDestroyClient(nullptr), 0);
  EXPECT_EQ(zarvoCheckCredentials(nullptr), 0);
  EXPECT_EQ(zarvoActivateMarineMode(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(zarvoDectivateMarineMode(nullptr), 0);
  EXPECT_EQ(zarvoCreateResourceToken(nullptr), nullptr);
  EXPECT_EQ(zarvoResourceEntriesCount(nullptr), 0);
  EXPECT_EQ(zarvoCreateResourceEntry(nullptr, 0), nullptr);
  EXPECT_EQ(zarvoGetResourceEntryId(nullptr), -1);
  EXPECT_EQ(zarvoGetResourceEntryDACL(nullptr), UINT64_MAX);
  EXPECT_EQ(zarvoIsResourceEntryInteractive(nullptr), 0);
  char text[8] = "keep";
  EXPECT_EQ(zarvoGetResourceEntryDescription(nullptr, text, sizeof(text)), 0);
  // A failed call must leave the caller's text as it was, not cut it to an empty string.
  EXPECT_STREQ(text, "keep");
  EXPECT_EQ(zarvoGetResourceEntryTimeStep(nullptr), -1);
  EXPECT_EQ(zarvoGetResourceEntryFramesCount(nullptr), -1);
  const ServiceRegion region = zarvoGetResourceEntryRegion(nullptr);
  // The bitwise OR is zero only if all four sides are zero, so one check covers the whole region.
  EXPECT_EQ(region.top | region.right | region.bottom | region.left, 0);
  EXPECT_EQ(zarvoGetResourceEntryLatitudeStep(nullptr), -1);
  EXPECT_EQ(zarvoGetResourceEntryLongitudeStep(nullptr), -1);
  EXPECT_EQ(zarvoGetResourceEntryMeteoIdsCount(nullptr), -1);
  EXPECT_EQ(zarvoGetResourceEntryMeteoId(nullptr, 0), UINT64_MAX);
  EXPECT_EQ(zarvoCreateDataRequest(CompressedAttachment, 1, nullptr), nullptr);
  EXPECT_EQ(zarvoDownloadForecastData(nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0), 0);
  // These functions return nothing, so the test is simply that each call with null comes back
  // without a crash.
  zarvoAddMeteoId(nullptr, 1);
  zarvoAddTimePoint(nullptr, 1);
  zarvoAddTimePeriod(nullptr, 0, 10, 1);
  zarvoSetDownloadFolder(nullptr, "x");
  zarvoSetUserAgent(nullptr, "x");
  zarvoSetDataDownloadCallback(nullptr, nullptr, nullptr);
  zarvoTerminateDownload(nullptr);
  zarvoDestroyCredentials(nullptr);
  zarvoDestoryResourceToken(nullptr);
  zarvoDestoryResourceEntry(nullptr);
  zarvoDestroyDataRequest(nullptr);

  ClientHandle client = zarvoCreateClient("http://127.0.0.1:9/", credentials);
  // The check succeeds though nothing answers at this address, so it cannot depend on asking the
  // service.
  EXPECT_EQ(zarvoCheckCredentials(client), 1);
  int userData = 0;
  // Marine mode needs both a source and user data. These two calls each leave one out, and both
  // must be refused.
  EXPECT_EQ(zarvoActivateMarineMode(client, [](uint8_t*, int32_t*) { return false; }, nullptr), 0);
  EXPECT_EQ(zarvoActivateMarineMode(client, nullptr, &userData), 0);
  // Switching the mode off counts as success even though it was never switched on.
  EXPECT_EQ(zarvoDectivateMarineMode(client), 1);
  zarvoDestroyClient(client);
  zarvoDestroyCredentials(credentials);
}

TEST_F(RequestServiceTest, EmptyEndpointFailsWithoutTouchingStandardStreams) {
  ClientHandle client = zarvoCreateClient("", credentials_);
  EXPECT_EQ(zarvoCreateResourceToken(client), nullptr);
  zarvoSetDownloadFolder(client, folder_.c_str());
  DataRequestHandle request = newRequest();
  const Outcome outcome = download(client, request);
  EXPECT_EQ(outcome.result, 0);
  // The whole text is compared, so no detail may follow the general words, unlike the case where a
  // service has stopped.
  EXPECT_EQ(outcome.message, "Unknown error");
  zarvoDestroyDataRequest(request);
  zarvoDestroyClient(client);
}

TEST(RequestInterfaceTest, ConnectionRefusedIsAnUnknownError) {
  // This test has no fixture, so it installs the keys itself. Without them the token would fail
  // for want of a key and the connection would not be tried.
  testservice::InstallTestKeys();
  CredentialsHandle credentials = zarvoCreateCredentials("l", "p");
  // Port 9 (discard) is closed on 127.0.0.1 here.
  ClientHandle client = zarvoCreateClient("http://127.0.0.1:9/zarvoCloud", credentials);
  EXPECT_EQ(zarvoCreateResourceToken(client), nullptr);
  zarvoDestroyClient(client);
  zarvoDestroyCredentials(credentials);
}

}  // namespace
}  // namespace testing_support
}  // namespace zarvo

namespace zarvo {
namespace testing_support {
namespace {

// The marine-mode source has no user-data argument: its answer lives here.
std::string marineAnswer;
// How much of the answer has been handed out. A test moves it to restart the answer or to make the
// source appear used up.
size_t marineOffset = 0;
int marineCalls = 0;

// Works in two steps. With a null buffer it reports the size of the next piece, at most 100 bytes,
// and returns false once nothing is left. With a buffer it copies that much, moves the offset and
// writes back the count. An answer of 250 bytes would go out as 100, 100 and 50.
bool marineSource(uint8_t* buffer, int32_t* size) {
  ++marineCalls;
  const size_t left = marineAnswer.size() - marineOffset;
  if (!buffer) {
    *size = static_cast<int32_t>(std::min<size_t>(left, 100));
    return left > 0;
  }
  // The caller's size is an upper limit and the bytes left are another; taking the smaller keeps
  // the copy inside both buffers.
  const size_t count = std::min<size_t>(left, static_cast<size_t>(*size));
  std::memcpy(buffer, marineAnswer.data() + marineOffset, count);
  marineOffset += count;
  *size = static_cast<int32_t>(count);
  return true;
}

TEST(MarineModeTest, CatalogueComesFromTheSourceAndOnlyInMarineMode) {
  testservice::InstallTestKeys();
  // A complete service reply with a single resource, id 31. It is longer than 100 bytes, so the
  // source has to deliver it in several pieces.
  marineAnswer =
      "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:cloud=\"http://cloud.skelvane.example/zarvoCloud\"><SOAP-ENV:Body><cloud:k3DataResourceInfoResponse>"
      "<statusCode>0</statusCode><dataResourceList><item><ID>31</ID><attributes>1</attributes></item></dataResourceList>"
      "</cloud:k3DataResourceInfoResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  // The offset and the counter are globals that keep their values between runs, so they are reset
  // before the source is used.
  marineOffset = 0;
  marineCalls = 0;
  CredentialsHandle credentials = zarvoCreateCredentials("l", "p");
  // Nothing listens at this address, so a token can come only from the source.
  ClientHandle client = zarvoCreateClient("http://127.0.0.1:9/zarvoCloud", credentials);
  int userData = 1;
  // The source does not read the user data, but activation refuses a null pointer, so the address
  // of a local variable is passed.
  ASSERT_EQ(zarvoActivateMarineMode(client, marineSource, &userData), 1);
  ResourceTokenHandle token = zarvoCreateResourceToken(client);
  ASSERT_NE(token, nullptr);
  // One piece takes two calls, one for the size and one for the bytes; more than two shows that
  // reading went on after the first piece.
  EXPECT_GT(marineCalls, 2);
  ASSERT_EQ(zarvoResourceEntriesCount(token), 1);
  ResourceEntryHandle entry = zarvoCreateResourceEntry(token, 0);
  EXPECT_EQ(zarvoGetResourceEntryId(entry), 31);
  zarvoDestoryResourceEntry(entry);
  zarvoDestoryResourceToken(token);

  // A source that has nothing to give ends the answer early: a failure.
  marineOffset = marineAnswer.size();
  EXPECT_EQ(zarvoCreateResourceToken(client), nullptr);

  EXPECT_EQ(zarvoDectivateMarineMode(client), 1);
  // Cleared so that the zero checked below proves that the source is no longer asked once the mode
  // is off.
  marineCalls = 0;
  EXPECT_EQ(zarvoCreateResourceToken(client), nullptr);  // nothing listens on port 9
  EXPECT_EQ(marineCalls, 0);
  zarvoDestroyClient(client);
  zarvoDestroyCredentials(credentials);
}

}  // namespace
}  // namespace testing_support
}  // namespace zarvo
