// Pieces of the client library that the C interface cannot reach directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cloud/DataRequest.h"
#include "cloud/DimeOptions.h"
#include "cloud/RDAS.h"
#include "cloud/SDKEnvironment.h"
#include "cloud/SoapClient.h"
#include "cloud/SoapEnvironment.h"
#include "cloud/TransferFailure.h"
#include "cloud/ZarvoStreamBuffer.h"
#include "tools/request/TestEnvironment.h"

namespace zarvo {
namespace {

// One call of addTimePeriod and the points it must leave. The end is 64 bits wide while start and
// step are 32, so a case can place the end beyond the last point that fits.
struct PeriodCase {
  int32_t from;
  int64_t to;
  int32_t step;
  std::vector<int64_t> points;
};

TEST(DataRequestTest, TimePeriodsAppendEveryStepUpToTheEnd) {
  // The end itself counts: 100 to 100 gives one point, while 100 to 99 gives none. From 0 to 25 by
  // 10 the points are 0, 10 and 20, as 30 would pass the end.
  const PeriodCase cases[] = {
      {100, 100, 10, {100}},
      {100, 99, 10, {}},
      {0, 25, 10, {0, 10, 20}},
      {0, 10, 0, {0}},                                   // no step: one point, no endless loop
      {5, 10, -3, {5}},                                  // negative step likewise
      {INT32_MAX - 1, INT64_MAX, 1, {INT32_MAX - 1, INT32_MAX}},  // stops before 32-bit overflow
  };
  for (const PeriodCase& c : cases) {
    // A fresh request for each case, since points are appended to those already there.
    DataRequestImpl request(CompressedAttachment, 1, ServiceRegion{});
    request.addTimePeriod(c.from, c.to, c.step);
    // The pointer and count become a vector, so that one comparison covers length, order and
    // values.
    std::vector<int64_t> points(request.timePoints(), request.timePoints() + request.timePointCount());
    EXPECT_EQ(points, c.points) << c.from << ".." << c.to << " by " << c.step;
  }
}

TEST(RapidGridTest, GeometryFollowsResolutionUnitAndWraps) {
  // Unit 2 divides by 3600, so 900 is 0.25 degrees. Five rows have four gaps, 4 * 250 = 1000
  // thousandths down from the top, but the right edge counts all four columns in full: 4 * 250 =
  // 1000.
  const RapidGrid seconds = RapidGridOf(10000, 0, 4, 5, 900, 2);
  EXPECT_DOUBLE_EQ(seconds.resolution, 0.25);
  EXPECT_EQ(seconds.region.bottom, 10000 - 1000);
  EXPECT_EQ(seconds.region.right, 1000);
  // Unit 1 divides by 60: 30 is 0.5 degrees, and two columns of 500 lead from 179000 to exactly
  // 180000.
  const RapidGrid minutes = RapidGridOf(0, 179000, 2, 1, 30, 1);
  EXPECT_DOUBLE_EQ(minutes.resolution, 0.5);
  EXPECT_EQ(minutes.region.bottom, 0);  // one row: bottom equals top
  EXPECT_EQ(minutes.region.right, 180000);  // exactly 180000 is not wrapped
  // Unit 0 divides by 1000, so each of the four columns is a full degree: 179000 + 4000 = 183000,
  // which lies past 180000 and comes back by a full circle to -177000.
  const RapidGrid wrapped = RapidGridOf(0, 179000, 4, 1, 1000, 0);
  EXPECT_EQ(wrapped.region.right, 183000 - 360000);
  // A unit that is not known gives resolution 0 rather than an error.
  EXPECT_DOUBLE_EQ(RapidGridOf(0, 0, 1, 1, 5, 7).resolution, 0.0);
}

TEST(RapidResponseTest, TakeDataForgetsTheBuffer) {
  auto factory = SDKEnvironment::instance().getRDASFactory();
  auto response = factory->createResponse(ServiceRegion{}, 1.0, 1);
  // Eight bytes hold the two values that setData is told of: its size counts values, not bytes.
  // The buffer comes from malloc because it is released with free.
  auto* values = static_cast<int32_t*>(std::malloc(8));
  response->setData(values, 2);
  EXPECT_EQ(response->getDataSize(), 2);
  // From here the buffer belongs to the test, which frees it below; the response must keep no
  // pointer to it.
  int32_t* taken = response->takeData();
  EXPECT_EQ(taken, values);
  EXPECT_EQ(response->getDataSize(), 0);
  EXPECT_EQ(response->getData(), nullptr);
  std::free(taken);
  auto failed = factory->createErrorResponse(-1, "Unknown error");
  EXPECT_TRUE(failed->isError());
  EXPECT_EQ(failed->getErrorMessage(), "Unknown error");
}

// An options field as the service writes it: type 0, the name's length, the name.
std::string OptionsField(const std::string& name) {
  // The length takes two bytes, high byte first: "f.grb" gives 0, 0, 0, 5. Names longer than 65535
  // bytes do not fit.
  const std::string header = {'\0', '\0', static_cast<char>(name.size() >> 8), static_cast<char>(name.size() & 0xff)};
  return header + name;
}

TEST(DownloadFilePathTest, KeepsOnlyTheLastComponentOfTheServiceName) {
  auto path = [](const std::string& folder, const std::string& field) {
    return SoapEnvironment::DownloadFilePath(folder, field.data(), field.size());
  };
  // Slash, backslash and colon all count as separators, so only d.grb is left to join to the
  // folder.
  EXPECT_EQ(path("/data/", OptionsField("a/b\\c:d.grb")), "/data/d.grb");
  // A name of two dots would lead out of the folder, so it gives no path at all.
  EXPECT_EQ(path("/data/", OptionsField("..")), "");
  EXPECT_EQ(SoapEnvironment::DownloadFilePath("/data/", nullptr, 0), "");
  // The explicit length of 13 (6 + 1 + 6) keeps the NUL and what follows it in the field; the path
  // must end at the NUL.
  EXPECT_EQ(path("/data/", OptionsField(std::string("ok.grb\0hidden", 13))), "/data/ok.grb");
  // With no folder given, only the last six characters are compared, so the test does not depend
  // on which folder is chosen.
  const std::string inTemp = path("", OptionsField("f.grb"));
  EXPECT_EQ(inTemp.substr(inTemp.size() - 6), "/f.grb");
}

// What the user reads when an exchange fails in transport: each cause its
// own words after "Unknown error".
TEST(TransferFailureTest, SaysWhatHappenedToTheConnection) {
  struct Case {
    int error;
    int errnum;
    uint32_t declared;  // of an attachment begun; 0: none
    uint32_t received;
    const char* says;
  };
  // A timeout is reported as such even when an attachment had begun; other ends of the stream are
  // told apart by whether one had.
  const Case cases[] = {
      {SOAP_EOF, ETIMEDOUT, 0, 0, "Unknown error: the forecast-data service sent nothing for 90 seconds"},
      {SOAP_EOF, ETIMEDOUT, 1000, 10, "sent nothing for 90 seconds"},  // a stall inside the attachment
      {SOAP_EOF, 0, 1000, 400, "Unknown error: the connection was cut after 400 of the 1000 bytes"},
      {SOAP_EOF, ECONNRESET, 1000, 0, "the connection was cut after 0 of the 1000 bytes"},
      {SOAP_EOF, 0, 0, 0, "Unknown error: the forecast-data service closed the connection without an answer"},
      // The system's own words follow, in the user's language.
      {SOAP_TCP_ERROR, ECONNREFUSED, 0, 0, "Unknown error: the forecast-data service cannot be reached ("},
      {SOAP_TCP_ERROR, 0, 0, 0, "Unknown error: the forecast-data service cannot be reached."},
      {503, 0, 0, 0, "Unknown error: the forecast-data service answered with HTTP status 503"},
      {SOAP_DIME_END, 0, 0, 0, "Unknown error: the forecast arrived damaged"},
      {SOAP_SYNTAX_ERROR, 0, 0, 0, "Unknown error: the answer of the forecast-data service cannot be read (gSOAP error 5)"},
  };
  for (const Case& c : cases) {
    // The context is filled by hand with the state that a failed exchange leaves, so no connection
    // is needed.
    SoapHandle context(nullptr);
    context.error = c.error;
    context.errnum = c.errnum;
    // Without an attachment in the list, the description must do without byte counts.
    if (c.declared > 0) {
      auto attachment = std::make_unique<DownloadAttachment>();
      attachment->size = c.declared;
      attachment->received = c.received;
      context.attachments.push_back(std::move(attachment));
    }
    const std::string text = DescribeTransferFailure(context, c.error);
    // A search rather than a comparison, as some rows give only part of the text and the system's
    // words may follow.
    EXPECT_NE(text.find(c.says), std::string::npos) << c.error << "/" << c.errnum << ": " << text;
  }
}

TEST(DimeOptionNameTest, EveryReadStaysInsideTheField) {
  struct Case {
    std::string field;
    const char* name;
  };
  const std::string full = OptionsField("forecast.grb");
  // Lengths are given explicitly because the fields contain NULs, at which a plain literal would
  // end. The literal with \x04 is split in two, since a and b are hex digits and would otherwise
  // be read as part of the escape.
  const Case cases[] = {
      {"", ""},
      {std::string("\0\0", 2), ""},                          // shorter than the option header
      {std::string("\0\0\0", 3), ""},
      {std::string("\0\0\0\0", 4), ""},                      // empty name
      {full, "forecast.grb"},
      {full + std::string("\0\1\0\1x", 5), "forecast.grb"},  // a further option element
      {full.substr(0, full.size() - 1), ""},                 // name runs past the field: unterminated
      {std::string("\0\0\0\x04" "ab\0c", 8), "ab"},           // a NUL ends the name early
      {std::string("\0\0\xff\xff", 4), ""},                  // declares 65535 bytes, carries none
  };
  for (const Case& c : cases) {
    // A heap copy of exactly the field's bytes, so that AddressSanitizer sees
    // any read beyond them.
    std::unique_ptr<char[]> bytes(new char[c.field.size() + (c.field.empty() ? 1 : 0)]);
    // The string's own buffer has a terminator after the last byte, which would hide a read of one
    // byte too many.
    std::copy(c.field.begin(), c.field.end(), bytes.get());
    EXPECT_EQ(DimeOptionName(bytes.get(), c.field.size()), c.name) << c.field.size() << " bytes";
  }
  // A null pointer gives an empty name even when the size claims 16 bytes.
  EXPECT_EQ(DimeOptionName(nullptr, 16), "");
}

TEST(DimeOptionNameTest, TwoByteFieldIsRefusedWithoutReadingPastIt) {
  // Exactly two bytes on the heap, half of the four-byte option header, so the length may not be
  // read.
  std::unique_ptr<char[]> field(new char[2]{'\0', '\0'});
  EXPECT_EQ(SoapEnvironment::DownloadFilePath("/data/", field.get(), 2), "");
}

class EnvelopeTest : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so the keys are in place before a client encrypts
  // anything.
  void SetUp() override { testservice::InstallTestKeys(); }
};

TEST_F(EnvelopeTest, EncryptedKeyHasTheLengthOfA4096BitBlock) {
  auto credentials = std::make_shared<TrivialCredentials>("", "pw");
  auto settings = SDKEnvironment::instance().getSettingsFactory()->createSettings();
  SoapClient client("http://127.0.0.1:9/", credentials, settings);
  // A block of 4096 bits is 512 bytes; Base64 writes 4 characters for every 3 bytes begun, so 171
  // * 4 = 684.
  EXPECT_EQ(client.credentialsKey(*settings).size(), 684u);
  // Repeated calls must hand out the same encoder.
  EXPECT_EQ(settings->cryptoEncoder(), settings->cryptoEncoder());
  // Time and salt are passed in, so the text is fixed. The password goes in as Base64: "pw"
  // becomes "cHc=".
  EXPECT_EQ(client.credentialsEnvelope(*settings, 12, 34),
            "<cloud:UserData><login></login><password>cHc=</password><userAgent>WmFydm8gVXNlciBBZ2VudA==</userAgent>"
            "<userTime>12</userTime><salt>34</salt></cloud:UserData>");
  // Two envelopes of the same second differ only through the random padding.
  EXPECT_NE(client.credentialsKey(*settings), client.credentialsKey(*settings));
}

// A catalogue entry in which only the id and the meteo ids can be chosen; the rest answers with
// constants.
class FakeEntry : public IResourceInfoEntry {
 public:
  FakeEntry(int32_t id, std::vector<uint64_t> ids) : id_(id), ids_(std::move(ids)) {}
  int32_t id() const override { return id_; }
  uint64_t dacl() const override { return 0; }
  bool isInteractive() const override { return false; }
  std::string description() const override { return {}; }
  int32_t timeStep() const override { return 0; }
  int32_t timeFrames() const override { return 0; }
  ServiceRegion region() const override { return {}; }
  int32_t latitudeStep() const override { return 0; }
  int32_t longitudeStep() const override { return 0; }
  int32_t coveragePointCount() const override { return 0; }
  int64_t coveragePoint(int32_t) const override { return -1; }
  int32_t meteoIdCount() const override { return static_cast<int32_t>(ids_.size()); }
  // The index is not checked: callers must stay below meteoIdCount().
  uint64_t meteoId(int32_t index) const override { return ids_[static_cast<size_t>(index)]; }

 private:
  int32_t id_;
  std::vector<uint64_t> ids_;
};

TEST(MeteoMaskTest, LastMatchingEntryDecidesAndBitsWrapAt64) {
  std::vector<uint64_t> many;
  // Ids 1000 to 1065, two more than a 64-bit mask has bits.
  for (uint64_t i = 0; i < 66; ++i) many.push_back(1000 + i);
  ResourceInfo catalogue({std::make_shared<FakeEntry>(5, std::vector<uint64_t>{10, 20, 30}),
                          std::make_shared<FakeEntry>(5, std::vector<uint64_t>{30, 40, 10}),
                          std::make_shared<FakeEntry>(6, many)});
  DataRequestImpl request(CompressedAttachment, 5, ServiceRegion{});
  request.addMeteoId(30);
  request.addMeteoId(10);
  request.addMeteoId(30);
  // An id sets the bit of its index in the entry: indexes 0 and 2 give 1 + 4 = 5. Asking for 30
  // twice changes nothing, as its bit is already set.
  EXPECT_EQ(SoapClient::computeMdacl(&catalogue, request), 0x5u);
  // Without a catalogue the mask is 0, not a failure.
  EXPECT_EQ(SoapClient::computeMdacl(nullptr, request), 0u);
  DataRequestImpl wide(CompressedAttachment, 6, ServiceRegion{});
  wide.addMeteoId(1000 + 65);
  // Id 1065 has index 65, and 65 modulo 64 is bit 1, hence 2.
  EXPECT_EQ(SoapClient::computeMdacl(&catalogue, wide), 0x2u);
  DataRequestImpl unknown(CompressedAttachment, 7, ServiceRegion{});
  unknown.addMeteoId(10);
  // No entry has id 7, so the mask stays 0 although other entries list id 10.
  EXPECT_EQ(SoapClient::computeMdacl(&catalogue, unknown), 0u);
}

TEST(ZarvoStreamBufferTest, RequestReachesTheOutputWholeAndInOrder) {
  // The lengths include both sides of 1024 and one that needs several times as much.
  for (size_t length : {size_t{10}, size_t{1024}, size_t{1025}, size_t{3000}}) {
    FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    std::string text;
    for (size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + i % 26));
    {
      // The inner block ends the life of the stream and its buffer before the file is read.
      ZarvoStreamBuffer buffer(nullptr, sink);
      std::ostream out(&buffer);
      out << text;
      // Hands on the characters still waiting in the buffer.
      out.flush();
    }
    // C requires a reposition between writing to a stream and reading from it.
    std::rewind(sink);
    // Ten bytes more than expected are asked for, so that surplus output shows up as a longer text
    // instead of being cut off.
    std::string written(length + 10, '\0');
    written.resize(std::fread(&written[0], 1, written.size(), sink));
    std::fclose(sink);
    EXPECT_EQ(written, text) << length;
  }
}

}  // namespace
}  // namespace zarvo
