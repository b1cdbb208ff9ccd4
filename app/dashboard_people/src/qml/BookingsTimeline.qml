import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.People

// The day as a timeline: one lane per active table (bookings without a table
// in a last lane of their own), the hours of the day's window across the top,
// each confirmed or seated booking a block placed by its start and end.
Item {
    id: timeline
    property var model
    signal open(string id)
    readonly property bool rtl: model ? model.rightToLeft : false
    readonly property real labelWidth: 128
    readonly property real contentWidth: Math.max(width, 720, 64 * (model ? model.ticks.length : 0) + 128)
    readonly property real laneWidth: contentWidth - labelWidth - 32
    implicitHeight: state_.height
    height: implicitHeight

    Item {
        id: state_
        width: parent.width
        height: !timeline.model ? 0
              : (!timeline.model.tablesLoaded || !timeline.model.dayLoaded) ? 176
              : (timeline.model.tablesError.length > 0 || timeline.model.dayError.length > 0) ? failure.implicitHeight
              : timeline.model.lanes.length === 0 ? empty.implicitHeight
              : card.height

        DashSkeleton {
            visible: timeline.model && (!timeline.model.tablesLoaded || !timeline.model.dayLoaded)
            width: parent.width; height: 176
        }
        DashErrorState {
            id: failure
            objectName: "bookings-timeline-error"
            visible: timeline.model && timeline.model.tablesLoaded && timeline.model.dayLoaded
                     && (timeline.model.tablesError.length > 0 || timeline.model.dayError.length > 0)
            width: parent.width
            message: timeline.model ? (timeline.model.tablesError.length > 0 ? timeline.model.tablesError : timeline.model.dayError) : ""
            retryLabel: Tr.lang.t("common.retry")
            canRetry: true
            retrying: timeline.model ? timeline.model.dayLoading : false
            onRetry: timeline.model.tablesError.length > 0 ? timeline.model.retryTables() : timeline.model.retry()
        }
        DashEmptyState {
            id: empty
            objectName: "bookings-no-tables"
            visible: timeline.model && timeline.model.tablesLoaded && timeline.model.dayLoaded && !failure.visible
                     && timeline.model.lanes.length === 0
            width: parent.width
            icon: "armchair"
            title: Tr.lang.t("bookings.noTables")
            message: Tr.lang.t("bookings.noTablesHint")
        }

        Rectangle {
            id: card
            objectName: "bookings-timeline"
            visible: timeline.model && timeline.model.tablesLoaded && timeline.model.dayLoaded && !failure.visible
                     && timeline.model.lanes.length > 0
            width: parent.width
            height: 28 + 44 * (timeline.model ? timeline.model.lanes.length : 0) + 2
            radius: 16
            color: Theme.surface
            border.color: Theme.divider
            clip: true

            Flickable {
                anchors.fill: parent
                anchors.margins: 1
                contentWidth: timeline.contentWidth
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Column {
                    width: timeline.contentWidth

                    // The hours.
                    Rectangle {
                        width: parent.width; height: 28
                        color: Theme.alpha(Theme.surfaceSunken, 0.4)
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                        Rectangle {
                            x: timeline.rtl ? parent.width - timeline.labelWidth : timeline.labelWidth - 1
                            width: 1; height: parent.height; color: Theme.divider
                        }
                        // The first hour is centred on the lanes' start, half over this cell:
                        // the heading ends before it rather than under it.
                        TextMetrics {
                            id: firstHour
                            font: Theme.font("mono", Theme.small.pixelSize)
                            text: timeline.model && timeline.model.ticks.length > 0 ? timeline.model.ticks[0].label : ""
                        }
                        Text {
                            x: timeline.rtl ? parent.width - timeline.labelWidth + 8 + (timeline.labelWidth - 16 - width) : 8
                            width: timeline.labelWidth - 16 - Math.ceil(firstHour.advanceWidth / 2)
                            anchors.verticalCenter: parent.verticalCenter
                            text: Tr.lang.t("bookings.table")
                            elide: Text.ElideRight
                            font: Theme.small; color: Theme.textSecondary
                        }
                        Repeater {
                            model: timeline.model ? timeline.model.ticks : []
                            delegate: Text {
                                required property var modelData
                                readonly property real at: timeline.labelWidth + modelData.left / 100 * timeline.laneWidth
                                x: timeline.rtl ? timeline.contentWidth - at - width / 2 : at - width / 2
                                y: 6
                                text: modelData.label
                                textFormat: Text.PlainText
                                font: Theme.font("mono", Theme.small.pixelSize); color: Theme.textSecondary
                            }
                        }
                    }

                    Repeater {
                        model: timeline.model ? timeline.model.lanes : []
                        delegate: Item {
                            id: lane
                            required property var modelData
                            required property int index
                            objectName: "timeline-row-" + modelData.key
                            width: timeline.contentWidth; height: 44
                            Rectangle {
                                visible: lane.index < timeline.model.lanes.length - 1
                                anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider
                            }
                            Rectangle {
                                x: timeline.rtl ? parent.width - timeline.labelWidth : timeline.labelWidth - 1
                                width: 1; height: parent.height; color: Theme.divider
                            }
                            Text {
                                x: timeline.rtl ? parent.width - timeline.labelWidth + 8 : 8
                                width: timeline.labelWidth - 16
                                anchors.verticalCenter: parent.verticalCenter
                                text: lane.modelData.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Theme.bodyMedium; color: Theme.textPrimary
                            }
                            Repeater {
                                model: timeline.model ? timeline.model.ticks : []
                                delegate: Rectangle {
                                    required property var modelData
                                    readonly property real at: timeline.labelWidth + modelData.left / 100 * timeline.laneWidth
                                    x: timeline.rtl ? timeline.contentWidth - at : at
                                    width: 1; height: lane.height
                                    color: Theme.alpha(Theme.divider, 0.4)
                                    Accessible.ignored: true
                                }
                            }
                            Repeater {
                                model: lane.modelData.items
                                delegate: DashPressable {
                                    id: block
                                    required property var modelData
                                    readonly property real at: timeline.labelWidth + modelData.left / 100 * timeline.laneWidth
                                    readonly property real span: modelData.width / 100 * timeline.laneWidth
                                    objectName: "timeline-block-" + modelData.id
                                    visible: modelData.shown
                                    x: timeline.rtl ? timeline.contentWidth - at - span : at
                                    y: 6
                                    width: span; height: 32
                                    semanticLabel: modelData.label
                                    holdHint: modelData.label
                                    readonly property color fill: modelData.seated ? Theme.surfaceSunken
                                                                : modelData.held ? Theme.colors.toneSoft(Theme.Warning) : Theme.alpha(Theme.primary, 0.12)
                                    readonly property color ink: modelData.held && !modelData.seated ? Theme.colors.toneForeground(Theme.Warning)
                                                                                                     : Theme.textPrimary
                                    onClicked: timeline.open(modelData.id)
                                    // About to open the booking: its dialog's reads go out now.
                                    onIntent: timeline.model.warmBooking(modelData.id)
                                    Rectangle {
                                        anchors.fill: parent
                                        radius: 6
                                        color: block.hovered || block.pressed ? Theme.mix(block.fill, Theme.textPrimary, 0.05) : block.fill
                                        border.width: 1
                                        border.color: block.modelData.seated ? Theme.alpha(Theme.textPrimary, 0.3)
                                                    : block.modelData.held ? Theme.alpha(Theme.warning, 0.6) : Theme.divider
                                    }
                                    Row {
                                        x: 8; width: parent.width - 16
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 4
                                        DashIcon {
                                            visible: block.modelData.seated || block.modelData.held
                                            anchors.verticalCenter: parent.verticalCenter
                                            name: block.modelData.seated ? "armchair" : "calendar-clock"
                                            size: 12
                                            color: block.ink
                                        }
                                        Text {
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: parent.width - (block.modelData.seated || block.modelData.held ? 16 : 0)
                                            text: block.modelData.guest
                                            textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                            font: Theme.smallMedium; color: block.ink
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
