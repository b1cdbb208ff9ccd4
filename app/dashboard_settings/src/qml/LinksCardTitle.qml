import QtQuick
import Palvo.Design

// A card's title line with its hint under it.
Column {
    property string title
    property string hint
    spacing: 2
    Text { width: parent.width; text: parent.title; font: Theme.bodyStrong; color: Theme.textPrimary; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText }
    Text { visible: parent.hint !== ""; width: parent.width; text: parent.hint; font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText }
}
