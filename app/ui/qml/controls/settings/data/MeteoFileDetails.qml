import QtQuick 2.12
import com.zarvo.skelvane.views 1.0
import "../../../config"

// The details of a stored file: name, creation date, contents and boundaries.
Item {
    id: root
    property var meteoFile: null
    readonly property real margin: Constants.settingsContentPrefferedMargin
    readonly property real blockHeight: 30 * Constants.scaleCoeff

    height: 8 * blockHeight + 8 * margin

    component Block: Item {
        property string title
        property string value
        width: parent.width
        height: root.blockHeight
        Text {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.verticalCenter
            elide: Text.ElideRight
            text: parent.title
            color: "white"
            font.family: Constants.baseFontName
            font.pointSize: Constants.mediumTextSize
        }
        Text {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.verticalCenter
            elide: Text.ElideRight
            // A file's name is shown as it is, never as markup.
            textFormat: Text.PlainText
            text: parent.value
            color: "white"
            font.family: Constants.baseFontName
            font.pointSize: Constants.baseTextSize
        }
    }

    Column {
        anchors.fill: parent
        anchors.topMargin: 2 * root.margin
        spacing: 2 * root.margin

        Block { objectName: "fileNameBlock"; title: "File Name"; value: root.meteoFile ? root.meteoFile.fileName : "" }
        Block { title: "Created"; value: root.meteoFile ? root.meteoFile.creationDate : "" }
        Block {
            objectName: "forecastDataBlock"
            title: "Forecast Data"
            value: root.meteoFile ? root.meteoFile.baseFileDescription : ""
        }
        Item {
            width: parent.width
            height: 5 * root.blockHeight
            Text {
                id: boundariesTitle
                anchors.left: parent.left
                anchors.right: parent.right
                height: root.blockHeight / 2
                verticalAlignment: Text.AlignBottom
                text: "Forecast Boundaries"
                color: "white"
                font.family: Constants.baseFontName
                font.pointSize: Constants.mediumTextSize
            }
            // The box draws its figures at a size in pixels: the small text's, resolved for the screen.
            Text {
                id: smallText
                visible: false
                font.family: Constants.baseFontName
                font.pointSize: Constants.smallTextSize
            }
            ForecastBoundaries {
                objectName: "forecastBoundaries"
                anchors.top: boundariesTitle.bottom
                anchors.topMargin: 2 * root.margin
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width / 2
                height: width * 0.6
                east: root.meteoFile ? root.meteoFile.rigthLong : ""
                west: root.meteoFile ? root.meteoFile.leftLong : ""
                north: root.meteoFile ? root.meteoFile.topLat : ""
                sourth: root.meteoFile ? root.meteoFile.botLat : ""
                color: Constants.baseSelectionColor
                textSize: smallText.fontInfo.pixelSize
            }
        }
    }
}
