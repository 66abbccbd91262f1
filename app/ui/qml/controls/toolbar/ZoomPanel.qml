import QtQuick 2.12
import "../../config"
import "../common"

// Locate, zoom in and zoom out, one above the other on a white panel.
Item {
    id: root
    signal locateClicked()
    signal zoomInClicked()
    signal zoomOutClicked()
    // False once the position was asked for and could not be found: the
    // locate button is shown dimmed (a click tries again).
    property bool locateAvailable: true

    Rectangle {
        anchors.fill: parent
        radius: Constants.baseCurveRadius
        color: "white"
    }

    Column {
        anchors.fill: parent

        Repeater {
            model: [
                { name: "locateButton", icon: "qrc:/assets/common/btn-locate" },
                { name: "zoomInButton", icon: "qrc:/assets/common/btn-zoom-in" },
                { name: "zoomOutButton", icon: "qrc:/assets/common/btn-zoom-out" }
            ]
            delegate: Item {
                objectName: modelData.name
                width: root.width
                height: root.height / 3

                Image {
                    objectName: "icon"
                    anchors.fill: parent
                    anchors.margins: parent.width / 6
                    fillMode: Image.PreserveAspectFit
                    source: Constants.picture(modelData.icon)
                    opacity: index === 0 && !root.locateAvailable ? 0.3 : 1.0
                }
                HighlightedRectangle {
                    anchors.fill: parent
                    radius: Constants.baseCurveRadius
                    isClickable: true
                    mouseArea.onClicked: {
                        if (index === 0)
                            root.locateClicked()
                        else if (index === 1)
                            root.zoomInClicked()
                        else
                            root.zoomOutClicked()
                    }
                }
            }
        }
    }
}
