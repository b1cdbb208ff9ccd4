import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Onboarding

// A miniature of the dashboard the organisation will get: each tile stays
// locked until the service reports its step done, then shows the step's
// count; the recipe coverage gauge and the sales tile (live after the first
// order) sit under the tiles. It only reads.
DashCard {

    // A live tile's figure: it counts from the figure shown to each new one
    // over 1100 ms, easing out (at once under reduced motion).
    component CountUp: Text {
        id: count
        property int value: 0
        property int shown: 0
        property int from: 0
        property real t: 1
        text: Kit.lang.number(shown)
        textFormat: Text.PlainText
        onTChanged: shown = Math.round(from + (value - from) * (1 - Math.pow(1 - t, 3)))
        onValueChanged: {
            run.stop()
            if (Theme.reducedMotion) {
                settle()
                return
            }
            from = shown
            t = 0
            run.start()
        }
        NumberAnimation { id: run; target: count; property: "t"; from: 0; to: 1; duration: 1100 }
        // Shows the value as it is, without counting (on creation, and when a
        // tile turns live with its figure).
        function settle() {
            run.stop()
            from = value
            t = 1
            shown = value
        }
        Component.onCompleted: settle()
    }
    // The entrance of a card that turns live: it fades in over 500 ms, grows
    // from 0.9 with a slight overshoot and settles 8 pixels up (shown at once
    // under reduced motion).
    component Reveal: QtObject {
        id: reveal
        property Item target
        property bool enabled: false
        property real c: 1
        property real e: 1
        function play() {
            if (run.running || timer.running || !target) return
            if (Theme.reducedMotion) { c = 1; e = 1; return }
            c = 0
            e = 0
            timer.start()
        }
        property Binding opacityBinding: Binding { target: reveal.target; property: "opacity"; value: reveal.enabled ? reveal.c : 1 }
        property Binding scaleBinding: Binding { target: reveal.target; property: "scale"; value: reveal.enabled ? 0.9 + 0.1 * reveal.e : 1 }
        property Translate shift: Translate { y: reveal.enabled ? 8 * (1 - reveal.e) : 0 }
        property Timer timer: Timer { interval: 20; onTriggered: run.start() }
        property ParallelAnimation run: ParallelAnimation {
            NumberAnimation { target: reveal; property: "c"; from: 0; to: 1; duration: 500 }
            NumberAnimation { target: reveal; property: "e"; from: 0; to: 1; duration: 500; easing.type: Easing.Bezier; easing.bezierCurve: [0.34, 1.56, 0.64, 1, 1, 1] }
        }
        Component.onCompleted: if (target) target.transform = [shift]
    }
    id: mirror
    objectName: "onbMirror"
    property OnboardingPageModel model
    property int columns: 3
    insets: 0
    clip: true
    height: body.height

    Column {
        id: body
        width: mirror.width
        // Header band.
        Rectangle {
            width: parent.width
            height: 64
            color: Theme.alpha(Theme.surfaceSunken, 0.6)
            Row {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                width: parent.width - 48 - previewText.width
                Rectangle {
                    width: 36; height: 36; radius: 10
                    anchors.verticalCenter: parent.verticalCenter
                    color: mirror.model && mirror.model.orgProfileDone ? Theme.alpha(Theme.accent, 0.12) : Theme.surface
                    clip: true
                    DashIcon {
                        anchors.centerIn: parent
                        visible: logoImage.status !== Image.Ready
                        name: "store"; size: 18
                        color: mirror.model && mirror.model.orgProfileDone ? Theme.accent : Theme.textMuted
                    }
                    Image {
                        id: logoImage
                        anchors.fill: parent
                        fillMode: Image.PreserveAspectCrop
                        source: mirror.model ? mirror.model.logoUrl : ""
                        // Read at the tile's size, however large the logo.
                        sourceSize: Qt.size(width * 2, height * 2)
                        visible: status === Image.Ready
                        asynchronous: true
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 48
                    Text {
                        objectName: "onbMirrorTitle"
                        width: parent.width
                        // From the reading start, whatever the name's own script.
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        text: mirror.model && mirror.model.orgName.length > 0 ? mirror.model.orgName : Tr.lang.t("onboarding.mirror.yourCafe")
                        textFormat: Text.PlainText
                        font: Theme.bodyStrong; color: Theme.textPrimary
                    }
                    Text { anchors.left: parent.left; text: Tr.lang.t("onboarding.mirror.dashboard"); font: Theme.meta; color: Theme.textMuted }
                }
            }
            Text {
                id: previewText
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: Tr.lang.t("onboarding.mirror.preview")
                font: Theme.meta; color: Theme.textMuted
            }
        }

        Column {
            x: 16
            width: parent.width - 32
            topPadding: 16
            bottomPadding: 16
            spacing: 12

            Grid {
                id: grid
                width: parent.width
                columns: mirror.columns
                columnSpacing: 8
                rowSpacing: 8
                readonly property real cell: (width - (columns - 1) * 8) / columns
                Repeater {
                    model: mirror.model ? mirror.model.tiles.length : 0
                    Rectangle {
                        id: tile
                        readonly property var spec: mirror.model.tiles[index]
                        objectName: "onb-tile-" + spec.key + (spec.live ? "-live" : "-locked")
                        width: grid.cell
                        height: tileContent.height + 20
                        radius: 12
                        color: spec.live ? Theme.surface : Theme.alpha(Theme.surfaceSunken, 0.4)
                        border.width: spec.live ? 1 : 0
                        border.color: Theme.divider
                        readonly property color glyphColor: spec.accent === "primary" ? Theme.textPrimary
                            : spec.accent === "info" ? Theme.colors.toneForeground(Theme.Info)
                            : spec.accent === "brand" ? Theme.accent
                            : spec.accent === "success" ? Theme.colors.toneForeground(Theme.Success)
                            : Theme.colors.toneForeground(Theme.Warning)
                        readonly property color badgeColor: spec.accent === "primary" ? Theme.alpha(Theme.textPrimary, 0.10)
                            : spec.accent === "info" ? Theme.infoSoft
                            : spec.accent === "brand" ? Theme.alpha(Theme.accent, 0.10)
                            : spec.accent === "success" ? Theme.successSoft : Theme.warningSoft
                        DashedOutline { anchors.fill: parent; radius: 12; visible: !tile.spec.live; color: Theme.border }
                        // Turning live plays the tile's entrance once.
                        readonly property bool live: !!spec.live
                        onLiveChanged: if (live) { tileReveal.play(); Qt.callLater(tileCount.settle) }
                        Component.onCompleted: if (live) tileReveal.play()
                        Reveal { id: tileReveal; target: tile; enabled: tile.live }
                        Column {
                            id: tileContent
                            x: 10; y: 10
                            width: parent.width - 20
                            spacing: 4
                            // A column places by x alone: the anchors follow the reading start.
                            Rectangle {
                                anchors.left: parent.left
                                width: 24; height: 24; radius: 8
                                color: tile.spec.live ? tile.badgeColor : Theme.transparent
                                DashIcon {
                                    anchors.centerIn: parent
                                    name: tile.spec.live ? tile.spec.icon : "lock"
                                    size: 14
                                    color: tile.spec.live ? tile.glyphColor : Theme.textMuted
                                }
                            }
                            Text {
                                width: parent.width
                                elide: Text.ElideRight
                                text: Tr.lang.t(tile.spec.labelKey)
                                textFormat: Text.PlainText
                                font: Theme.meta; color: Theme.textSecondary
                            }
                            Text {
                                anchors.left: parent.left
                                visible: !tile.spec.live
                                text: "—"
                                textFormat: Text.PlainText
                                font: Theme.statFigure(24)
                                color: Theme.textMuted
                            }
                            CountUp {
                                id: tileCount
                                objectName: "onb-count-" + tile.spec.key
                                anchors.left: parent.left
                                visible: tile.spec.live
                                value: tile.spec.count
                                font: Theme.statFigure(24)
                                color: Theme.textPrimary
                            }
                        }
                    }
                }
            }

            // Recipe coverage.
            Rectangle {
                objectName: "onb-coverage"
                width: parent.width
                height: 100
                radius: 12
                color: Theme.transparent
                border.width: 1
                border.color: Theme.divider
                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 16
                    Canvas {
                        id: ring
                        objectName: "onbCoverageRing"
                        width: 76; height: 76
                        Accessible.ignored: true
                        property real shown: mirror.model ? mirror.model.coverage : 0
                        property bool first: true
                        readonly property bool rtl: Tr.rightToLeft
                        // The theme's colours change under a painted ring: paint again.
                        readonly property color trackColor: Theme.surfaceSunken
                        readonly property color progressColor: Theme.accent
                        Behavior on shown {
                            enabled: !ring.first && !Theme.reducedMotion
                            NumberAnimation { duration: 700; easing.type: Easing.OutCubic }
                        }
                        Component.onCompleted: first = false
                        onShownChanged: requestPaint()
                        onRtlChanged: requestPaint()
                        onTrackColorChanged: requestPaint()
                        onProgressColorChanged: requestPaint()
                        onPaint: {
                            const ctx = getContext("2d")
                            ctx.reset()
                            const r = (width - 8) / 2
                            ctx.lineWidth = 8
                            ctx.strokeStyle = trackColor
                            ctx.beginPath()
                            ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI)
                            ctx.stroke()
                            if (shown > 0) {
                                ctx.strokeStyle = progressColor
                                ctx.lineCap = "round"
                                ctx.beginPath()
                                const start = -Math.PI / 2
                                const sweep = shown * 2 * Math.PI
                                ctx.arc(width / 2, height / 2, r, start, rtl ? start - sweep : start + sweep, rtl)
                                ctx.stroke()
                            }
                        }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Text { anchors.left: parent.left; text: Tr.lang.t("onboarding.mirror.coverage"); font: Theme.bodyMedium; color: Theme.textPrimary }
                        Text { anchors.left: parent.left; text: Tr.lang.t("onboarding.mirror.coverageHint"); font: Theme.meta; color: Theme.textMuted }
                        Text {
                            objectName: "onbCoveragePct"
                            anchors.left: parent.left
                            text: Kit.lang.percent((mirror.model ? mirror.model.coveragePercent : 0) / 100)
                            textFormat: Text.PlainText
                            font: Theme.statFigure(18); color: Theme.textPrimary
                        }
                    }
                }
            }

            // Sales.
            Rectangle {
                id: sales
                objectName: mirror.model && mirror.model.salesLive ? "onb-sales-live" : "onb-sales-locked"
                width: parent.width
                height: 92
                radius: 12
                readonly property bool live: mirror.model && mirror.model.salesLive
                color: live ? Theme.surface : Theme.alpha(Theme.surfaceSunken, 0.4)
                border.width: live ? 1 : 0
                border.color: Theme.divider
                DashedOutline { anchors.fill: parent; radius: 12; visible: !sales.live; color: Theme.border }
                onLiveChanged: if (live) salesReveal.play()
                Component.onCompleted: if (live) salesReveal.play()
                Reveal { id: salesReveal; target: sales; enabled: sales.live }
                Column {
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 6
                    Row {
                        anchors.left: parent.left
                        spacing: 8
                        DashIcon { visible: !sales.live; name: "lock"; size: 14; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                        Text { text: Tr.lang.t("onboarding.mirror.sales"); font: Theme.bodyMedium; color: Theme.textPrimary }
                        DashIcon { visible: sales.live; name: "sparkles"; size: 14; color: Theme.success; anchors.verticalCenter: parent.verticalCenter }
                        Text { visible: sales.live; text: Tr.lang.t("onboarding.mirror.firstSale"); font: Theme.meta; color: Theme.success }
                    }
                    Text {
                        visible: !sales.live
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: Tr.lang.t("onboarding.mirror.salesLocked")
                        font: Theme.meta; color: Theme.textMuted
                    }
                    // A fixed sketch of bars, not data.
                    Row {
                        anchors.left: parent.left
                        visible: sales.live
                        height: 36
                        spacing: 6
                        Accessible.ignored: true
                        Repeater {
                            model: [0.4, 0.65, 0.5, 0.8, 0.55, 0.7, 0.45]
                            Rectangle {
                                width: 14
                                height: 36 * modelData
                                anchors.bottom: parent.bottom
                                radius: 3
                                color: Theme.accent
                            }
                        }
                    }
                }
            }
        }
    }
}
