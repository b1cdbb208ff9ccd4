import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The period's delivery figures and one card per delivery channel.
Column {
    id: section
    objectName: "homeDelivery"
    required property var home
    readonly property var state: home.delivery
    spacing: 12
    DashSectionHeader {
        width: parent.width
        title: Tr.lang.t("delivery.kpisTitle")
        subtitle: Tr.lang.t("delivery.byChannel")
    }
    DashErrorState {
        objectName: "homeDeliveryFailed"
        visible: section.state.failed
        framed: true
        width: parent.width
        title: Tr.lang.t("dashboard.deliveryFailed")
        canRetry: true
        retrying: section.state.loading
        retryLabel: Tr.lang.t("common.retry")
        onRetry: section.home.retryDelivery()
    }
    DeliveryChannels {
        visible: !section.state.failed
        width: parent.width
        report: section.state
        loading: section.state.awaiting
    }
}
