/*
 * Reads an organisation's notes one page at a time through a keyed provider, turns them into list
 * rows, and creates a note from the dialog's two names. The warm-up and the list go through the
 * same provider, so the warmed query equals the list's own for the first page without a search.
 * The create step names the notes prefix that the provider also watches, which links a write to
 * the list's next read.
 */
#include "notes_models.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/json.h"

namespace palvo::app::sample {

std::string NotesQuery::key_text() const {
  json::Value v = json::Value::object();
  v.add("org_id", org_id);
  v.add("page", page);
  v.add("search", search);
  return json::write(v);
}

FutureFamily<NotesQuery, api::PaginatedSampleNotes> sampleNotesProvider(
    "sampleNotesProvider", [](Ref& ref, const NotesQuery& q) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, api::sample_notes_prefixes::sample_notes);
      // An empty search is sent as no value at all, not as an empty text.
      std::optional<std::string> search;
      if (!q.search.empty()) search = q.search;
      return ref.read(apiProvider)->sample_notes().list_sample_notes(q.org_id, q.page, search);
    });

void warm_notes(Container& container, const std::string& org_id) {
  if (!org_id.empty()) prefetch(container, sampleNotesProvider, NotesQuery{.org_id = org_id, .search = {}, .page = 1});
}

NotesListModel::NotesListModel(QObject* parent)
    : ListScreenModel("sample.notes", {}, {"id", "shownName"}, "id", parent) {}

void NotesListModel::reload() {
  if (org().empty()) return;
  // page() counts from 0 and the query from 1, so page() 0 asks for page 1.
  watch(sampleNotesProvider, NotesQuery{.org_id = org(), .search = search_text(), .page = page() + 1},
        [this](const AsyncValue<api::PaginatedSampleNotes>& v) {
          if (!v.has_value()) return;
          std::vector<QVariantMap> rows;
          for (const auto& n : v.value->data) {
            rows.push_back({{"id", QString::fromStdString(n.id)},
                            {"shownName", QString::fromStdString(BilingualName::of(n.name, &n.name_translations).shown(lang()))}});
          }
          show_page(std::move(rows), v.value->total, v.value->total_pages);
        });
}

void NoteDialogModel::setName(const QString& v) {
  mark_edited("name");
  name_.en = v.toStdString();
  emit formChanged();
}

void NoteDialogModel::setNameAr(const QString& v) {
  // No field key is given here: the only field save() checks is "name", so an empty Arabic name is
  // accepted.
  mark_edited();
  name_.ar = v.toStdString();
  emit formChanged();
}

void NoteDialogModel::save() {
  if (saving() || !attached() || !require("name", name_.en)) return;
  // Shared, because the reply writes the id and the closing callback reads it after save() has
  // returned.
  auto made = std::make_shared<std::string>();
  run_steps({{"create",
              [this, made] {
                return api()
                    .sample_notes()
                    .create_sample_note({.name = name_.en, .name_translations = name_.translations(), .org_id = org()})
                    .then([made](const api::SampleNote& n) {
                      *made = n.id;
                      return Done{};
                    });
              },
              {api::sample_notes_prefixes::sample_notes}}},
            [this, made] { emit saved(QString::fromStdString(*made)); }, WriteNotice{"sample.saved"});
}

}  // namespace palvo::app::sample
