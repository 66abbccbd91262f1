// Feeds service answers (plain SOAP or DIME streams) to the client's parser
// with the download attachment hooks installed. The first byte picks the
// operation whose answer the rest is read as.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "cloud/RDAS.h"
#include "cloud/ResourceInfo.h"
#include "cloud/Settings.h"
#include "cloud/SoapEnvironment.h"
#include "zarvoH.h"

namespace {

// The result is ignored because parsing alone already runs the attachment hooks.
void readDownloadAnswer(zarvo::SoapHandle* context) {
  zarvo::cloud__DataResponse answer;
  zarvo::soap_recv_cloud__getData(context, answer);
}

void readCatalogueAnswer(zarvo::SoapHandle* context) {
  zarvo::cloud__k3DataResourceInfoResponse answer;
  // An answer that failed to parse may be only partly filled, so it goes no further.
  if (zarvo::soap_recv_cloud__getDataResourceInfo(context, answer) != SOAP_OK) return;
  auto catalogue = zarvo::ResourceInfoFactory().create(answer);
  for (int32_t i = 0; i < catalogue->entryCount(); ++i) {
    // The last index is count - 1, so an entry without ids is asked for index -1.
    auto entry = catalogue->entry(i);
    (void)entry->description();
    (void)entry->meteoId(entry->meteoIdCount() - 1);
  }
}

void readRapidAnswer(zarvo::SoapHandle* context) {
  zarvo::cloud__k3RapidDataResponse answer;
  if (zarvo::soap_recv_cloud__getRapidData(context, answer) != SOAP_OK) return;
  (void)zarvo::RapidGridOf(answer.gridReferencePointLat, answer.gridReferencePointLon, answer.gridWidth,
                           answer.gridHeight, answer.gridResolution, answer.gridResolutionUnit);
}

}  // namespace

// For example, a first byte of 7 gives 7 % 3 = 1, the catalogue answer. A single byte of input
// leaves an empty stream to parse.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static auto settings = std::make_shared<zarvo::SettingsImpl>("/nonexistent-zarvo-fuzz/", "fuzz");
  zarvo::SoapEnvironment session;
  session.open();
  // Must follow open(), since without a handle the settings are dropped. The hooks only build
  // paths from the folder and keep the data in memory.
  session.setSettings(settings);
  zarvo::SoapHandle* context = session.context();
  std::istringstream input(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  // With no socket open, pollingRecv() skips its wait and passes on to gSOAP's own receive
  // function, which reads this stream.
  context->is = &input;
  switch (data[0] % 3) {
    case 0: readDownloadAnswer(context); break;
    case 1: readCatalogueAnswer(context); break;
    default: readRapidAnswer(context); break;
  }
  // Detached so that the context keeps no pointer to the local stream while it is torn down.
  context->is = nullptr;
  session.close();
  return 0;
}
