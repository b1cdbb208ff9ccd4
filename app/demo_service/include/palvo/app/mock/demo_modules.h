#pragma once
// The areas' demo handlers, each registered by its area's palvo_add_demo_module()
// call: the list is written at configure time, in the order the areas are added.

#include "palvo/app/mock/mock_server.h"

namespace palvo::app::mock {

// Registers every area's demo handlers (the core routes are not among them).
void register_demo_modules(MockServer& server, MockDb& db);

}  // namespace palvo::app::mock
