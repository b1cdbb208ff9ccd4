import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// Where combos and deals are sold, for the whole organisation and branch by
// branch, and the margin under which a combo is warned about.
SettingsShell {
    id: page
    objectName: "comboSettingsPage"
    pageTitle: Tr.lang.t("combos.settings.title")
    pageSubtitle: Tr.lang.t("combos.settings.subtitle")

    ComboSettingsModel { id: combos }
    readonly property bool phone: (Window.window ? Window.window.width : page.width) < 760
    // A platform user with no organisation in scope picks one first.
    readonly property bool hasOrg: combos.orgId.length > 0

    DashEmptyState {
        objectName: "combosPickOrg"
        visible: combos.mayRead && !page.hasOrg
        width: parent.width
        title: Tr.lang.t("branches.pickOrg")
        icon: "package"
    }

    DashRefusedState {
        objectName: "combosRefused"
        visible: !combos.mayRead
        width: parent.width
        icon: "lock"
        title: Tr.lang.t("common.restrictedTitle")
        message: Tr.lang.t("combos.settings.noAccess")
    }

    DashErrorState {
        visible: page.hasOrg && combos.mayRead && !combos.loaded && combos.status === ViewModel.Error
        width: parent.width
        title: Tr.lang.t("combos.settings.loadFailed")
        message: combos.errorText
        canRetry: true
        onRetry: combos.retry()
    }

    Column {
        visible: page.hasOrg && combos.mayRead && !combos.loaded && combos.status !== ViewModel.Error
        width: parent.width
        spacing: 16
        Accessible.name: Tr.lang.t("common.loading")
        DashSkeleton { width: parent.width; height: 160; radius: 16 }
        DashSkeleton { width: parent.width; height: 112; radius: 16 }
    }

    Column {
        id: body
        objectName: "combosForm"
        visible: page.hasOrg && combos.mayRead && combos.loaded
        width: Math.min(parent.width, 880)
        spacing: 16

        SetupNote { visible: !combos.editable; width: parent.width; text: Tr.lang.t("combos.settings.readOnly") }

        DashCard {
            width: body.width
            Column {
                width: parent.width
                spacing: 12
                DashSectionHeader { width: parent.width; title: Tr.lang.t("combos.settings.channelsTitle"); subtitle: Tr.lang.t("combos.settings.channelsHint") }
                Repeater {
                    model: combos.channels.length
                    Row {
                        id: channelRow
                        readonly property var row: combos.channels[index]
                        width: parent.width
                        spacing: 12
                        DashIcon { name: channelRow.row.icon; size: 16; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                        LinksSwitchRow {
                            objectName: "combosChannel-" + channelRow.row.key
                            width: parent.width - 28
                            enabled: combos.editable
                            title: Tr.lang.t("combos.channels." + channelRow.row.key)
                            description: Tr.lang.t("combos.channels." + channelRow.row.key + "Hint")
                            value: channelRow.row.on
                            onChanged: (on) => combos.setChannel(index, on)
                        }
                    }
                }
            }
        }

        DashCard {
            width: body.width
            Column {
                width: parent.width
                spacing: 8
                Text { width: parent.width; text: Tr.lang.t("combos.settings.minMargin"); font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                Flow {
                    width: parent.width
                    Row {
                        spacing: 8
                        DashTextInput {
                            objectName: "combosMargin"
                            width: 144
                            enabled: combos.editable
                            value: combos.margin
                            placeholder: Tr.lang.t("combos.settings.noWarning")
                            semanticLabel: Tr.lang.t("combos.settings.minMargin")
                            textDirection: Kit.LeftToRight
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            // Read whole, as the margin is: "1e1" is 10.
                            reader: Kit.JsNumber
                            onEdited: (text) => combos.margin = text
                            onSubmitted: if (combos.editable && combos.dirty) combos.save()
                        }
                        Text { anchors.verticalCenter: parent.verticalCenter; text: "%"; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                    }
                }
                Text {
                    width: parent.width
                    text: combos.marginError.length > 0 ? combos.marginError : Tr.lang.t("combos.settings.minMarginHint")
                    font: Theme.small
                    color: combos.marginError.length > 0 ? Theme.colors.toneForeground(Theme.Danger) : Theme.textMuted
                    wrapMode: Text.Wrap; textFormat: Text.PlainText
                }
            }
        }

        Row {
            visible: combos.editable
            width: parent.width
            DashButton {
                objectName: "combosSave"
                text: Tr.lang.t("common.save")
                enabled: combos.dirty
                loading: combos.saving
                onClicked: combos.save()
            }
        }

        DashCard {
            width: body.width
            Column {
                id: grid
                width: parent.width
                spacing: 8
                DashSectionHeader { width: parent.width; title: Tr.lang.t("combos.settings.branchesTitle"); subtitle: Tr.lang.t("combos.settings.branchesHint") }
                DashSkeleton {
                    visible: !combos.branchesLoaded && combos.branchesError.length === 0
                    width: parent.width; height: 56; radius: 8
                }
                DashErrorState {
                    objectName: "combosBranchesFailed"
                    visible: combos.branchesError.length > 0
                    width: parent.width
                    message: combos.branchesError
                    canRetry: true
                    retrying: combos.branchesRetrying
                    onRetry: combos.retryBranches()
                }
                Text {
                    visible: combos.branchesLoaded && combos.branches.length === 0
                    text: Tr.lang.t("combos.settings.noBranches")
                    font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText
                }
                // On a phone-sized window: one block per branch, a line per channel.
                Column {
                    objectName: "combosBranchBlocks"
                    visible: page.phone && combos.branches.length > 0
                    width: parent.width
                    // A list of the branches to a screen reader, each block an item
                    // named by its branch (its channels' selects name it too).
                    Accessible.role: Accessible.List
                    Accessible.name: Tr.lang.t("combos.settings.branchesTitle")
                    // Made only on a phone-sized window: a wide one shows the table.
                    Repeater {
                        model: page.phone ? combos.branches : []
                        Column {
                            id: block
                            required property var modelData
                            required property int index
                            width: grid.width
                            topPadding: 8; bottomPadding: 8
                            spacing: 6
                            Accessible.role: Accessible.ListItem
                            Accessible.name: block.modelData.name
                            Rectangle { visible: block.index > 0; width: parent.width; height: 1; color: Theme.divider }
                            Text { width: parent.width; text: block.modelData.name; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight; font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                            Repeater {
                                model: block.modelData.cells
                                Item {
                                    id: line
                                    required property var modelData
                                    width: block.width
                                    height: 40
                                    readonly property string channelLabel: Tr.lang.t("combos.channels." + combos.channels[line.modelData.channel].key)
                                    Text { anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; width: parent.width - 156; text: line.channelLabel; elide: Text.ElideRight; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                                    DashSelect {
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 144
                                        enabled: combos.editable && combos.busyBranch !== block.modelData.id
                                        semanticLabel: Tr.lang.t("combos.settings.branchChannel", "", { branch: block.modelData.name, channel: line.channelLabel })
                                        value: line.modelData.value
                                        options: line.modelData.options
                                        onChanged: (v) => combos.setBranch(block.modelData.id, line.modelData.channel, v)
                                    }
                                }
                            }
                        }
                    }
                }
                // Otherwise a table, kept at least 576 wide and scrolled sideways when the card is narrower.
                Flickable {
                    objectName: "combosBranchTable"
                    visible: !page.phone && combos.branches.length > 0
                    width: parent.width
                    height: table.implicitHeight
                    contentWidth: table.width
                    contentHeight: table.implicitHeight
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    interactive: contentWidth > width
                    Column {
                        id: table
                        objectName: "combosBranchRows"
                        width: Math.max(grid.width, 576)
                        spacing: 8
                        // A list of the branches to a screen reader, each row an item
                        // named by its branch (its channels' selects name it too).
                        Accessible.role: Accessible.List
                        Accessible.name: Tr.lang.t("combos.settings.branchesTitle")
                        readonly property real nameWidth: (width - 12 * 4) * 1.4 / 5.4
                        readonly property real cellWidth: (width - 12 * 4) / 5.4
                        Row {
                            width: parent.width
                            spacing: 12
                            Text { width: table.nameWidth; text: Tr.lang.t("combos.settings.branch").toUpperCase(); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                            Repeater {
                                model: combos.channels
                                Text { required property var modelData; width: table.cellWidth; text: Tr.lang.t("combos.channels." + modelData.key).toUpperCase(); font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight; textFormat: Text.PlainText }
                            }
                        }
                        // Made only on a wide window: a phone-sized one shows the blocks.
                        Repeater {
                            model: page.phone ? [] : combos.branches
                            Row {
                                id: branchRow
                                required property var modelData
                                width: table.width
                                spacing: 12
                                Accessible.role: Accessible.ListItem
                                Accessible.name: branchRow.modelData.name
                                Text { width: table.nameWidth; anchors.verticalCenter: parent.verticalCenter; text: branchRow.modelData.name; elide: Text.ElideRight; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                                Repeater {
                                    model: branchRow.modelData.cells
                                    DashSelect {
                                        required property var modelData
                                        objectName: "combosCell-" + branchRow.modelData.id + "-" + modelData.channel
                                        width: table.cellWidth
                                        enabled: combos.editable && combos.busyBranch !== branchRow.modelData.id
                                        semanticLabel: Tr.lang.t("combos.settings.branchChannel", "", { branch: branchRow.modelData.name, channel: Tr.lang.t("combos.channels." + combos.channels[modelData.channel].key) })
                                        value: modelData.value
                                        options: modelData.options
                                        onChanged: (v) => combos.setBranch(branchRow.modelData.id, modelData.channel, v)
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
