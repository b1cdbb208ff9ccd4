import QtQuick
import Palvo.Design

// The title and subtitle of an administration list page with its actions at
// the end. The actions stand beside the title while both fit on one line, and
// wrap under it otherwise and on phones, so the title never runs under them;
// where even the actions do not fit one line, they wrap among themselves.
Flow {
    id: header
    property string title
    property string subtitle
    // The page's buttons, laid out in one row at the header's end.
    default property alias actions: actionRow.data
    // Names the header's parts for tests: "<prefix>-title" and "<prefix>-actions".
    property string namePrefix
    spacing: 16
    // The title is measured by its advance: a wrapping text's implicit
    // width would follow the width it is given.
    readonly property bool stacked: Theme.isPhone(Window.window ? Window.window.width : width)
                                    || Math.ceil(titleMetrics.advanceWidth) + spacing + actionRow.oneLineWidth > width
    TextMetrics { id: titleMetrics; font: Theme.pageTitle; text: header.title }
    Column {
        width: header.stacked ? header.width : header.width - actionRow.width - header.spacing
        spacing: 4
        Text { objectName: header.namePrefix + "-title"; width: parent.width; text: header.title; font: Theme.pageTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        Text { width: parent.width; text: header.subtitle; font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
    }
    Flow {
        id: actionRow
        objectName: header.namePrefix + "-actions"
        spacing: 8
        // The actions' width on one line: the shown buttons and the gaps between them.
        readonly property real oneLineWidth: {
            let sum = 0, shown = 0
            for (let i = 0; i < children.length; ++i) {
                const c = children[i]
                if (!c.visible) continue
                sum += c.width
                ++shown
            }
            return sum + Math.max(0, shown - 1) * spacing
        }
        width: Math.min(oneLineWidth, header.width)
    }
}
