import QtQuick 2.15

// The recent projects of the start page, a touch list over the context property
// projectListModel. Touching a row makes it current and shows its information; only the
// OPEN button of the current row opens the project.
Rectangle {
    color: "white"

    GridView {
        id: grid
        objectName: "grid"
        anchors.fill: parent
        model: projectListModel
        flow: GridView.FlowTopToBottom
        // A column is never wider than the list, so that a narrow window shows whole entries
        // with their buttons.
        cellWidth: Math.max(200, Math.min(540, width))
        cellHeight: 124
        cacheBuffer: 0
        focus: true
        highlightFollowsCurrentItem: true

        delegate: Item {
            width: grid.cellWidth - 5
            height: grid.cellHeight - 5

            Item {
                anchors.fill: parent
                anchors.margins: 10

                Item {
                    id: pictureColumn
                    width: 64
                    height: parent.height
                    Image {
                        anchors.centerIn: parent
                        source: "qrc:/velmarZenta/Resources/office_building_sw_64x64.png"
                    }
                }

                Column {
                    anchors.left: pictureColumn.right
                    anchors.leftMargin: 10
                    anchors.right: parent.right
                    // Names, folders and times come from files: never read them as markup.
                    // A line too long for its entry ends in an ellipsis; a folder keeps its end.
                    Text {
                        objectName: "prjName"
                        width: parent.width
                        elide: Text.ElideRight
                        text: prjName
                        textFormat: Text.PlainText
                        font.family: "Swiss721 Lt BT"
                        font.pointSize: 14
                        font.bold: true
                    }
                    Text {
                        objectName: "prjPath"
                        width: parent.width
                        elide: Text.ElideMiddle
                        text: prjPath
                        textFormat: Text.PlainText
                        font.family: "Swiss721 Lt BT"
                        font.pointSize: 10
                    }
                    Text {
                        objectName: "prjLastOpened"
                        width: parent.width
                        elide: Text.ElideRight
                        text: prjLastOpened
                        textFormat: Text.PlainText
                        font.family: "Swiss721 Lt BT"
                        font.pointSize: 10
                    }
                    Text {
                        objectName: "prjPos"
                        width: parent.width
                        elide: Text.ElideRight
                        text: prjPos
                        textFormat: Text.StyledText
                        font.family: "Swiss721 Lt BT"
                        font.pointSize: 10
                    }
                }
            }

            MouseArea {
                x: 0
                y: 0
                width: parent.width - 70
                height: parent.height - 40
                onClicked: {
                    grid.currentIndex = index
                    projectListModel.showProject(index)
                }
            }
        }

        highlight: Rectangle {
            width: grid.cellWidth - 5
            height: grid.cellHeight - 5
            color: "#d49e2c"

            Rectangle {
                objectName: "openButton"
                width: 80
                height: 30
                radius: 3
                color: "black"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 5
                Text {
                    anchors.centerIn: parent
                    text: "OPEN"
                    color: "white"
                    font.pointSize: 12
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: projectListModel.openProject(grid.currentIndex)
                }
            }

            Rectangle {
                objectName: "removeButton"
                width: 80
                height: 30
                radius: 3
                color: "#220000"
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: 5
                Text {
                    anchors.centerIn: parent
                    text: "REMOVE"
                    color: "white"
                    font.pointSize: 12
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: projectListModel.removeProject(grid.currentIndex)
                }
            }
        }
    }
}
