import QtQuick 2.12
import "../../../config"

// The two-line caption at the top of an appearance tab.
Text {
    readonly property int margin: Constants.settingsContentPrefferedMargin
    x: 2 * margin
    y: 2 * margin
    width: parent.width - 4 * margin
    height: 20 * Constants.scaleCoeff
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignBottom
    font.family: Constants.baseFontName
    font.pointSize: Constants.mediumTextSize
    color: Constants.baseAppSettingsTextColor
}
