#pragma once

#include <QObject>
#include <QQmlListProperty>
#include <memory>

#include "base/QmlObjectList.h"
#include "ui/ColorSchemeElement.h"

namespace skelvane {

class IColorSchemesRepository;

// The installed colour schemes and the one in use; choosing one makes the
// repository switch every colour scale of the drawing to it.
class ColorSchemeModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QQmlListProperty<skelvane::ColorSchemeElement> data READ data NOTIFY dataChanged)
  Q_PROPERTY(int selectedSchemeId READ selectedSchemeId WRITE setSelectedSchemeId NOTIFY selectedSchemeIdChanged)
  Q_CLASSINFO("DefaultProperty", "data")
 public:
  ColorSchemeModel();
  explicit ColorSchemeModel(std::shared_ptr<IColorSchemesRepository> repository);

  QQmlListProperty<ColorSchemeElement> data() { return elements_.property(this); }
  const QList<ColorSchemeElement*>& elements() const { return elements_.items(); }
  int selectedSchemeId() const { return selectedSchemeId_; }
  void setSelectedSchemeId(int value);

  Q_INVOKABLE void update();

 public Q_SLOTS:
  void onRepositoryColorSchemeChanged();

 Q_SIGNALS:
  void dataChanged();
  void selectedSchemeIdChanged();

 private:
  // The position of the repository's current scheme, -1 when not listed.
  int currentSchemeRow() const;

  std::shared_ptr<IColorSchemesRepository> repository_;
  QmlObjectList<ColorSchemeElement> elements_;
  int selectedSchemeId_ = -1;
};

}  // namespace skelvane
