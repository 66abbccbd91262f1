#ifndef ZARVO_TOOLS_REQUEST_GRIB_SUB_AREA_H
#define ZARVO_TOOLS_REQUEST_GRIB_SUB_AREA_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zarvo {
namespace testservice {

// One GRIB edition 2 message of one field on a regular latitude/longitude
// grid (template 3.0, scanned west to east and north to south), with a
// product of template 4.0 and simple packing (template 5.0), optionally with
// a bitmap. Its sub-areas are cut from the packed values themselves, so that
// every value of a cut equals the value of the same point in the message.
class GribField {
 public:
  // Reads the message; false with `error` set when it is not of that form.
  bool parse(std::vector<uint8_t> message, std::string& error);
  // The same for a message inside a buffer that `keeper` keeps alive (a
  // mapped file): the field refers to it without a copy.
  bool parse(std::shared_ptr<const void> keeper, const uint8_t* data, size_t size, std::string& error);

  uint64_t meteoId() const { return meteoId_; }
  int32_t forecastHours() const { return forecastHours_; }
  // Grid in millionths of a degree.
  int32_t north() const { return north_; }
  int32_t west() const { return west_; }
  int32_t step() const { return lonStep_; }
  int32_t columns() const { return columns_; }
  int32_t rows() const { return rows_; }
  std::vector<uint8_t> message() const { return {data_, data_ + size_}; }

  // The message for the box (edges in thousandths of a degree, `right`
  // above 180 degrees for a box across the 180th meridian), stamped with the
  // reference time (Unix seconds, UTC) and forecast time (hours). Empty when
  // the box holds no grid point of the field.
  std::vector<uint8_t> cut(int32_t top, int32_t bottom, int32_t left, int32_t right, int64_t referenceTime,
                           int32_t forecastHours) const;

 private:
  struct Span {
    int32_t first = 0;  // index of the first grid row or column (columns: may pass the grid's end on a global grid)
    int32_t count = 0;
    int64_t firstLongitude = 0;  // millionths of a degree, in the frame of the box
  };
  bool selectRows(int32_t top, int32_t bottom, Span& rows) const;
  bool selectColumns(int32_t left, int32_t right, Span& columns) const;
  bool isGlobal() const;

  std::shared_ptr<const void> keeper_;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t section1_ = 0, section3_ = 0, section4_ = 0, section5_ = 0, section6_ = 0, section7_ = 0;
  size_t section7Length_ = 0;
  uint64_t meteoId_ = 0;
  int32_t forecastHours_ = 0;
  int32_t north_ = 0, west_ = 0, lonStep_ = 0, latStep_ = 0, columns_ = 0, rows_ = 0;
  int bitsPerValue_ = 0;
  bool hasBitmap_ = false;
};

}  // namespace testservice
}  // namespace zarvo

#endif
