import QtQuick 2.12
import QtQuick.Controls 2.12
import com.zarvo.skelvane.views 1.0
import "../../config"

// The slider over the time steps, with its ticks and day groups painted behind it.
Slider {
    id: control
    property var frameSource: null
    property bool timeToolTip: true
    property int liveValue: value
    // The step whose picture is on screen: the handle, the day and the bar
    // mark it, while the hour above the finger shows the step under it.
    property int shownValue: value
    readonly property int labelCount: frameSource ? frameSource.timeLabels.length : 0
    readonly property real stepWidth: labelCount > 0 ? width / labelCount : width

    from: 0
    to: labelCount - 1
    stepSize: 1
    snapMode: Slider.SnapAlways
    padding: 0
    onPositionChanged: liveValue = Math.round(position * (to - from))

    // The longest caption of a day group that fits 90 % of its width.
    function groupCaption(group, groupWidth, titleWidth, smallTitleWidth) {
        if (0.9 * groupWidth > titleWidth)
            return group.title
        if (0.9 * groupWidth > smallTitleWidth)
            return group.smallTitle
        return group.tinyTitle
    }

    background: Item {
        width: control.width
        height: control.height

        Repeater {
            model: control.frameSource ? control.frameSource.dateLabels : []
            delegate: Item {
                id: group
                // The sequence keeps a replaced label until its views have let go of it; the guards
                // cover a delegate that the repeater has not released yet.
                readonly property int startFrame: modelData ? modelData.startFrame : 0
                readonly property int endFrame: modelData ? modelData.endFrame : -1
                readonly property real groupWidth: (endFrame - startFrame + 1) * control.stepWidth
                x: startFrame * control.stepWidth + (index > 0 ? 1 : 0)
                width: groupWidth - (index > 0 ? 1 : 0)
                height: control.height

                Rectangle {
                    anchors.fill: parent
                    radius: Constants.lightCurveRadius
                    color: Constants.baseSelectionColor
                    opacity: 0.8
                    visible: control.shownValue >= group.startFrame && control.shownValue <= group.endFrame
                }
                Rectangle {
                    y: control.height / 2 - height
                    width: parent.width
                    height: control.height / 12
                    color: "#bdbebf"
                }
                TextMetrics {
                    id: titleMetrics
                    font.family: Constants.baseFontName
                    font.pointSize: Constants.smallTextSize
                    text: modelData ? modelData.title : ""
                }
                TextMetrics {
                    id: smallTitleMetrics
                    font: titleMetrics.font
                    text: modelData ? modelData.smallTitle : ""
                }
                Text {
                    y: control.height / 2 + 1
                    width: parent.width
                    height: control.height / 2 - 1
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    color: "white"
                    font: titleMetrics.font
                    text: modelData ? control.groupCaption(modelData, groupWidth, titleMetrics.width, smallTitleMetrics.width) : ""
                }
            }
        }

        Rectangle {
            y: control.height / 2 - height
            width: Math.min(control.width, (control.shownValue + 0.5) * control.stepWidth)
            height: control.height / 12
            color: Constants.baseSelectionColor
            visible: control.labelCount > 0
        }

        Repeater {
            model: control.frameSource ? control.frameSource.timeLabels : []
            delegate: Item {
                x: index * control.stepWidth
                width: control.stepWidth
                height: control.height / 2
                Text {
                    anchors.centerIn: parent
                    visible: control.timeToolTip && control.pressed && control.liveValue === index
                    text: modelData ? modelData.hourCaption : ""
                    color: "white"
                    font.family: Constants.baseFontName
                    font.pointSize: Constants.tinyTextSize
                }
                Rectangle {
                    anchors.right: parent.right
                    width: 1
                    height: Constants.lightCurveRadius
                    color: "white"
                    opacity: 0.5
                }
            }
        }
    }

    handle: ActiveTimeMarker {
        objectName: "activeTimeMarker"
        width: control.stepWidth
        height: control.height / 6
        x: control.to > control.from ? (control.shownValue - control.from) / (control.to - control.from) * (control.availableWidth - width) : 0
        y: control.height / 2 - height
    }
}
