#!/usr/bin/env python3
"""Writes the administration screens' capability catalogue rows as C++.

Usage: gen_admin_catalog.py <capabilities.json> <out.inc>

The catalogue data file gives every key, area, tier, default role kinds, limit
kinds, labels and hints. Two facts live only here: which capabilities a manager
may approve on the spot, and which role kinds hold a capability at a branch
whatever their grants say.
"""
import json
import os
import sys

# The catalogue rows' shared helpers live in the repository's tools folder.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), *[".."] * 4, "tools"))
from capability_rows import SENSITIVITY, TIERS, cstr  # noqa: E402

# Always on at a branch for these role kinds (never stored as a grant).
BRANCH_ROLE_KINDS = {
    "branches.read": ["branch_manager", "teller", "waiter"],
    "menu.categories.read": ["branch_manager", "teller", "waiter"],
    "menu.items.read": ["branch_manager", "teller", "waiter"],
    "menu.addons.read": ["branch_manager", "teller", "waiter"],
    "orders.read": ["branch_manager", "teller"],
    "payment_methods.read": ["branch_manager", "teller"],
    "till.read": ["branch_manager", "teller"],
    "discounts.read": ["branch_manager", "teller", "waiter"],
    "kitchen.stations.read": ["branch_manager", "kitchen"],
    "kitchen.display.read": ["kitchen"],
    "tickets.read": ["branch_manager", "teller", "waiter"],
    "floor.layout.read": ["branch_manager", "teller", "waiter"],
    "floor.transfers.read": ["branch_manager", "teller", "waiter"],
    "pos.sign_in": ["teller", "waiter"],
}

# A person over their limit may ask a manager for these.
APPROVAL = {
    "inventory.waste.record", "orders.void", "refunds.create", "tickets.void", "orders.service_charge.waive",
    "till.cash_spot_check", "orders.discount.preset", "orders.discount.manual_amount",
    "orders.discount.manual_percent", "orders.staff_drink.record", "hr.adjustments.create", "hr.advances.decide",
    "hr.overtime.approve", "hr.deductions.create", "orders.deals.apply",
}


def strings(items):
    return "{" + ", ".join(cstr(i) for i in items) + "}"


def main():
    src, dst = sys.argv[1], sys.argv[2]
    with open(src, encoding="utf-8") as f:
        caps = json.load(f)["capabilities"]
    keys = {c["key"] for c in caps}
    missing = (set(BRANCH_ROLE_KINDS) | APPROVAL) - keys
    if missing:
        sys.exit("gen_admin_catalog: unknown keys " + ", ".join(sorted(missing)))
    lines = ["// Generated from the capability catalogue; do not edit."]
    for c in caps:
        legacy = None
        if c.get("legacy_resource") and c.get("legacy_action"):
            legacy = c["legacy_resource"] + ":" + c["legacy_action"]
        lines.append("{%d, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s}," % (
            c["id"], cstr(c["key"]), cstr(legacy), cstr(c["area"]), cstr(TIERS[c["tier"]]),
            cstr(SENSITIVITY[c["data_class"]]), strings(c["default_roles"]),
            strings(BRANCH_ROLE_KINDS.get(c["key"], [])), "true" if c["key"] in APPROVAL else "false",
            strings(c["limit_kinds"]), "true" if c.get("pos") else "false",
            "true" if c.get("owner_level") else "false", cstr(c["label_en"]), cstr(c["label_ar"]),
            cstr(c.get("help_en")), cstr(c.get("help_ar"))))
    with open(dst, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
