#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

#include "base/BuoyObservation.h"

namespace skelvane {

// One buoy as the buoy data source holds it. A plain value.
class BuoyRecord {
 public:
  BuoyRecord() = default;
  BuoyRecord(int index, const QString& name, double latitude, double longitude)
      : index_(index), name_(name), longitude_(longitude), latitude_(latitude) {}

  // The placemark's position in the file; -1 in a default record.
  int index() const { return index_; }
  QString name() const { return name_; }
  double longitude() const { return longitude_; }
  double latitude() const { return latitude_; }
  const std::vector<BuoyObservation>& observations() const { return observations_; }
  // 1 fresh (under 5 hours), 2 older, 3 no observation time; 0 until set.
  int status() const { return status_; }
  int type() const { return type_; }
  QDateTime updateTime() const { return updateTime_; }

  void setObservations(std::vector<BuoyObservation> observations) { observations_ = std::move(observations); }
  void setStatus(int status) { status_ = status; }
  void setType(int type) { type_ = type; }
  void setUpdateTime(const QDateTime& time) { updateTime_ = time; }

  // The position and the observations as rich text for the buoy pop-up.
  QString toHtml() const;

 private:
  int index_ = -1;
  QString name_;
  double longitude_ = 0.0;
  double latitude_ = 0.0;
  std::vector<BuoyObservation> observations_;
  int status_ = 0;
  int type_ = -1;
  QDateTime updateTime_;
};

}  // namespace skelvane
