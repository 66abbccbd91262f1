import QtQuick 2.12
import QtQuick.Templates 2.12 as T
import "../../config"

T.TabButton {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 6
    font.family: Constants.baseFontName

    contentItem: Text {
        text: control.text
        font: control.font
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        opacity: control.enabled ? 1 : 0.3
        color: control.checked ? "#ffffff" : (control.down ? "#26282a" : "#353637")
    }

    background: Rectangle {
        implicitHeight: 40
        color: control.down ? (control.checked ? "#e4e4e4" : "#585a5c")
                            : (control.checked ? Constants.baseBackgroundColor : "transparent")
    }
}
