#ifndef ZARVO_PARSE_ISOLINE_IISOLINES_H
#define ZARVO_PARSE_ISOLINE_IISOLINES_H

#include <memory>
#include <vector>

namespace zarvo::parse {

class IGribMessage;

struct IsolinePoint {
  float latitude;
  float longitude;
};

// One level's contour: consecutive point pairs are the ends of one segment.
// The slot order is shared with the rendering engine.
class IIsoline {
 public:
  virtual ~IIsoline() = default;
  virtual const std::vector<IsolinePoint>& Points() const = 0;
  virtual float Level() const = 0;
};

// The isolines of one grid for a series of levels.
// The slot order is shared with the rendering engine.
class IIsolinesContainer {
 public:
  virtual ~IIsolinesContainer() = default;
  virtual void Calc(const std::shared_ptr<IGribMessage>& message, float lowestLevel, float highestLevel, float step,
                    float tolerance) = 0;
  virtual void Clear() = 0;
  virtual const std::vector<std::shared_ptr<IIsoline>>& Isolines() const = 0;
  virtual int Kind() const = 0;
};

}  // namespace zarvo::parse

#endif
