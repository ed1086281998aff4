import QtQuick 2.15
import QtQuick.Controls 2.15

// The saved viewpoints of the project, a touch list over the context property myModel with
// each viewpoint's name and preview. Touching an entry makes it current and shows it.
Rectangle {
    color: "white"

    ListView {
        id: listView
        objectName: "listView"
        anchors.top: parent.top
        anchors.topMargin: 5
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        focus: true
        model: myModel
        highlightFollowsCurrentItem: true
        highlightMoveVelocity: 9999999

        // An entry spans the list but for its margins: the highlight takes the size of the
        // entry it moves to, and the name in white shows whole on it.
        delegate: Item {
            id: entry
            width: listView.width - 60
            height: 150
            x: 30
            property color textColor: ListView.isCurrentItem ? "white" : "black"

            Column {
                x: 10
                y: 10
                spacing: 2
                Text {
                    objectName: "viewpointName"
                    width: entry.width - 20
                    elide: Text.ElideRight
                    text: vpName
                    textFormat: Text.PlainText
                    font.family: "Swiss721 Lt BT"
                    font.pointSize: 12
                    color: entry.textColor
                }
                Image {
                    cache: false
                    source: vpPreview
                }
            }

            MouseArea {
                anchors.fill: parent
                onClicked: {
                    listView.currentIndex = index
                    myModel.showViewpoint(index)
                }
            }
        }

        highlight: Rectangle {
            width: listView.width - 60
            height: 50
            x: 30
            color: '#d49e2c'
            radius: 3
            border.width: 0
            Behavior on y {
                SpringAnimation {
                    spring: 30
                    damping: 0.2
                }
            }
        }

        ScrollBar.vertical: ScrollBar {
            width: 8
        }
    }
}
