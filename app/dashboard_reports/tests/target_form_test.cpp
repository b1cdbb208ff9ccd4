// The margin target editor: its texts, the form's checks, how it fills itself
// from the organisation's targets, and the order and outcome of its writes,
// over the demo server.
#include "financial/profitability_model.h"
#include "financial/target_form.h"
#include "palvo/app/services/realtime.h"
#include "reports_world.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

// Stands in for the real notice sink and keeps the texts so a test can compare them whole. Any
// kind other than Success lands in errors, so a new kind would show up there too.
class SeenNotices final : public NoticeSink {
 public:
  void notice(NoticeKind kind, const QString& text) override {
    (kind == NoticeKind::Success ? successes : errors).push_back(text.toStdString());
  }
  std::vector<std::string> successes, errors;
};

// Picks the target writes out of everything sent, in sending order. The pointers refer to entries
// of w.transport->sent, so the loop must bind by reference, and callers ask again after further
// requests instead of keeping an old result.
std::vector<const ApiRequest*> puts(const ReportsWorld& w) {
  std::vector<const ApiRequest*> out;
  for (const auto& r : w.transport->sent)
    if (r.path == "/insights/margin-target" && r.method == "PUT") out.push_back(&r);
  return out;
}

// Opens the editor the way a test needs it: the sink and the branch are in place before attach,
// and run_pending then lets the first load finish. A hold on the transport must therefore be set
// before a Form is built if it is to catch that load.
struct Form {
  explicit Form(ReportsWorld& w, const std::string& branch = {}) {
    w.container->override_value(noticeSinkProvider, std::shared_ptr<NoticeSink>(notices));
    if (!branch.empty()) w.container->notifier(scopeProvider).set_branch(branch);
    model.attach(w.container);
    w.clock.run_pending();
  }
  // Shared with the container, so the test reads the same object the form reports to. Member
  // initialisers run before the constructor body, so it is already set when the override uses it.
  std::shared_ptr<SeenNotices> notices = std::make_shared<SeenNotices>();
  FinTargetFormModel model;
};

TEST(MarginTarget, PercentTextsAreCheckedAndWrittenBack) {
  struct Case {
    const char* text;
    bool valid;
  };
  // Blank counts as valid, and both bounds are exclusive: 0.5 and 99.9 pass, 0 and 100 do not.
  // Exponents are judged by their value, so 1e1 is 10 and passes while 1e3 is 1000 and fails.
  // 1e400 and 1e-400 lie outside what a double can hold and are refused.
  for (const Case& c : {Case{"", true}, {"   ", true}, {"99.9", true}, {"62,5", false}, {"62.5", true}, {" 60 ", true},
                        {"0.5", true}, {"1e1", true}, {"+5", true}, {"6.25E+1", true}, {"1e3", false},
                        {"1e-400", false}, {"0", false}, {"100", false}, {"150", false},
                        {"-5", false}, {"1e400", false}, {".", false}, {"1e", false}, {"6-0", false}, {"++5", false},
                        {"4a2", false}}) {
    EXPECT_EQ(fin_pct_valid(c.text), c.valid) << c.text;
  }
  EXPECT_EQ(fin_pct_parse(" 62.5 "), 62.5);
  EXPECT_EQ(fin_pct_parse(" 62,5 "), std::nullopt);
  EXPECT_EQ(fin_pct_parse(" 1e1 "), 10);
  // An accepted text gives empty words. The refusals differ: a readable number out of range, a
  // text that is no number, and a comma that could mean thousands or decimals, as in 62,5.
  EXPECT_EQ(fin_pct_words("1e1", "en"), "");
  EXPECT_EQ(fin_pct_words("1e3", "en"), "Between 0 and 100");
  EXPECT_EQ(fin_pct_words("1e", "en"), "\"1e\" isn't a number");
  EXPECT_EQ(fin_pct_words("4a2", "en"), "\"4a2\" isn't a number");
  EXPECT_EQ(fin_pct_words("100", "en"), "Between 0 and 100");
  EXPECT_EQ(fin_pct_words("62,5", "en"),
            "Which number is \"62,5\"? Write thousands without a comma (1234) and decimals with a point (1.5)");
  EXPECT_EQ(fin_pct_string(60.0), "60");
  EXPECT_EQ(fin_pct_string(62.5), "62.5");
  // The text is not rounded: the sum is not exactly 0.3 as a double, and its digits are kept so
  // that reading them back gives the same value.
  EXPECT_EQ(fin_pct_string(0.1 + 0.2), "0.30000000000000004");

  EXPECT_EQ(fin_target_key("branch"), "insights.target.branchSource");
  EXPECT_EQ(fin_target_key("org"), "insights.target.orgSource");
  EXPECT_EQ(fin_target_key("default"), "insights.target.defaultSource");
  // An unknown source falls back to the default's key.
  EXPECT_EQ(fin_target_key("region"), "insights.target.defaultSource");
}

TEST(MarginTarget, TheLineSaysWhereTheTargetComesFromInBothLanguages) {
  for (const std::string lang : {"en", "ar"}) {
    ReportsWorld w(lang);
    ProfitabilityModel model;
    model.attach(w.container);
    w.clock.run_pending();
    ASSERT_TRUE(model.hasReport());
    const std::string org_line = model.targetText().toStdString();
    EXPECT_NE(org_line.find(lang == "en" ? "the organisation's default" : "افتراضي المؤسسة"), std::string::npos) << org_line;
    // The target as every percentage is written (in Arabic its sign held to its figure).
    const std::string target = w.container->read(formatProvider).fmt_percent(model.targetPct() / 100);
    // The expected figure comes from the same formatter, so the check holds in either language.
    // targetPct is in percent and the formatter takes a fraction: 68 goes in as 0.68.
    EXPECT_NE(org_line.find(target), std::string::npos) << org_line << " does not write " << target;
    // The model is already attached here, so this also checks that it follows a change of branch.
    w.container->notifier(scopeProvider).set_branch(mock::SeedIds::zamalek());
    w.clock.run_pending();
    const std::string branch_line = model.targetText().toStdString();
    EXPECT_NE(branch_line.find(lang == "en" ? "set for this branch" : "محدد لهذا الفرع"), std::string::npos)
        << branch_line;
  }
  // One fraction digit at most.
  ReportsWorld w;
  EXPECT_EQ(fin_target_pct_text(w.container->read(formatProvider), 62.46), "62.5");
  EXPECT_EQ(fin_target_pct_text(w.container->read(formatProvider), 68.0), "68");
}

TEST(MarginTarget, WithoutABranchOnlyTheOrganisationDefaultIsSent) {
  ReportsWorld w;
  Form f(w);
  FinTargetFormModel& m = f.model;
  EXPECT_FALSE(m.awaiting());
  EXPECT_FALSE(m.hasBranch());
  EXPECT_EQ(m.orgText(), "68");
  EXPECT_FALSE(m.canSave());

  // The loaded value typed again is no change; invalid texts keep Save off.
  m.setOrgText("68");
  EXPECT_FALSE(m.canSave());
  for (const char* bad : {"0", "100", "150", "-5"}) {
    m.setOrgText(bad);
    EXPECT_FALSE(m.orgValid()) << bad;
    EXPECT_FALSE(m.canSave()) << bad;
  }
  m.setOrgText("");  // blank: valid, never a change
  EXPECT_TRUE(m.orgValid());
  EXPECT_FALSE(m.canSave());
  m.setOrgText("6a8%");  // kept as typed, and no target
  EXPECT_EQ(m.orgText(), "6a8%");
  EXPECT_FALSE(m.orgValid());
  EXPECT_FALSE(m.orgError().isEmpty());

  // The text as typed is compared: "68.0" is a change, and sends 68.
  m.setOrgText("68.0");
  ASSERT_TRUE(m.canSave());
  // Stays connected for the rest of the test, so its count adds up over both saves.
  QSignalSpy saved(&m, &FinTargetFormModel::saved);
  m.save();
  w.clock.run_pending();
  ASSERT_EQ(puts(w).size(), 1u);
  // The body carries the parsed number, not the typed text, and has no branch_id when the
  // organisation's default is written.
  EXPECT_EQ(json::write(*puts(w)[0]->body), R"({"target_pct":68.0})");
  EXPECT_EQ(saved.count(), 1);
  EXPECT_FALSE(m.saving());
  EXPECT_EQ(f.notices->successes, std::vector<std::string>{"Saved changes"});
  // A figure written with an exponent is the number it reads as.
  m.setOrgText("6.5e1");
  ASSERT_TRUE(m.canSave());
  m.save();
  w.clock.run_pending();
  ASSERT_EQ(puts(w).size(), 2u);
  EXPECT_EQ(json::write(*puts(w)[1]->body), R"({"target_pct":65.0})");
  EXPECT_EQ(saved.count(), 2);
}

TEST(MarginTarget, TheBranchFieldFillsFromItsOwnTargetOrFollowsTheOrganisation) {
  {
    ReportsWorld w;
    Form f(w, mock::SeedIds::zamalek());
    EXPECT_TRUE(f.model.hasBranch());
    EXPECT_EQ(f.model.orgText(), "68");
    EXPECT_EQ(f.model.branchText(), "72");
  }
  ReportsWorld w;
  Form f(w, mock::SeedIds::maadi());
  // This branch has no target of its own, so its field stays blank and the placeholder shows what
  // it would inherit. That follows the organisation text as typed, before any save, and falls back
  // to the built-in figure once that text is blank.
  EXPECT_EQ(f.model.branchText(), "");
  EXPECT_EQ(f.model.branchPlaceholder(), "68");
  f.model.setOrgText("65");
  EXPECT_EQ(f.model.branchPlaceholder(), "65");
  f.model.setOrgText("");
  EXPECT_EQ(f.model.branchPlaceholder(), f.model.builtinText());

  // Targets read again while the form is open: untouched fields take the new values.
  f.model.setBranchText("70");
  mock::Row row = Json::object();
  row.add("id", "org:" + mock::SeedIds::cafe_org());
  row.add("org_id", mock::SeedIds::cafe_org());
  // A null branch_id marks the row as the organisation's default.
  row.add("branch_id", Json());
  row.add("target_pct", 62.5);
  w.db->table("insights_margin_targets").put(row);
  // The row was put straight into the store, past the form, so the form has to be told that its
  // data is stale.
  w.container->read(realtimeBusProvider)->invalidate({"/insights"});
  w.clock.run_pending();
  EXPECT_EQ(f.model.branchText(), "70");
}

TEST(MarginTarget, BothChangedGoOneAfterTheOtherAndAFailedBranchKeepsTheOrganisation) {
  ReportsWorld w;
  Form f(w, mock::SeedIds::maadi());
  FinTargetFormModel& m = f.model;
  m.setOrgText("66");
  m.setBranchText("74.5");
  // Holding the writes makes their order visible: a second one sent too early would appear in held
  // beside the first.
  w.transport->hold = [](const ApiRequest& r) { return r.method == "PUT"; };
  m.save();
  w.clock.run_pending();
  EXPECT_TRUE(m.saving());
  EXPECT_FALSE(m.canSave());
  ASSERT_EQ(w.transport->held.size(), 1u);  // the branch waits for the organisation
  EXPECT_EQ(json::write(*w.transport->held[0].first.body), R"({"target_pct":66.0})");
  // The hold stays in force, so the organisation's write is answered and the branch's write is
  // then caught in turn.
  w.transport->release();
  w.clock.run_pending();
  ASSERT_EQ(w.transport->held.size(), 1u);
  EXPECT_EQ(json::write(*w.transport->held[0].first.body),
            R"({"branch_id":")" + mock::SeedIds::maadi() + R"(","target_pct":74.5})");

  // The branch write is refused: the organisation's default stays, and is read again.
  const size_t reads_before = w.transport->sent.size();
  auto held = std::move(w.transport->held);
  // A moved-from container has no promised content, so it is emptied explicitly before new
  // requests can be held.
  w.transport->held.clear();
  held[0].second.complete(ApiResponse{500, {}, R"({"detail":"down"})"});
  w.clock.run_pending();
  EXPECT_FALSE(m.saving());
  EXPECT_EQ(f.notices->errors, std::vector<std::string>{"Something went wrong"});
  // The organisation's write went through, yet no success is announced when the branch's write
  // fails.
  EXPECT_TRUE(f.notices->successes.empty());
  EXPECT_EQ(m.orgText(), "66");
  EXPECT_EQ(m.branchText(), "74.5");
  bool targets_read_again = false;
  for (size_t i = reads_before; i < w.transport->sent.size(); ++i)
    if (w.transport->sent[i].path == "/insights/margin-target" && w.transport->sent[i].method == "GET")
      targets_read_again = true;
  EXPECT_TRUE(targets_read_again);
  const mock::Row* org = w.db->table("insights_margin_targets").find("org:" + mock::SeedIds::cafe_org());
  ASSERT_NE(org, nullptr);
  EXPECT_EQ(mock::member(*org, "target_pct")->as_double(), 66.0);
  EXPECT_TRUE(m.canSave());  // the branch text is still a change to send
}

TEST(MarginTarget, WhenTheTargetsCannotBeReadTheFieldsAreEmptyAndSaveStillWorks) {
  ReportsWorld w;
  // Only the read of the targets is held, which keeps the form waiting; it is set before the form
  // is built because building it starts the load.
  w.transport->hold = [](const ApiRequest& r) { return r.path == "/insights/margin-target" && r.method == "GET"; };
  Form f(w);
  EXPECT_TRUE(f.model.awaiting());
  auto held = std::move(w.transport->held);
  w.transport->held.clear();
  // Lifted before the answers go out, so that later reads are not caught and left waiting.
  w.transport->hold = nullptr;
  for (auto& [request, answer] : held) answer.complete(ApiResponse{503, {}, R"({"detail":"down"})"});
  w.clock.run_pending();
  EXPECT_FALSE(f.model.awaiting());
  EXPECT_EQ(f.model.orgText(), "");
  EXPECT_EQ(f.model.builtinText(), "60");
  // Nothing was loaded, so the field starts blank and 61 counts as a change.
  f.model.setOrgText("61");
  ASSERT_TRUE(f.model.canSave());
  f.model.save();
  w.clock.run_pending();
  EXPECT_EQ(puts(w).size(), 1u);
}

}  // namespace
}  // namespace palvo::app::reports
