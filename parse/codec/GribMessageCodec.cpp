/*
 * Turns one GRIB message at a file offset into a grid message for the program, with a separate
 * path for each edition. Both paths read the message, describe its grid, bring the points into
 * north-to-south and west-to-east order, take the id and time from a data provider, scale
 * precipitation rates and pass the values to the message factory. A failure in reading, grid
 * description or reordering ends in null. Until the factory has been given the values, a
 * ValueBlock owns them, so early returns free them.
 */
#include "parse/codec/GribMessageCodec.h"

#include <cstdlib>
#include <string>

#include "parse/codec/GribGrid.h"
#include "parse/codec/GribMessageDataProvider.h"
#include "parse/codec/MeteoIdMapping.h"
#include "parse/grib1/Grib1Message.h"
#include "parse/grib2/Grib2SectionReader.h"

namespace zarvo::parse {

namespace {

// Meteo type 1 (discipline 0, category 1), parameter 7, level type 1, level value 0. The whole id
// is compared, level included.
constexpr uint64_t kPrecipitationRate = 0x107010000ull;
constexpr float kSecondsPerHour = 3600.0f;

struct FreeBlock {
  void operator()(float* p) const noexcept { std::free(p); }
};
using ValueBlock = std::unique_ptr<float, FreeBlock>;

// Both editions store precipitation rate in kg m-2 s-1; the program shows it
// in mm/h, so the reader hands it out per hour whatever the edition.
void ScaleRateToHourly(uint64_t meteoId, float* values, size_t count) {
  if (meteoId != kPrecipitationRate) {
    return;
  }
  // One kilogram of water on a square metre is 1 mm deep, so 0.001 kg m-2 s-1 becomes 3.6 mm/h.
  // Missing points are skipped because a scaled marker would no longer be recognised as missing.
  for (size_t i = 0; i < count; ++i) {
    if (!zarvo::IsMissingValue(values[i])) {
      values[i] *= kSecondsPerHour;
    }
  }
}

}  // namespace

std::shared_ptr<IGribMessage> Grib1MessageCodec::Decode(const std::shared_ptr<IFileStream>& stream, int64_t offset,
                                                        int32_t field) {
  if (!stream || stream->File() == nullptr || !messages_ || field != 0) {
    return nullptr;
  }
  zarvo::parse::Grib1Message message;
  std::string error;
  if (!zarvo::parse::DecodeGrib1MessageAt(stream->File(), offset, zarvo::kMissingValue, message, error)) {
    return nullptr;
  }
  GribGrid grid;
  std::string reason;
  // ReorderedValues takes no length, so the number of decoded points must agree with the grid
  // first. The casts keep the product out of 32-bit arithmetic.
  if (!DescribeGrib1Grid(message.gds, grid, reason) ||
      message.values.size() != static_cast<size_t>(grid.rows) * static_cast<size_t>(grid.columns)) {
    return nullptr;
  }
  ValueBlock values(ReorderedValues(message.values.data(), grid));
  if (!values) {
    return nullptr;
  }
  const GribMessage1DataProvider provider(message.pds);
  const uint64_t meteoId = provider.MeteoId();
  ScaleRateToHourly(meteoId, values.get(), message.values.size());
  std::shared_ptr<IGribMessage> result = messages_->Create(meteoId, grid.region, provider.Time(), values.get(),
                                                           grid.rows, grid.columns, grid.lonStep, grid.latStep);
  // The block has been handed to Create; without the release it would also be freed here on
  // return.
  values.release();
  return result;
}

std::shared_ptr<IGribMessage> Grib2MessageCodec::Decode(const std::shared_ptr<IFileStream>& stream, int64_t offset,
                                                        int32_t field) {
  if (!stream || stream->File() == nullptr || !messages_) {
    return nullptr;
  }
  Grib2SectionReader reader;
  int64_t length = 0;
  reader.Read(stream->File(), offset, length, true, field);
  Grib2Record* record = reader.GetRecord();
  if (!reader.Ok() || record == nullptr || record->values == nullptr) {
    return nullptr;
  }
  // Ownership moves from the record to the ValueBlock, and the record's pointer is cleared so that
  // it does not refer to the same block.
  ValueBlock stored(record->values);
  record->values = nullptr;
  GribGrid grid;
  std::string reason;
  const auto& sections = reader.Sections().section;
  if (!DescribeGrib2Grid(*record, sections[3].data(), sections[3].size(), grid, reason)) {
    return nullptr;
  }
  ValueBlock values;
  // A grid already in order keeps the reader's block without a copy. The GRIB1 path copies in
  // either case, because its values belong to the local message.
  if (grid.reverseRows || grid.reverseColumns) {
    values.reset(ReorderedValues(stored.get(), grid));
    if (!values) {
      return nullptr;
    }
  } else {
    values = std::move(stored);
  }
  const GribMessage2DataProvider provider(*record, sections[4].data(), sections[4].size());
  const uint64_t meteoId = provider.MeteoId();
  ScaleRateToHourly(meteoId, values.get(), static_cast<size_t>(grid.rows) * static_cast<size_t>(grid.columns));
  std::shared_ptr<IGribMessage> result = messages_->Create(meteoId, grid.region, provider.Time(),
                                                           values.get(), grid.rows, grid.columns, grid.lonStep,
                                                           grid.latStep);
  values.release();
  return result;
}

std::shared_ptr<IGribMessageCodec> GribMessageCodecFactory::Create(const int32_t& edition) {
  switch (edition) {
    case 1: return std::make_shared<Grib1MessageCodec>(messages_);
    case 2: return std::make_shared<Grib2MessageCodec>(messages_);
    default: return nullptr;
  }
}

}  // namespace zarvo::parse
