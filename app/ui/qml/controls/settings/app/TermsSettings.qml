import QtQuick 2.12
import com.zarvo.skelvane.qmlmodels 1.0
import "../../../config"

// The terms and conditions, read from the program's resources.
Item {
    id: root
    objectName: "termsSettings"
    property real loaderHeight: 0
    property url documentUrl: "qrc:/assets/terms.html"
    readonly property alias documentText: document.text

    height: loaderHeight

    DocumentText {
        id: terms
        source: root.documentUrl
    }

    Flickable {
        id: view
        anchors.fill: parent
        anchors.margins: Constants.settingsContentPrefferedMargin
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: document.height

        Text {
            id: document
            objectName: "termsText"
            width: view.width
            text: terms.text
            textFormat: Text.RichText
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            color: Constants.itemsAppSettingsTextColor
            font.family: Constants.baseFontName
            font.pointSize: Constants.mediumTextSize
        }
    }
}
