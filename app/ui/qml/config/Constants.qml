pragma Singleton
import QtQuick 2.12
import QtQuick.Window 2.12

// Style constants every screen draws with: scale, colours, gradients, sizes and fonts.
QtObject {
    id: constants

    readonly property string os: Qt.platform.os
    readonly property real screenCoef: {
        switch (os) {
        case "windows":
        case "linux":
            return 1.1
        case "osx":
            return 1.5
        case "ios": {
            var d = Screen.pixelDensity
            return (5 / d / 2 + 5 / d) - 0.2
        }
        case "android": {
            var density = Screen.pixelDensity
            return (Math.round(density / 4 * 100) / 100 + 0.5) / 2
                    + Math.round(4 / density * 100) / 100 * Screen.devicePixelRatio
        }
        default:
            return 1.1
        }
    }
    readonly property real scaleCoeff: screenCoef
    readonly property bool isHighResolution: screenCoef > 1

    // Picture path for the screen's resolution: "<base>@2x.png" or "<base>.png".
    function picture(base) {
        return base + (isHighResolution ? "@2x.png" : ".png")
    }

    readonly property color hoverColor: "#FDF4BF"
    readonly property real hoverOpacity: 0.24
    readonly property real modalPanelOpacity: 1.0
    readonly property real buttonOpacity: 1.0
    readonly property color startCaptionColor: "#003668"
    readonly property color middleCaptionColor: "#00509c"
    readonly property color endCaptionColor: "#00519e"
    readonly property color startMeteogrammRowColor: "#020b15"
    readonly property color endMeteogrammRowColor: "#144058"
    readonly property color startDataSettingsColor: "#0B1F33"
    readonly property color endDataSettingsColor: "#215A92"
    readonly property color baseDisableColor: "#B9C6D5"
    readonly property color baseSelectionColor: "#148AC7"
    readonly property color secondarySelectionColor: "#1965B1"
    readonly property color hintTextColor: "#8ECEFF"
    readonly property color itemsAppSettingsTextColor: "#0D2C4B"
    readonly property color baseAppSettingsTextColor: "#0C2B4A"
    readonly property color baseAppSettingsBackgroundColor: "#EBF1F8"
    readonly property color switcherHandleColor: "#006295"
    readonly property color timeColor: "white"
    readonly property color dateColor: "#7ba0bd"
    readonly property color baseBackgroundColor: "#0C2B4A"
    readonly property color meteoPanelBackgroundColor: "#0A1C39"
    readonly property color meteoPanelItemColor: "#06152E"
    readonly property color shapeColor: "#c0c0c0"
    readonly property color baseDarkTextColor: "#666666"
    readonly property color baseWarningTextColor: "#F3D34F"

    readonly property Gradient captionGradient: Gradient {
        GradientStop { position: 0.0; color: constants.startCaptionColor }
        GradientStop { position: 0.5; color: constants.middleCaptionColor }
        GradientStop { position: 1.0; color: constants.endCaptionColor }
    }
    readonly property Gradient meteogrammRowGradient: Gradient {
        GradientStop { position: 0.0; color: constants.startMeteogrammRowColor }
        GradientStop { position: 1.0; color: constants.endMeteogrammRowColor }
    }
    readonly property Gradient dataSettingsGradient: Gradient {
        GradientStop { position: 0.0; color: constants.startDataSettingsColor }
        GradientStop { position: 1.0; color: constants.endDataSettingsColor }
    }
    readonly property Gradient shadowGradient: Gradient {
        GradientStop { position: 0.0; color: Qt.rgba(0.05, 0.17, 0.29, 0.0) }
        GradientStop { position: 1.0; color: Qt.rgba(0.05, 0.17, 0.29, 0.5) }
    }

    readonly property int selectorDefaultHeight: 60 * scaleCoeff
    readonly property int settingsContentPrefferedMargin: 10 * scaleCoeff
    readonly property int baseCurveRadius: 4 * scaleCoeff
    readonly property int lightCurveRadius: 4
    readonly property int defaultButtonWidth: 80 * scaleCoeff
    readonly property int defaultButtonHeight: 30 * scaleCoeff

    readonly property string baseFontName: (os === "osx" || os === "ios") ? "SFUIText" : "Roboto"
    readonly property int headerTextSize: 22
    readonly property int titleTextSize: 18
    readonly property int mediumTitleTextSize: 16
    readonly property int bigTextSize: 14
    readonly property int baseTextSize: 12
    readonly property int mediumTextSize: 10
    readonly property int smallTextSize: 8
    readonly property int tinyTextSize: 6
}
