#pragma once
// The ids of the shared demo seed, each derived from a readable key through
// mock_uuid, so every demo area names the same thing with the same id.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::app::mock {

namespace SeedIds {
// A person is named by one key: the lower-case first name of the seed's staff
// row ("mona"). Other seeds name the same people by role ("owner",
// "zamalek-manager", "maadi-teller-1", ...) or by label (A1..A16 for the first
// organisation, B1..B7 for the second); those names map onto the keys here, so
// nobody exists twice. Any other key is its own.
std::string person_key(std::string_view key_or_label);
std::string user(std::string_view key);
std::string employee(std::string_view key);
// The first organisation's built-in role of a kind ("teller"), and the row
// that holds a person to a branch: every seed that places a person names them so.
std::string role(std::string_view kind);
std::string user_branch(std::string_view user_id, std::string_view branch_id);

const std::string& cafe_org();
const std::string& bakehouse_org();
const std::string& heliopolis();
const std::string& maadi();
const std::string& new_cairo();
const std::string& zamalek();
const std::string& dokki();
const std::string& nasr_city();
const std::vector<std::string>& cafe_branches();
const std::vector<std::string>& bakehouse_branches();
const std::string& owner();
const std::string& manager();
const std::string& limited();
const std::string& kelmo_owner();
const std::string& platform();
}  // namespace SeedIds

}  // namespace palvo::app::mock
