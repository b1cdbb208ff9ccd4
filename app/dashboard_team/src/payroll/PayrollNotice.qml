import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// A banner of the payroll page: a title, an optional second line and one
// action button on the far side, in the soft colours of its tone.
Rectangle {
    id: notice
    property int tone: Theme.Neutral
    property string title
    property string body
    property string actionLabel
    // Read as an alert (what calls for the person's attention: a month left
    // unsettled); off for a note of how the page reads, which stands on
    // every tab and is said once, as it comes.
    property bool alert: true
    signal action()
    // The pointer rests on (or the focus reaches) the action: what it opens may start loading.
    signal intent()

    implicitHeight: Math.max(texts.implicitHeight, button.visible ? button.implicitHeight : 0) + 24
    radius: 12
    color: tone === Theme.Neutral ? Theme.surface : Theme.colors.toneSoft(tone)
    border.width: 1
    border.color: tone === Theme.Neutral ? Theme.border : Theme.colors.toneForeground(tone)
    Accessible.role: alert ? Accessible.AlertMessage : Accessible.StaticText
    Accessible.name: title + (body.length > 0 ? ". " + body : "")
    DashLiveRegion { text: parent.Accessible.name }

    Column {
        id: texts
        anchors.verticalCenter: parent.verticalCenter
        x: Tr.rightToLeft ? parent.width - width - 16 : 16
        width: parent.width - 32 - (button.visible ? button.width + 16 : 0)
        spacing: 2
        Text { width: parent.width; text: notice.title; font: Theme.bodyStrong; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
        Text { visible: notice.body.length > 0; width: parent.width; text: notice.body; font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
    }
    DashButton {
        id: button
        visible: notice.actionLabel.length > 0
        anchors.verticalCenter: parent.verticalCenter
        x: Tr.rightToLeft ? 16 : parent.width - width - 16
        variant: Kit.Outline
        size: Kit.Compact
        text: notice.actionLabel
        onClicked: notice.action()
        onIntent: notice.intent()
    }
}
