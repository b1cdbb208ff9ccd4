// The table generator refuses a data file that breaks the table rules. Each
// case runs the real generator on a small file and expects a refusal that
// names the fault, and no output.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/testing/temp_dir.h"

namespace {

// The defaults stand for a run that gave no result: -1 is neither the 0 nor the 1 the tests look
// for, so a run without a normal exit fails in both tests.
struct GeneratorRun {
  int status = -1;
  std::string errors;
  bool wrote_output = false;
};

// Makes a path one shell word, with blanks and dollar signs taken literally. The path itself must
// not hold a single quote, which would end the word early.
std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// Runs the generator through the shell on `data` and gathers its exit code, its error stream and
// whether it wrote a file. The file names are fixed, so calls running at the same time rely on
// each having a directory of its own.
GeneratorRun run_generator(const std::string& data) {
  palvo::testing::TempDir dir;
  const auto in = dir / "translations.json";
  const auto out = dir / "tables.cpp";
  const auto err = dir / "errors.txt";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the generator starts to read it.
  std::ofstream(in, std::ios::binary) << data;
  const std::string command = quoted(PALVO_PYTHON) + " " + quoted(PALVO_I18N_GENERATOR) + " " +
                              quoted(in) + " " + quoted(out) + " 2> " + quoted(err);
  GeneratorRun run;
  const int raw = std::system(command.c_str());
  // std::system returns a wait status, not an exit code: on Linux an exit with 1 comes back as
  // 256, and WEXITSTATUS turns it into 1 again.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream e(err);
  std::stringstream text;
  text << e.rdbuf();
  run.errors = text.str();
  run.wrote_output = std::filesystem::exists(out);
  return run;
}

// `en`, `ar` and `origin` are raw JSON, so a caller brings the quotes itself and can also pass
// null or 5. Only the key is quoted here, and nothing is escaped. For example,
// ("combo.pick_n_two", "null", "\"x\"") gives "en": null and "ar": "x".
std::string row(std::string_view key, std::string_view en, std::string_view ar,
                std::string_view origin = "\"quoted\"") {
  return "{\"key\": \"" + std::string(key) + "\", \"en\": " + std::string(en) +
         ", \"ar\": " + std::string(ar) + ", \"origin\": " + std::string(origin) + "}";
}

// A small sound file: a counted family with Arabic-only forms, "_one" forms
// that spell the number out, and a value given per language.
const std::string kSoundRows =
    row("combo.pick_n", "\"Choose {count} items\"", "\"اختر {count} صنف\"") + ",\n" +
    row("combo.pick_n_one", "\"Choose {count} item\"", "\"اختر صنفًا واحدًا\"") + ",\n" +
    row("combo.pick_n_two", "null", "\"اختر صنفين\"") + ",\n" +
    row("combo.pick_n_few", "null", "\"اختر {count} أصناف\"", "\"ours\"") + ",\n" +
    row("reconfigure.block.dead.sale.one", "\"1 failed sale\"", "\"مبيعات فشل إرسالها: {n}\"") +
    ",\n" + row("staff.n_holiday_undecided", "\"{name_en} on {date}\"", "\"{name_ar} يوم {date}\"");

// Adds `extra` after the sound rows, so that the base keys of plural forms are present and
// combo.pick_n stays row 1, which the duplicate-key message names. An empty `extra` adds no comma,
// since JSON allows none before the closing bracket.
std::string file_with(const std::string& extra) {
  return "[\n" + kSoundRows + (extra.empty() ? "" : ",\n" + extra) + "\n]\n";
}

// The control for the refusals below: if the sound rows were refused themselves, a case could fail
// for a reason other than its own extra row.
TEST(I18nGenerator, AcceptsASoundFile) {
  const GeneratorRun run = run_generator(file_with(""));
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(run.wrote_output);
}

TEST(I18nGenerator, RefusesFilesThatBreakTheRules) {
  struct Case {
    std::string name;
    std::string data;
    std::string message;
  };
  // "staff." takes 6 bytes, so 43 more make a key of 49, one over the limit of 48.
  const std::string too_long(49 - 6, 'x');
  const Case cases[] = {
      {"non-ASCII key", file_with(row("staff.caf\u00e9s", "\"a\"", "\"b\"")),
       "a key must be ASCII of 6 to 48 bytes"},
      {"key of 5 bytes", file_with(row("ab.cd", "\"a\"", "\"b\"")),
       "a key must be ASCII of 6 to 48 bytes"},
      {"key of 49 bytes", file_with(row("staff." + too_long, "\"a\"", "\"b\"")),
       "a key must be ASCII of 6 to 48 bytes"},
      {"key without a dot", file_with(row("staffclock", "\"a\"", "\"b\"")),
       "a key is dotted names"},
      {"key with a blank", file_with(row("staff.clock in", "\"a\"", "\"b\"")),
       "a key is dotted names"},
      {"duplicate key", file_with(row("combo.pick_n", "\"a\"", "\"b\"")),
       "duplicate key, first in row 1"},
      {"empty English text", file_with(row("staff.clock_in", "\"\"", "\"b\"")),
       "empty en text"},
      {"empty Arabic text", file_with(row("staff.clock_in", "\"a\"", "\"\"")),
       "empty ar text"},
      {"placeholder renamed", file_with(row("staff.n_x_left", "\"{count} left\"", "\"{n} باقي\"")),
       "placeholders differ between the languages"},
      {"placeholder dropped outside a plural form",
       file_with(row("staff.n_x_left", "\"{count} left\"", "\"باقي\"")),
       "placeholders differ between the languages"},
      {"plural form dropping two placeholders",
       file_with(row("staff.wait_one", "\"{count} in {place}\"", "\"واحد\"")),
       "placeholders differ between the languages"},
      {"Arabic-only key that is no _two/_few/_many form",
       file_with(row("combo.pick_n_other", "null", "\"x\"")),
       "an Arabic-only key must be a _two, _few or _many form"},
      {"Arabic-only form without its base key",
       file_with(row("combo.pick_up_to_few", "null", "\"x\"")),
       "plural form without its base key"},
      {"English key missing from Arabic", file_with(row("staff.clock_in", "\"Clock in\"", "null")),
       "key missing from the Arabic table"},
      {"unknown origin", file_with(row("staff.clock_in", "\"a\"", "\"b\"", "\"mine\"")),
       "origin must be one of quoted, ours"},
      {"missing member", file_with("{\"key\": \"staff.clock_in\", \"en\": \"a\", \"ar\": \"b\"}"),
       "exactly the members key, en, ar, origin"},
      {"repeated member",
       file_with("{\"key\": \"staff.clock_in\", \"en\": \"a\", \"en\": \"c\", \"ar\": \"b\", "
                 "\"origin\": \"ours\"}"),
       "duplicate member 'en'"},
      {"text that is not a text", file_with(row("staff.clock_in", "5", "\"b\"")),
       "the en text must be a text or null"},
      {"not JSON", "[{\"key\": ", "cannot read"},
      {"not an array", "{}", "must hold a JSON array"},
  };
  // Each run starts an interpreter; run them side by side.
  std::vector<std::future<GeneratorRun>> runs;
  // std::async copies c.data into the task. The explicit launch policy matters, because the
  // default one may put a run off until get() is called and so run the cases one after another.
  for (const Case& c : cases) {
    runs.push_back(std::async(std::launch::async, run_generator, c.data));
  }
  // The futures were added in the order of the cases, so index i pairs them. get() waits for its
  // run and may be called once per future.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const GeneratorRun run = runs[i].get();
    EXPECT_EQ(run.status, 1);
    // An uncaught Python exception ends with status 1 as well, so only the message tells the
    // expected refusal from a crash.
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_FALSE(run.wrote_output);
  }
}

}  // namespace
