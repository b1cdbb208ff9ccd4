// The sample area's demo route: the organisation's notes, kept in memory for
// the life of the demo service, searched by name and paged.
#include "palvo/api/sample_notes_demo.h"
#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/mock_server.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace palvo::app::mock {

namespace {
// Both handlers capture one instance by shared_ptr, so it lives as long as either of them does.
// The lock covers the list and the counter together.
struct Notes {
  std::mutex lock;
  std::vector<api::SampleNote> notes;
  int64_t next = 1;
};
}  // namespace

void register_sample_notes(MockServer& server, MockDb&) {
  auto store = std::make_shared<Notes>();
  api::sample_notes_demo::list_sample_notes(
      server, [store](MockRequest& r, const api::sample_notes_demo::ListSampleNotesQuery& q) {
        const auto org = q.org_id();
        r.require_same_org(org);
        const auto search = q.search();
        // A missing, zero or negative page becomes 1, which keeps the offset computed below from
        // going negative.
        const int64_t page = std::max<int64_t>(1, q.page().value_or(1));
        std::lock_guard<std::mutex> hold(store->lock);
        std::vector<api::SampleNote> found;
        for (const auto& n : store->notes) {
          if (org && n.org_id != *org) continue;
          // A case-sensitive substring match on the name alone, not on its translations; an empty
          // search text matches every note.
          if (search && n.name.find(*search) == std::string::npos) continue;
          found.push_back(n);
        }
        const int64_t per_page = 20;
        api::PaginatedSampleNotes out;
        out.page = page;
        out.per_page = per_page;
        out.total = static_cast<int64_t>(found.size());
        // Rounds up: 41 notes give (41 + 19) / 20 = 3 pages, and no notes give 0.
        out.total_pages = (out.total + per_page - 1) / per_page;
        // Both ends are clamped to the total, so a page past the end yields an empty list, not
        // iterators beyond the vector. With 41 notes, page 3 takes 40 to 41 and page 4 takes 41 to
        // 41.
        const auto first = std::min<int64_t>(out.total, (page - 1) * per_page);
        const auto last = std::min<int64_t>(out.total, first + per_page);
        out.data.assign(found.begin() + first, found.begin() + last);
        return api::sample_notes_demo::Answer<api::PaginatedSampleNotes>(std::move(out));
      });
  // The organisation is checked before the body is read (as every demo handler does).
  api::sample_notes_demo::create_sample_note(server, [store](MockRequest& r,
                                                             const Body<api::CreateSampleNoteRequest>& request) {
    r.require_same_org(text_of(request.json(), "org_id"));
    const api::CreateSampleNoteRequest& body = *request;
    if (body.name.empty()) r.bad_request("name is required");
    // Held across numbering and appending, so ids stay unique and the list stays in id order.
    std::lock_guard<std::mutex> hold(store->lock);
    api::SampleNote note{.id = "note-" + std::to_string(store->next++),
                         .name = body.name,
                         .name_translations = body.name_translations.value_or(Json::object()),
                         .org_id = body.org_id};
    store->notes.push_back(note);
    return api::sample_notes_demo::Answer<api::SampleNote>::created(note);
  });
}

}  // namespace palvo::app::mock
