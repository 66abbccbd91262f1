import QtQuick 2.12
import "../../config"

// Picture, title and details of a forecast resource.
Item {
    id: root
    property string resolutionImagePath: ""
    property string resolutionTitle: ""
    property string resolutionDetails: ""
    property color titleColor: "black"
    property int titleTextSize: Constants.mediumTextSize
    property int detailsTextSize: Constants.smallTextSize
    property real resolutionImageDimension: 36 * Constants.scaleCoeff

    Image {
        id: picture
        anchors.left: parent.left
        anchors.leftMargin: 8 * Constants.scaleCoeff
        anchors.verticalCenter: parent.verticalCenter
        width: root.resolutionImageDimension
        height: root.resolutionImageDimension
        sourceSize.width: width * 2
        sourceSize.height: height * 2
        fillMode: Image.PreserveAspectFit
        source: root.resolutionImagePath
    }
    Text {
        anchors.left: picture.right
        anchors.leftMargin: Constants.settingsContentPrefferedMargin
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -Constants.settingsContentPrefferedMargin
        verticalAlignment: Text.AlignBottom
        elide: Text.ElideRight
        text: root.resolutionTitle
        font.bold: true
        font.family: Constants.baseFontName
        font.pointSize: root.titleTextSize
        color: root.titleColor
    }
    Text {
        anchors.left: picture.right
        anchors.leftMargin: Constants.settingsContentPrefferedMargin
        anchors.right: parent.right
        anchors.rightMargin: Constants.lightCurveRadius
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: Constants.settingsContentPrefferedMargin
        verticalAlignment: Text.AlignTop
        elide: Text.ElideRight
        opacity: 0.6
        text: root.resolutionDetails
        font.family: Constants.baseFontName
        font.pointSize: root.detailsTextSize
        color: root.titleColor
    }
}
