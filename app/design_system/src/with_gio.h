#pragma once
// GIO's headers, where Qt's "signals" (a word GLib's headers use) is not
// in the way.

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")
