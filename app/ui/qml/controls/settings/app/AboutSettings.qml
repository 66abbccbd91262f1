import QtQuick 2.12
import com.zarvo.skelvane.qmlmodels 1.0
import "../../../config"

// Version texts of the program.
Item {
    id: root
    objectName: "aboutSettings"
    property real loaderHeight: 0
    readonly property int margin: Constants.settingsContentPrefferedMargin

    height: Math.max(loaderHeight, warranty.y + warranty.height + margin)

    AboutVariables {
        id: about
    }

    Text {
        id: title
        objectName: "aboutTitle"
        x: root.margin
        y: 2 * root.margin
        width: root.width - 2 * root.margin
        text: "Skelvane " + about.appVersion
        font.bold: true
        font.family: Constants.baseFontName
        font.pointSize: Constants.baseTextSize
        color: Constants.baseAppSettingsTextColor
    }
    Column {
        id: versions
        x: root.margin
        anchors.top: title.bottom
        anchors.topMargin: 6 * Constants.scaleCoeff
        width: root.width - 2 * root.margin
        spacing: 4 * Constants.scaleCoeff

        Repeater {
            model: ["Based on Zarvo SDK " + about.sdkVersion, "Based on QT " + about.qtVersion,
                    "Built on " + about.buildDate, about.copyright, "All rights reserved."]
            Text {
                width: versions.width
                wrapMode: Text.Wrap
                text: modelData
                font.family: Constants.baseFontName
                font.pointSize: Constants.mediumTextSize
                color: Constants.baseAppSettingsTextColor
            }
        }
    }
    Text {
        id: warranty
        x: root.margin
        anchors.top: versions.bottom
        anchors.topMargin: 6 * Constants.scaleCoeff
        width: root.width - 2 * root.margin
        wrapMode: Text.WordWrap
        text: "The program is provided AS IS with no warranty of any kind, including the warranty of design, merchantability and fitness for a particular purpose."
        font.family: Constants.baseFontName
        font.pointSize: Constants.smallTextSize
        color: Constants.baseAppSettingsTextColor
    }
}
