#ifndef ZARVO_PARSE_ISOLINE_ISOLINE_CONTAINER_H
#define ZARVO_PARSE_ISOLINE_ISOLINE_CONTAINER_H

#include <memory>
#include <vector>

#include "parse/isoline/IIsolines.h"
#include "parse/isoline/Isoline.h"

namespace zarvo::parse {

// Contours one grid with CONREC (every cell split into four triangles around
// its centre). Cells that reach below the lowest level, or touch a point
// without a value, get no lines: both mark places where the field has no data.
class IsolineContainer : public IIsolinesContainer {
 public:
  explicit IsolineContainer(int kind) : kind_(kind) {}

  void Calc(const std::shared_ptr<IGribMessage>& message, float lowestLevel, float highestLevel, float step,
            float tolerance) override;
  void Clear() override { isolines_.clear(); }
  const std::vector<std::shared_ptr<IIsoline>>& Isolines() const override { return isolines_; }
  int Kind() const override { return kind_; }

  // The levels from the lowest by the step while they do not exceed the
  // highest, summed in single precision. A step that is not positive (or too
  // small to move the sum) gives the lowest level alone.
  static std::vector<float> Levels(float lowestLevel, float highestLevel, float step);

 private:
  Isoline& IsolineOf(float level);
  void AddSegment(float level, const IsolinePoint& from, const IsolinePoint& to);

  int kind_;
  std::vector<std::shared_ptr<IIsoline>> isolines_;
  std::vector<std::shared_ptr<Isoline>> own_;  // the same objects, writable
};

}  // namespace zarvo::parse

#endif
