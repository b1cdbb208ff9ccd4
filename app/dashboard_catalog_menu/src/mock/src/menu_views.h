#pragma once
// The studio's read forms of a recipe line and of an attached modifier group,
// shared by the duplicate's answer and the studio read.
#include "palvo/app/catalog_menu/menu_mocks.h"

namespace palvo::app::mock {

// A recipe line as the studio shows it; `id` replaces the line's own id when given.
Json studio_line_view(const Json& line, const std::optional<std::string>& id, CatalogMenuData& data);
// One attachment of a group to an item, with the attachment's overrides in force
// and every option of the group costed.
Json studio_group_view(const Row& link, const Row& group, CatalogMenuData& data);

}  // namespace palvo::app::mock
