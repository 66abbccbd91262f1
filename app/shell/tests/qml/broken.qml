import QtQuick 2.15
import QtQuick.Window 2.15

// A main document that does not compile.
Window {
    visible: true
    width: 200
    height: 200
    NoSuchType {
    }
