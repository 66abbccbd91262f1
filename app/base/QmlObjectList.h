#pragma once

#include <QList>
#include <QQmlListProperty>
#include <QtAlgorithms>

namespace skelvane {

// The list behind a QML list property: append, count, element at an index
// and clear. Objects made by the native side are owned here and deleted when
// the list is refilled or destroyed; objects QML appends stay QML's.
template <typename T>
class QmlObjectList {
 public:
  QmlObjectList() = default;
  QmlObjectList(const QmlObjectList&) = delete;
  QmlObjectList& operator=(const QmlObjectList&) = delete;
  ~QmlObjectList() { clearOwned(); }

  void appendOwned(T* item) {
    owned_.append(item);
    items_.append(item);
  }
  // Listed here but owned elsewhere.
  void appendBorrowed(T* item) { items_.append(item); }
  // Empties the list and hands its objects over to the caller, who deletes
  // them once nothing shows them any more.
  QList<T*> takeOwned() {
    items_.clear();
    QList<T*> taken;
    taken.swap(owned_);
    return taken;
  }
  void clearOwned() {
    items_.clear();
    qDeleteAll(owned_);
    owned_.clear();
  }
  const QList<T*>& items() const { return items_; }
  QQmlListProperty<T> property(QObject* owner) { return {owner, this, &append, &count, &at, &clear}; }

 private:
  static QmlObjectList* self(QQmlListProperty<T>* list) { return static_cast<QmlObjectList*>(list->data); }
  static void append(QQmlListProperty<T>* list, T* item) { self(list)->items_.append(item); }
  static int count(QQmlListProperty<T>* list) { return self(list)->items_.size(); }
  static T* at(QQmlListProperty<T>* list, int index) { return self(list)->items_.value(index, nullptr); }
  static void clear(QQmlListProperty<T>* list) { self(list)->items_.clear(); }

  QList<T*> items_;
  QList<T*> owned_;
};

}  // namespace skelvane
