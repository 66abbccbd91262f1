/*
 * Plain value holder for a forecast request. It can be built in one go or started from the
 * defaults and filled by setters. Nothing here checks or relates the values, so whoever fills it
 * has to supply corners, offsets and steps that fit together.
 */
#pragma once

#include <QDateTime>
#include <vector>

#include "base/GeoRegion.h"

namespace skelvane {

// A saved custom-forecast request (a favourite): the map box, the entities
// and the time window, with the moment it was saved.
class WeatherRequestPattern {
 public:
  // Leaves an invalid creation time, no entities, zero offsets and a single step of size 6.
  WeatherRequestPattern() = default;
  // The time and the entity list are taken by value and moved in, so a caller passing temporaries
  // avoids a copy.
  WeatherRequestPattern(QDateTime created, GeoPoint pointNE, GeoPoint pointSW, int dayOffset, int hourOffset,
                        int stepSize, int stepsCount, std::vector<int> meteoEntities)
      : created_(std::move(created)),
        pointNE_(pointNE),
        pointSW_(pointSW),
        dayOffset_(dayOffset),
        hourOffset_(hourOffset),
        stepSize_(stepSize),
        stepsCount_(stepsCount),
        meteoEntities_(std::move(meteoEntities)) {}

  QDateTime created() const { return created_; }
  void setCreated(const QDateTime& value) { created_ = value; }
  GeoPoint pointNE() const { return pointNE_; }
  void setPointNE(const GeoPoint& value) { pointNE_ = value; }
  GeoPoint pointSW() const { return pointSW_; }
  void setPointSW(const GeoPoint& value) { pointSW_ = value; }
  int dayOffset() const { return dayOffset_; }
  void setDayOffset(int value) { dayOffset_ = value; }
  int hourOffset() const { return hourOffset_; }
  void setHourOffset(int value) { hourOffset_ = value; }
  int stepSize() const { return stepSize_; }
  void setStepSize(int value) { stepSize_ = value; }
  int stepsCount() const { return stepsCount_; }
  void setStepsCount(int value) { stepsCount_ = value; }
  // Returns a copy; editing it leaves the pattern unchanged until it is passed to
  // setMeteoEntities.
  std::vector<int> meteoEntities() const { return meteoEntities_; }
  void setMeteoEntities(const std::vector<int>& value) { meteoEntities_ = value; }

 private:
  QDateTime created_;
  GeoPoint pointNE_;
  GeoPoint pointSW_;
  int dayOffset_ = 0;
  int hourOffset_ = 0;
  int stepSize_ = 6;
  int stepsCount_ = 1;
  std::vector<int> meteoEntities_;
};

}  // namespace skelvane
