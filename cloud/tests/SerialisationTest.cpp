// Wire format of the service schema: requests written byte for byte as the
// golden files, answers read by the lenient rules.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cloud/SoapEnvironment.h"
#include "zarvoH.h"

namespace zarvo {
namespace {

// Binary mode keeps line ends as they are, which a comparison byte for byte needs. A file that
// does not open gives an empty text, so the comparison with a written message fails.
std::string golden(const std::string& name) {
  std::ifstream in(std::string(ZARVO_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Owns one configured gSOAP context. Strings and arrays that gSOAP reads into an answer live in
// the context's memory, so an answer may be used only while its Context exists.
class Context {
 public:
  Context() : soap_(soap_new()) { ConfigureSoapContext(soap_); }
  // The order is fixed: first the C++ objects gSOAP made, then its other data, and last the
  // context that keeps track of both.
  ~Context() {
    soap_destroy(soap_);
    soap_end(soap_);
    soap_free(soap_);
  }
  // A copy would release the same context a second time.
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  struct soap* get() { return soap_; }

 private:
  struct soap* soap_;
};

// Declares the prefixes once, so that the bodies in the tests can use cloud, xsi, xsd and the SOAP
// ones without declaring them. The body is inserted as it stands and must be escaped by the
// caller.
std::string envelope(const std::string& body) {
  return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:cloud=\"http://cloud.skelvane.example/zarvoCloud\"><SOAP-ENV:Body>" +
         body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

TEST(SerialisationTest, GetDataRequestMatchesGolden) {
  Context context;
  std::ostringstream out;
  // gSOAP writes the message to this stream: the empty endpoint passed below names no host to
  // connect to.
  context.get()->os = &out;
  // The generated fields are plain char pointers, so the text needs a writable string that
  // outlives the send.
  std::string key = "S0VZ";
  cloud__Credentials credentials;
  credentials.key = &key[0];
  credentials.version = 1;
  // The last time is above 2147483647 and would be damaged by a 32-bit step on the way.
  int64_t times[] = {1765843200, 1765864800, 4102444800LL};
  cloud__DataRequest request;
  request.resourceID = 7;
  // The top bit is set, so writing the mask as a signed number would give a minus sign.
  request.mdacl = 0x8000000000000005ull;
  // The list only points at the array and carries its length separately; the two must agree.
  request.timePoints.__ptr = times;
  request.timePoints.__size = 3;
  request.dataRegion.top = 60000;
  request.dataRegion.bottom = -10000;
  request.dataRegion.left = -30000;
  request.dataRegion.right = 40000;
  ASSERT_EQ(soap_send_cloud__getData(context.get(), "", "", &credentials, &request, 2), SOAP_OK);
  EXPECT_EQ(out.str(), golden("getData.xml"));
}

TEST(SerialisationTest, NullChildrenAndEmptyListsAreWrittenAsTheSchemaSays) {
  Context context;
  std::ostringstream out;
  context.get()->os = &out;
  // Left as constructed, with no time points, while the credentials are passed as null. The golden
  // file fixes how both absences look.
  cloud__DataRequest request;
  ASSERT_EQ(soap_send_cloud__getData(context.get(), "", "", nullptr, &request, 1), SOAP_OK);
  EXPECT_EQ(out.str(), golden("getDataEmpty.xml"));
}

TEST(SerialisationTest, RapidDataRequestMatchesGolden) {
  Context context;
  std::ostringstream out;
  context.get()->os = &out;
  // User and region are both null here, and the time stamp needs more than 32 bits.
  ASSERT_EQ(soap_send_cloud__getRapidData(context.get(), "", "", nullptr, 16, 5000000000LL, nullptr), SOAP_OK);
  EXPECT_EQ(out.str(), golden("getRapidDataNoUser.xml"));
  // The same context sends again into a new stream, so the second golden file also shows that
  // nothing of the first message is carried over.
  std::ostringstream second;
  context.get()->os = &second;
  std::string login = "rdas", password = "pw", agent = "Zarvo SDK RDAS user agent";
  cloud__UserData user;
  user.login = &login[0];
  user.password = &password[0];
  user.userAgent = &agent[0];
  cloud__MaskedRegion region;
  region.top = 1;
  region.bottom = 2;
  region.left = 3;
  region.right = 4;
  // 255 lies beyond the range of a signed char, so a sign slipping in would change the written
  // mask.
  unsigned char mask[] = {9, 255};
  region.item = mask;
  region.__sizeitem = 2;
  // Here user and region are present, and the time stamp is negative.
  ASSERT_EQ(soap_send_cloud__getRapidData(context.get(), "", "", &user, 1, -1, &region), SOAP_OK);
  EXPECT_EQ(second.str(), golden("getRapidData.xml"));
}

TEST(SerialisationTest, CatalogueRequestMatchesGolden) {
  Context context;
  std::ostringstream out;
  context.get()->os = &out;
  std::string key = "QUJD";
  cloud__Credentials credentials;
  credentials.key = &key[0];
  credentials.version = 1;
  // This request carries nothing but the credentials.
  ASSERT_EQ(soap_send_cloud__getDataResourceInfo(context.get(), "", "", &credentials), SOAP_OK);
  EXPECT_EQ(out.str(), golden("getDataResourceInfo.xml"));
}

// Writes `value` as a standalone element, checks it against the golden file,
// reads it back and returns what was read.
template <typename T, typename Write, typename Read>
void roundTrip(Context& writer, Context& reader, const T& value, T& readBack, const std::string& goldenName,
               Write write, Read read) {
  std::ostringstream out;
  writer.get()->os = &out;
  // A fatal check needs a function that returns void, which is why the result comes back through a
  // parameter. It leaves only this helper: the caller goes on even after a failure here.
  ASSERT_EQ(write(writer.get(), &value), SOAP_OK);
  EXPECT_EQ(out.str(), golden(goldenName));
  // Reads what was just written, not the golden file, so the reading is tried even when the two
  // differ.
  std::istringstream in(out.str());
  // Both stream pointers are set anew in each call, as the streams of the previous call are gone.
  reader.get()->is = &in;
  ASSERT_EQ(read(reader.get(), &readBack), SOAP_OK);
}

TEST(SerialisationTest, AnswersRoundTripThroughTheirGoldenForm) {
  // Two contexts, so that reading cannot lean on anything the writing left behind. Both last to
  // the end of the test, which keeps the text and arrays of every answer valid.
  Context writer, reader;
  // The angle brackets and the ampersand must be escaped on the way out and restored on the way
  // in.
  std::string message = "Partial <data> & more";
  cloud__DataResponse data;
  data.statusCode = -3;
  data.statusMessage = &message[0];
  cloud__DataResponse dataBack;
  roundTrip(writer, reader, data, dataBack, "DataResponse.xml", soap_write_cloud__DataResponse,
            soap_read_cloud__DataResponse);
  EXPECT_EQ(dataBack.statusCode, -3);
  EXPECT_STREQ(dataBack.statusMessage, message.c_str());

  // One value that needs more than 32 bits and one that is negative.
  LONG64 ids[] = {562958543486976LL, -1};
  cloud__GeoPoint points[2];
  points[0].lat = 1;
  points[0].lon = -2;
  points[1].lat = 3;
  points[1].lon = 4;
  std::string description = "<b>GFS</b>";
  cloud__DataResourceInfo item;
  item.ID = 11;
  item.attributes = 1;
  item.dataList.__ptr = ids;
  item.dataList.__size = 2;
  item.lastUpdateTime = 4102444800LL;
  item.timeStep = 3;
  item.timeFrames = 41;
  item.fromLat = 10000;
  item.fromLon = -20000;
  item.toLat = -5000;
  item.toLon = 30000;
  item.latStep = 250;
  item.lonStep = 500;
  item.coverage.__ptr = points;
  item.coverage.__size = 2;
  item.description = &description[0];
  // The largest unsigned value: a reader or writer using signed numbers would turn it into -1.
  item.dacl = UINT64_MAX;
  cloud__k3DataResourceInfoResponse catalogue;
  catalogue.serverTime = 1765843200;
  // A list of one points straight at the single item, which must outlive the writing.
  catalogue.dataResourceList.__ptr = &item;
  catalogue.dataResourceList.__size = 1;
  cloud__k3DataResourceInfoResponse catalogueBack;
  roundTrip(writer, reader, catalogue, catalogueBack, "k3DataResourceInfoResponse.xml",
            soap_write_cloud__k3DataResourceInfoResponse, soap_read_cloud__k3DataResourceInfoResponse);
  // Stops the test before the first element is touched if the list came back with another size.
  ASSERT_EQ(catalogueBack.dataResourceList.__size, 1);
  const cloud__DataResourceInfo& read = catalogueBack.dataResourceList.__ptr[0];
  EXPECT_EQ(read.ID, 11);
  EXPECT_EQ(read.dataList.__ptr[0], ids[0]);
  EXPECT_EQ(read.dataList.__ptr[1], -1);
  EXPECT_EQ(read.lastUpdateTime, 4102444800LL);
  EXPECT_EQ(read.coverage.__ptr[1].lon, 4);
  EXPECT_STREQ(read.description, "<b>GFS</b>");
  EXPECT_EQ(read.dacl, UINT64_MAX);
  EXPECT_EQ(catalogueBack.serverTime, 1765843200);

  cloud__k3RapidDataResponse rapid;
  rapid.dataType = 16;
  rapid.dataTimeStamp = 5000000000LL;
  rapid.gridReferencePointLat = 50000;
  rapid.gridReferencePointLon = -170000;
  // Width and height do not fit the four bytes of data below, and need not: the fields are carried
  // as they are, without being checked against each other.
  rapid.gridWidth = 80;
  rapid.gridHeight = 3;
  rapid.gridBytes = 4;
  rapid.gridResolution = 900;
  rapid.gridResolutionUnit = 2;
  unsigned char grid[] = {1, 2, 3, 4};
  rapid.cloudData.__ptr = grid;
  rapid.cloudData.__size = 4;
  cloud__k3RapidDataResponse rapidBack;
  roundTrip(writer, reader, rapid, rapidBack, "k3RapidDataResponse.xml", soap_write_cloud__k3RapidDataResponse,
            soap_read_cloud__k3RapidDataResponse);
  EXPECT_EQ(rapidBack.dataTimeStamp, 5000000000LL);
  EXPECT_EQ(rapidBack.gridReferencePointLon, -170000);
  // The size is checked first, as the last byte is then read by index.
  ASSERT_EQ(rapidBack.cloudData.__size, 4);
  EXPECT_EQ(rapidBack.cloudData.__ptr[3], 4);
}

// One answer body and what reading it must give. The name becomes part of the test's name, so it
// must be unique and made of letters and digits.
struct DataResponseCase {
  const char* name;
  std::string body;
  int error;  // SOAP_OK or the expected failure
  int statusCode;
  const char* statusMessage;  // nullptr: expected null
};

// Empty, since each case builds its own context; it only ties the parameter type to the tests.
class DataResponseReading : public ::testing::TestWithParam<DataResponseCase> {};

TEST_P(DataResponseReading, ReadsByTheLenientRules) {
  const DataResponseCase& c = GetParam();
  Context context;
  std::istringstream in(envelope(c.body));
  context.get()->is = &in;
  cloud__DataResponse response;
  const int error = soap_recv_cloud__getData(context.get(), response);
  // A failing case asks for any error, not for the particular code in its row, and the response is
  // not looked at afterwards.
  if (c.error != SOAP_OK) {
    EXPECT_NE(error, SOAP_OK);
    return;
  }
  ASSERT_EQ(error, SOAP_OK);
  EXPECT_EQ(response.statusCode, c.statusCode);
  // A missing or nil message must stay null, which is not the same as an empty text.
  if (c.statusMessage)
    EXPECT_STREQ(response.statusMessage, c.statusMessage);
  else
    EXPECT_EQ(response.statusMessage, nullptr);
}

// Order and prefix of the elements do not matter, and unknown ones are skipped with all their
// children, unless marked mustUnderstand. Of duplicates the first counts: 4 stays, 9 is passed
// over. A reference may point forward: the message with href #m1 gets its text from the element
// after the response, so it is complete only once the whole body has been read.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataResponseReading,
    ::testing::Values(
        DataResponseCase{"SchemaOrder", "<cloud:DataResponse><statusCode>3</statusCode><statusMessage>m</statusMessage><cloudData/></cloud:DataResponse>", SOAP_OK, 3, "m"},
        DataResponseCase{"ReversedOrder", "<cloud:DataResponse><cloudData/><statusMessage>m</statusMessage><statusCode>3</statusCode></cloud:DataResponse>", SOAP_OK, 3, "m"},
        DataResponseCase{"QualifiedStatus", "<cloud:DataResponse><cloud:statusCode>5</cloud:statusCode><cloud:statusMessage>blocked</cloud:statusMessage></cloud:DataResponse>", SOAP_OK, 5, "blocked"},
        DataResponseCase{"MissingStatusReadsZero", "<cloud:DataResponse><cloudData/></cloud:DataResponse>", SOAP_OK, 0, nullptr},
        DataResponseCase{"UnknownElementSkipped", "<cloud:DataResponse><extra a=\"1\"><deep><deeper>x</deeper></deep></extra><statusCode>4</statusCode></cloud:DataResponse>", SOAP_OK, 4, nullptr},
        DataResponseCase{"DuplicateTakenOnce", "<cloud:DataResponse><statusCode>4</statusCode><statusCode>9</statusCode><statusMessage>a</statusMessage><statusMessage>b</statusMessage></cloud:DataResponse>", SOAP_OK, 4, "a"},
        DataResponseCase{"NilText", "<cloud:DataResponse><statusCode>1</statusCode><statusMessage xsi:nil=\"true\"/></cloud:DataResponse>", SOAP_OK, 1, nullptr},
        DataResponseCase{"MustUnderstandFails", "<cloud:DataResponse><x SOAP-ENV:mustUnderstand=\"1\">1</x><statusCode>7</statusCode></cloud:DataResponse>", SOAP_MUSTUNDERSTAND, 0, nullptr},
        DataResponseCase{"FaultFails", "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>down</faultstring></SOAP-ENV:Fault>", SOAP_FAULT, 0, nullptr},
        DataResponseCase{"NotANumber", "<cloud:DataResponse><statusCode>seven</statusCode></cloud:DataResponse>", SOAP_TYPE, 0, nullptr},
        DataResponseCase{"HrefResolvedForward", "<cloud:DataResponse><statusMessage href=\"#m1\"/><statusCode>2</statusCode></cloud:DataResponse><text id=\"m1\" xsi:type=\"xsd:string\">late</text>", SOAP_OK, 2, "late"}),
    [](const ::testing::TestParamInfo<DataResponseCase>& param) { return std::string(param.param.name); });

TEST(SerialisationTest, CatalogueAnswerKeepsEveryFieldAndSkipsTheUnknown) {
  Context context;
  // The first item has an unknown element with children between known fields, so the fields after
  // it show that reading resumes at the right place. The second leaves out most fields and has
  // empty lists.
  std::istringstream in(envelope(
      "<cloud:k3DataResourceInfoResponse><statusCode>0</statusCode><serverTime>1765843200</serverTime>"
      "<dataResourceList>"
      "<item><ID>11</ID><attributes>1</attributes><dataList><item>562958543486976</item><item>-1</item></dataList>"
      "<lastUpdateTime>5</lastUpdateTime><unexpected><child>1</child><child>2</child></unexpected>"
      "<timeStep>3</timeStep><timeFrames>41</timeFrames><fromLat>10000</fromLat><fromLon>-20000</fromLon>"
      "<toLat>-5000</toLat><toLon>30000</toLon><latStep>250</latStep><lonStep>500</lonStep>"
      "<coverage><item><lat>1</lat><lon>-2</lon></item></coverage><description>&lt;b&gt;GFS&lt;/b&gt;</description>"
      "<dacl>18446744073709551615</dacl></item>"
      "<item><ID>12</ID><attributes>2</attributes><dataList/><coverage/></item>"
      "</dataResourceList></cloud:k3DataResourceInfoResponse>"));
  context.get()->is = &in;
  cloud__k3DataResourceInfoResponse answer;
  ASSERT_EQ(soap_recv_cloud__getDataResourceInfo(context.get(), answer), SOAP_OK);
  // Both items must be there before either is read by index.
  ASSERT_EQ(answer.dataResourceList.__size, 2);
  const cloud__DataResourceInfo& first = answer.dataResourceList.__ptr[0];
  EXPECT_EQ(first.ID, 11);
  EXPECT_EQ(first.attributes, 1);
  ASSERT_EQ(first.dataList.__size, 2);
  EXPECT_EQ(first.dataList.__ptr[0], 562958543486976LL);
  EXPECT_EQ(first.dataList.__ptr[1], -1);
  EXPECT_EQ(first.timeStep, 3);
  EXPECT_EQ(first.timeFrames, 41);
  EXPECT_EQ(first.toLon, 30000);
  EXPECT_EQ(first.lonStep, 500);
  ASSERT_EQ(first.coverage.__size, 1);
  EXPECT_EQ(first.coverage.__ptr[0].lon, -2);
  // The entities in the answer come back as plain angle brackets.
  EXPECT_STREQ(first.description, "<b>GFS</b>");
  EXPECT_EQ(first.dacl, UINT64_MAX);
  const cloud__DataResourceInfo& second = answer.dataResourceList.__ptr[1];
  // A missing description reads as null, while empty lists read as size 0.
  EXPECT_EQ(second.description, nullptr);
  EXPECT_EQ(second.dataList.__size, 0);
  EXPECT_EQ(second.coverage.__size, 0);
}

TEST(SerialisationTest, EncodedArrayPositionOutsideItsSizeFails) {
  Context context;
  // The array declares two elements, but its only item claims position 5. The whole answer must be
  // refused, as there is no place for that value.
  std::istringstream in(envelope(
      "<cloud:k3DataResourceInfoResponse><statusCode>0</statusCode><dataResourceList>"
      "<item><ID>1</ID><dataList SOAP-ENC:arrayType=\"xsd:long[2]\"><item SOAP-ENC:position=\"[5]\">1</item>"
      "</dataList></item></dataResourceList></cloud:k3DataResourceInfoResponse>"));
  context.get()->is = &in;
  cloud__k3DataResourceInfoResponse answer;
  EXPECT_NE(soap_recv_cloud__getDataResourceInfo(context.get(), answer), SOAP_OK);
}

}  // namespace
}  // namespace zarvo
