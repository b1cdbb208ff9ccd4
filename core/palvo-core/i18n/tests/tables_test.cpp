// The generated tables against the data file, and against texts quoted here
// byte for byte, so that a slip in either the data file or the generator shows.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "palvo/i18n/i18n.h"
#include "palvo/json.h"

namespace palvo::i18n {
namespace {

// Reads the JSON file the tables are compared with. gtest's ASSERT macros need a function
// returning void, so a parse error is recorded with ADD_FAILURE and an empty array is returned;
// the calling test is then marked failed but goes on with no rows.
json::Value read_data_file() {
  std::ifstream in(PALVO_I18N_DATA, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = json::parse(text.str());
  if (!parsed) {
    ADD_FAILURE() << parsed.error().to_string();
    return json::Value::array();
  }
  return parsed.value();
}

// A missing member and a null both become nullopt, the value en() and ar() give for a key they
// lack, so the two sides can be compared directly. The view points into the parsed document, which
// must outlive it.
std::optional<std::string_view> text_of(const json::Value& row, std::string_view lang) {
  const json::Value* v = row.find(lang);
  if (v == nullptr || v->is_null()) return std::nullopt;
  return v->text();
}

// The totals are written out by hand, so a key added to or dropped from the data file fails here
// until the numbers are changed on purpose: 2301 - 2262 = 39.
TEST(I18nTables, SizesOfTheTwoTables) {
  // Every English key is an Arabic key; the 39 extra Arabic keys are the
  // "_two", "_few" and "_many" forms that English never selects.
  EXPECT_EQ(ar_size(), 2301u);
  EXPECT_EQ(en_size(), 2262u);
  EXPECT_EQ(ar_size() - en_size(), 39u);
}

// The counts per family add up to 2301, the size of the Arabic table, so a new key changes both
// this list and the totals above. They are taken from the data file, not from the generated
// tables; the next test ties the two together.
TEST(I18nTables, KeysPerFamily) {
  const std::map<std::string, std::size_t> expected = {
      {"approval", 10}, {"bill", 7},       {"bills", 4},         {"brand", 2},
      {"cash", 26},     {"charge", 31},    {"checkout", 6},      {"chrome", 22},
      {"combo", 50},    {"common", 9},     {"customers", 26},    {"deal", 18},
      {"delivery", 38}, {"discount", 6},   {"drafts", 11},       {"err", 32},
      {"floor", 26},    {"history", 80},   {"home", 8},          {"incoming", 1},
      {"kds", 21},      {"kitchen", 9},    {"login", 16},        {"loyalty", 42},
      {"me", 3},        {"meal", 5},       {"metrics", 29},      {"nav", 12},
      {"notif", 8},     {"order", 87},     {"payment", 1},       {"period", 7},
      {"printing", 9},  {"queue", 32},     {"receipt", 30},      {"reconfigure", 52},
      {"reservations", 10}, {"review", 21}, {"role", 6},         {"search", 7},
      {"sell", 47},     {"settings", 102}, {"setup", 17},        {"spot", 11},
      {"staff", 920},   {"staff_pool", 35}, {"sync", 63},        {"tables", 77},
      {"tender", 2},    {"ticket", 5},     {"till", 122},        {"tills", 15},
      {"toggle", 3},    {"transfer", 2},   {"void", 11},         {"waiter", 20},
      {"waste", 29},
  };
  std::map<std::string, std::size_t> counted;
  const json::Value rows = read_data_file();
  for (const json::Value& row : rows.items()) {
    const std::string& key = row.find("key")->text();
    // The family is what stands before the first dot: reconfigure.block.dead.sale.one counts under
    // "reconfigure", and "staff_pool" is apart from "staff".
    ++counted[key.substr(0, key.find('.'))];
  }
  // Comparing whole maps also catches a family that is new or gone, not only a changed count.
  EXPECT_EQ(counted, expected);
}

// Goes from the file to the tables and compares the sizes too. As the generator refuses duplicate
// keys, equal sizes and a hit for each row mean that the tables hold no key the file lacks.
TEST(I18nTables, EveryRowOfTheDataFileIsInTheTables) {
  const json::Value rows = read_data_file();
  // An assertion that ends the test: with different row counts, the comparisons below would only
  // repeat the same fault many times.
  ASSERT_EQ(rows.items().size(), ar_size());
  std::size_t english = 0;
  for (const json::Value& row : rows.items()) {
    const std::string& key = row.find("key")->text();
    SCOPED_TRACE(key);
    // Both sides are optionals, so a null text in the file must be a miss in the table, and a
    // missing text cannot pass as an empty one.
    EXPECT_EQ(ar(key), text_of(row, "ar"));
    EXPECT_EQ(en(key), text_of(row, "en"));
    english += text_of(row, "en").has_value() ? 1 : 0;
    const std::string& origin = row.find("origin")->text();
    EXPECT_TRUE(origin == "quoted" || origin == "ours") << origin;
  }
  // Each English text was found above; the equal count adds that the table claims no more of them
  // than the file has.
  EXPECT_EQ(english, en_size());
}

// Rows as the system words them, a few from every family group, with the
// typography that must survive: line feeds, leading blanks, tatweel, U+2011,
// Arabic-Indic digits, curly quotes, guillemets, the ellipsis character.
constexpr std::string_view kNone{};

// One row as it must come out of the tables. `ar` is required, since the Arabic table holds all
// keys; `en` may be kNone.
struct Sample {
  std::string_view key;
  std::string_view en;  // kNone: only the Arabic table holds the key
  std::string_view ar;
};

// These texts are a second copy, kept apart from the data file on purpose, so a wording change has
// to be made in both places. Edit them with care: the hyphen in "Wi‑Fi" is U+2011 and not the
// ASCII one, and blanks at the ends count, as in "Demo code: " and the text of staff.min_away. An
// editor that normalises characters would break the comparison.
constexpr Sample kSamples[] = {
    {"staff.err_above_limit", "That's above your limit. The owner can change it.", "ده فوق الحد بتاعك. صاحب الشغل بس اللي يقدر يغيّره."},
    {"staff.err_checkin_too_early_many", kNone, "لسه بدري: الحضور لوردية {shift} بيفتح {opens_at}، قبلها بـ{minutes} دقيقة."},
    {"staff.err_refused_cover", "The server refused this cover. Ask your manager.", "السيرفر رفض التغطية دي. كلّم مديرك."},
    {"staff.err_already_decided", "Someone already decided this. The list is up to date now.", "حد تاني قرر في ده خلاص. القايمة اتحدّثت."},
    {"staff.err_day_of_week_invalid", "That isn't a day of the week.", "ده مش يوم من أيام الأسبوع."},
    {"staff.err_flag_handled", "Someone already handled this flag. The list is up to date now.", "حد تاني اتعامل مع التنبيه ده خلاص. القايمة اتحدّثت."},
    {"staff.err_adjustment_kind_invalid", "A pay line is a bonus or a deduction.", "البند يا مكافأة يا خصم."},
    {"staff.err_salary_missing", "Payroll can't be approved yet: no salary is set for {names}. Set it from the dashboard, or mark them not on payroll.", "المرتبات مش هتتعتمد دلوقتي: مفيش مرتب متحدد لـ{names}. حدده من لوحة التحكم، أو علّم إنهم مش على المرتبات."},
    {"staff.err_rules_not_set", "The owner hasn't saved the attendance rules yet. Ask the owner to finish set-up.", "صاحب الشغل لسه ما حفظش قواعد الحضور. اطلب منه يكمّل الإعداد."},
    {"staff.clock_in", "Clock in", "سجّل حضور"},
    {"staff.no_flags", "Nothing to look at.", "مفيش حاجة محتاجة تتشاف."},
    {"staff.needs_connection", "This needs a connection. Try again when you're online.", "ده محتاج إنترنت. جرّب تاني لما تتصل."},
    {"staff.kind_cover", "Cover", "تغطية"},
    {"staff.claim_withdrawn", "Claim withdrawn", "الحجز اتسحب"},
    {"staff.n_learning_resumed", "Roster suggestions at {branch} are learning again", "اقتراحات الجدول في {branch} رجعت تتعلم"},
    {"staff.approve_payroll", "Approve payroll", "اعتمد المرتبات"},
    {"staff.installment_s_left_two", kNone, "{date} · قسطين · فاضل {amount}"},
    {"staff.n_paid", "Your pay is marked paid ({method})", "مرتبك اتعلّم إنه اتدفع ({method})"},
    {"staff.payroll_is_approved", "Payroll is approved", "المرتبات اتعمدت"},
    {"staff.pay_reason_late_many", kNone, "تأخير {minutes} دقيقة"},
    {"staff.setting_ot_night_multiplier", "The night overtime rate", "سعر أوفرتايم الليل"},
    {"staff.punch", "Punch", "سجّل"},
    {"staff.privacy_wipe", "Exact coordinates are deleted once that month's payroll is approved.", "الإحداثيات بالظبط بتتمسح أول ما مرتبات الشهر تتعمد."},
    {"staff.reset_all_demo_data", "Reset all demo data", "رجّع كل البيانات"},
    {"staff.shifts_worked", "Shifts worked", "ورديات"},
    {"staff.their_your", "Their {date} {shift} ⇄ your {date2} {shift2}", "{date} {shift} بتاعه ⇄ {date2} {shift2} بتاعتك"},
    {"staff.warn_weekly_rest", "No day off this week", "مفيش يوم راحة الأسبوع ده"},
    {"till.lock_title", "Open the till to start the day", "افتح الوردية علشان تبدأ اليوم"},
    {"till.count_required", "Count the drawer and enter the amount first.", "عُدّ الخزنة وأدخل المبلغ أولاً."},
    {"till.total_collected", "Total Collected", "إجمالي المحصّل"},
    {"order.title", "Order", "طلب"},
    {"history.empty_message", "Sales you ring up appear here.", "تظهر هنا المبيعات التي تسجّلها."},
    {"history.void_cannot_voided", "Already voided.", "أُبطلت بالفعل."},
    {"tables.title", "Tables", "الطاولات"},
    {"settings.device_code_hint", "e.g. T1, W2, K1", "مثال: T1، W2، K1"},
    {"settings.reconfigure_shift_open", "Close the current shift before reconfiguring the device.", "أغلق الوردية الحالية قبل إعادة ضبط الجهاز."},
    {"err.network", "Network problem, please try again.", "مشكلة في الشبكة، حاول مرة أخرى."},
    {"sync.op_open_till", "Open till", "فتح وردية"},
    {"sync.store_newer_build", "This device's data was saved by a newer version of the app — update the app to keep selling", "بيانات هذا الجهاز محفوظة بإصدار أحدث من التطبيق — حدّث التطبيق لمواصلة البيع"},
    {"reconfigure.title", "Reconfigure this device", "إعادة ضبط هذا الجهاز"},
    {"reconfigure.block.inflight.sale.one", "1 sale sending now", "مبيعات قيد الإرسال: {n}"},
    {"reconfigure.block.lan_mirror.backup.many", "{n} backups still waiting for nearby devices", "نسخ احتياطية تنتظر جهازًا قريبًا: {n}"},
    {"sell.cart_started_at", "Started at", "بدأ الساعة"},
    {"loyalty.left", "left", "متبقٍ"},
    {"staff_pool.old_server", "This server doesn't support free staff drinks yet. The sale was kept as the server priced it, and the drink was recorded on the pool.", "السيرفر ده لسه مش بيدعم مشروبات الموظفين المجانية. البيع اتسجل بسعر السيرفر، والمشروب اتسجل على رصيد الموظفين."},
    {"charge.title", "Charge", "تحصيل"},
    {"customers.use_loyalty", "Use their rewards", "استخدام مكافآته"},
    {"review.why_wrong_branch", "A PIN used at a branch they don't work at.", "رقم سري اتستخدم في فرع مش بيشتغل فيه."},
    {"kds.title", "Kitchen", "المطبخ"},
    {"floor.fit_room", "Fit room", "ملاءمة الصالة"},
    {"waste.recorded", "Waste recorded", "اتسجل التالف"},
    {"setup.title", "Configure this till", "إعداد نقطة البيع"},
    {"cash.kind.safe_drop", "Safe drop", "إيداع في الخزنة"},
    {"search.exported", "Orders copied as CSV", "تم نسخ الطلبات كملف CSV"},
    {"brand.headline", "Welcome\nback.", "مرحبًا\nبعودتك."},
    {"staff.min_away", " · {minutes_away} min away", " · {minutes_away} د برّه"},
    {"tables.reserved_for", "Reserved for", "محجوزة لـ"},
    {"settings.printer_lan", "Wi‑Fi / LAN", "واي فاي / الشبكة"},
    {"order.rename_hint", "e.g. Table 4, Zevan", "مثال: طاولة ٤، زيفان"},
    {"reconfigure.pushing", "Pushing…", "جارٍ الرفع…"},
    {"staff.always_location_allowed", "\"Always\" location allowed", "الموقع \"دايماً\" مسموح"},
    {"common.quoted", "“{text}”", "«{text}»"},
    {"search.date_24h", "24h", "٢٤ ساعة"},
    {"staff.n_holiday_undecided", "Public holiday {name_en} on {date} isn't decided yet", "العطلة الرسمية {name_ar} يوم {date} لسه ما اتقررتش"},
    {"reconfigure.block.dead.sale.one", "1 failed sale — retry or discard", "مبيعات فشل إرسالها: {n} — أعد المحاولة أو تجاهلها"},
    {"combo.pick_n_two", kNone, "اختر صنفين"},
    {"staff.wrong_code_tries_left_few", kNone, "كود غلط · فاضل {attempts} محاولات"},
    {"reservations.noBookings", "No active bookings", "لا توجد حجوزات نشطة"},
    {"settings.printer_palvo_stub", "“Powered by palvo” on receipts", "«بواسطة بالفو» على الإيصال"},
    {"staff.err_request_kind_unknown", "This app doesn't know the request kind '{kind}'. Update the app.", "الأبلكيشن مش عارف نوع الطلب '{kind}'. حدّث الأبلكيشن."},
    {"err.not_allowed", "You don't have permission to do that.", "ليس لديك صلاحية للقيام بذلك."},
    {"err.offline_no_setup", "You're offline and this teller hasn't been set up for offline sign-in yet.", "أنت غير متصل ولم يتم تهيئة هذا الأمين للدخول دون اتصال بعد."},
    {"err.generic", "Something went wrong.", "حدث خطأ ما."},
    {"till.system_cash_explain", "Opening float + cash sales − cash out", "الافتتاحي + المبيعات النقدية − المسحوب"},
    {"staff.demo_code", "Demo code: ", "كود التجربة: "},
};

// Checks the optional lookups and tr() on the same rows, so a wrong text and a wrong fallback show
// up apart.
TEST(I18nTables, QuotedRowsAreStoredByteForByte) {
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(std::string(s.key));
    // The expected text is wrapped in an optional, so a missing key is reported as a failed
    // comparison and does not throw.
    EXPECT_EQ(ar(s.key), std::optional<std::string_view>(s.ar));
    // The null data pointer marks kNone. Testing for an empty view would not do, as "" is empty
    // too but has a pointer.
    if (s.en.data() == nullptr) {
      EXPECT_EQ(en(s.key), std::nullopt);
      // With no English text, tr() has to return the key, not the Arabic text.
      EXPECT_EQ(tr("en", s.key), s.key);
    } else {
      EXPECT_EQ(en(s.key), std::optional<std::string_view>(s.en));
      EXPECT_EQ(tr("en", s.key), s.en);
    }
    // A regional locale is used here so that the cut to the language part is exercised with each
    // sample.
    EXPECT_EQ(tr("ar-EG", s.key), s.ar);
  }
}

// Two keys may have the same text in one language and different texts in the other, so rows must
// be told apart by key and not by text. Merging rows with equal English texts would give one of
// the keys the wrong Arabic.
TEST(I18nTables, RowsWithSharedTextsStayApart) {
  // Without "err_" the name is not a key, so it comes back unchanged although a stored key ends in
  // the same words.
  EXPECT_EQ(tr("en", "staff.account_not_active"), "staff.account_not_active");
  EXPECT_EQ(tr("en", "staff.err_account_not_active"), tr("en", "staff.err_employee_inactive"));
  EXPECT_NE(tr("ar", "staff.err_account_not_active"), tr("ar", "staff.err_employee_inactive"));
  // One English text, two Arabic ones: the next two lines quote both, so a swap between the rows
  // would show.
  EXPECT_EQ(tr("en", "till.close_anyway"), tr("en", "till.held_open_continue"));
  EXPECT_EQ(tr("ar", "till.close_anyway"), "أغلق على أي حال");
  EXPECT_EQ(tr("ar", "till.held_open_continue"), "اقفل برضه");
  // Both spellings are stored as keys of their own, one with a dot and one with an underscore.
  // Neither may be dropped as a double of the other.
  EXPECT_EQ(tr("en", "history.col.time"), "Time");
  EXPECT_EQ(tr("en", "history.col_time"), "Time");
  // The sharing also goes the other way: one Arabic text for two keys whose English texts differ.
  EXPECT_EQ(tr("ar", "nav.queue"), tr("ar", "nav.incoming"));
  EXPECT_NE(tr("en", "nav.queue"), tr("en", "nav.incoming"));
}

}  // namespace
}  // namespace palvo::i18n
