import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The ledger's item cell: the name, the size, the menu class with what it
// means in a hint and, for an item no longer on the menu, a mark saying so;
// it wraps when the column is narrow.
DashTagsCell {
    property var record: ({})
    name: record.item || ""
    tags: [
        { label: record.size || "", look: "outlined" },
        { label: record.classLabel || "", look: "sunken", muted: record.classMuted === true,
          tip: record.classTip || "", name: record.classKey || "" },
        { label: record.offMenu === true ? Tr.lang.t("insights.profitability.offMenu") : "", look: "soft",
          name: "offMenu" }
    ]
}
