// How the end of an export run is told: which hooks run, in which order, with
// which words, for every way a run can end.
#include "palvo/app/scaffold/export_run.h"

#include "palvo/app/i18n/loading.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace palvo::app {
namespace {

// These names become part of the recorded steps, so they must match the "say ..." entries of the
// cases letter for letter.
const char* kind_name(NoticeKind kind) {
  switch (kind) {
    case NoticeKind::Success: return "success";
    case NoticeKind::Info: return "info";
    case NoticeKind::Warning: return "warning";
    case NoticeKind::Error: return "error";
  }
  return "?";
}

ExportOutcome outcome(ExportOutcome::Kind kind, int64_t rows = 0, std::optional<std::string> path = std::nullopt) {
  ExportOutcome o;
  o.kind = kind;
  o.rows = rows;
  o.path = std::move(path);
  // Only a failed outcome carries an error. A Done outcome without a path stands for a save dialog
  // that was closed.
  if (kind == ExportOutcome::Kind::Failed) o.error = std::make_exception_ptr(std::runtime_error("disk full"));
  return o;
}

// One way a run can end and the steps it must leave. The cases fill it by position, so the order
// of the fields matters.
struct EndCase {
  const char* name;
  Future<ExportOutcome> run;
  bool alive = true;
  bool translated = true;
  NoticeKind nothing = NoticeKind::Error;
  std::vector<std::string> steps;
};

TEST(ExportRun, EachEndRunsItsHooksInOrderWithTheExportersWords) {
  using K = ExportOutcome::Kind;
  // The real string tables are loaded, so a changed English text in them changes what these cases
  // must expect.
  const Translator t(load_dash_strings(qt_asset_reader(), {}), "en");
  const auto broken = std::make_exception_ptr(std::runtime_error("no answer"));
  // A run that broke has no outcome, so it skips "answered" but still gets "after". A screen that
  // is gone gets no hook at all, not even "before".
  const std::vector<EndCase> cases = {
      {"saved", Future<ExportOutcome>::ready(outcome(K::Done, 3, "/tmp/a.xlsx")), true, true, NoticeKind::Error,
       {"before", "say success Exported 3 rows", "answered /tmp/a.xlsx", "after"}},
      {"save dialog closed", Future<ExportOutcome>::ready(outcome(K::Done)), true, true, NoticeKind::Error,
       {"before", "cancelled", "answered -", "after"}},
      {"exporter failed", Future<ExportOutcome>::ready(outcome(K::Failed)), true, true, NoticeKind::Error,
       {"before", "say error Export failed", "answered -", "after"}},
      {"nothing, as an error", Future<ExportOutcome>::ready(outcome(K::Nothing)), true, true, NoticeKind::Error,
       {"before", "say error Nothing to export", "answered -", "after"}},
      {"nothing, as a success", Future<ExportOutcome>::ready(outcome(K::Nothing)), true, true, NoticeKind::Success,
       {"before", "say success Nothing to export", "answered -", "after"}},
      {"run broke", Future<ExportOutcome>::failed(broken), true, true, NoticeKind::Error,
       {"before", "broke no answer", "after"}},
      {"no translator", Future<ExportOutcome>::ready(outcome(K::Done, 3, "/tmp/a.xlsx")), true, false,
       NoticeKind::Error, {"before", "answered /tmp/a.xlsx", "after"}},
      {"screen gone", Future<ExportOutcome>::ready(outcome(K::Done, 3, "/tmp/a.xlsx")), false, true,
       NoticeKind::Error, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The futures are settled beforehand, so the hooks run inside when_export_ends and can fill
    // this list before it is compared.
    std::vector<std::string> steps;
    ExportEnd end;
    end.alive = [alive = c.alive] { return alive; };
    end.before = [&] { steps.push_back("before"); };
    end.broke = [&](const std::exception_ptr& e) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& x) {
        steps.push_back(std::string("broke ") + x.what());
      }
    };
    end.say = [&](NoticeKind kind, const QString& text) {
      steps.push_back(std::string("say ") + kind_name(kind) + " " + text.toStdString());
    };
    end.nothing = c.nothing;
    end.cancelled = [&] { steps.push_back("cancelled"); };
    // A missing path is noted as "-", which keeps a cancelled or failed run apart from a saved
    // one.
    end.answered = [&](const ExportOutcome& o) { steps.push_back("answered " + o.path.value_or("-")); };
    end.after = [&] { steps.push_back("after"); };
    // Without a translator there are no words to show: "say" is left out while "before",
    // "answered" and "after" still run.
    when_export_ends(c.run, c.translated ? std::optional<Translator>(t) : std::nullopt, std::move(end));
    EXPECT_EQ(steps, c.steps);
  }
}

TEST(ExportRun, TheEndWaitsForTheAnswerAndUnsetHooksAreSkipped) {
  const Translator t(load_dash_strings(qt_asset_reader(), {}), "ar");
  Promise<ExportOutcome> later;
  std::vector<std::string> said;
  ExportEnd end;
  // Only this hook is set. The others are empty std::functions, which would throw if called, so
  // the end has to test each before use.
  end.say = [&](NoticeKind, const QString& text) { said.push_back(text.toStdString()); };
  when_export_ends(later.future(), t, std::move(end));
  EXPECT_TRUE(said.empty());
  later.complete(outcome(ExportOutcome::Kind::Done, 2, "/tmp/b.xlsx"));
  // Two rows take the Arabic dual form, which names the number in the word itself and shows no
  // digit.
  EXPECT_EQ(said, (std::vector<std::string>{"تم تصدير صفين"}));
}

TEST(ExportRun, OnlyARunRefusedForItsSizeHasWordsOfItsOwn) {
  const Translator t(load_dash_strings(qt_asset_reader(), {}), "en");
  // The row count 61250 must appear grouped as "61,250" in the English text.
  const auto too_large = export_too_large_text(std::make_exception_ptr(ExportTooLargeError(61'250)), t);
  ASSERT_TRUE(too_large.has_value());
  EXPECT_TRUE(too_large->contains("61,250")) << too_large->toStdString();
  // No value means "not a size refusal", which is how ScreenModel::notify_export_failure knows to
  // use the general error words instead.
  EXPECT_EQ(export_too_large_text(std::make_exception_ptr(std::runtime_error("HTTP 500")), t), std::nullopt);
}

}  // namespace
}  // namespace palvo::app
