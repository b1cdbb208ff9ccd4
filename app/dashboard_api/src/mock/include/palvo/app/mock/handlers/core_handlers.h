#pragma once
// The routes every demo run needs whatever areas it has: who is signed in
// (GET /auth/me, /auth/permissions, /authz/me), the organisations and branches
// the persona sees (GET /orgs, /orgs/{id}, /branches) and the realtime stream.

#include "palvo/app/mock/mock_server.h"

namespace palvo::app::mock {

// Loads the seed's organisations and branches into "orgs" and "branches"
// (lazily, only when those tables do not exist yet).
void load_core_tables(MockDb& db);
void register_core_mocks(MockServer& server, MockDb& db);

// The realtime channel a GET /realtime/stream request opens: the branch's
// channel ("branch_id" query) after the branch check, else the organisation's.
std::string realtime_channel_for(const MockRequest& request);

// The signed-in persona's user record (the cloud API's UserPublic).
Json persona_user(const MockDb& db, Persona p);
// The sign-in e-mail of a persona: its seed user's, else one made from its name.
std::string persona_email(Persona p);
std::optional<Persona> persona_by_email(std::string_view email);
// The answer to a sign-in (the cloud API's LoginResponse) for a persona and token.
Json login_response(const MockDb& db, Persona p, const std::string& token);

}  // namespace palvo::app::mock
