/*
 * Converts a layout plan of devices, printers and sections to and from JSON, and gives the rest of
 * the program ways to look up, share, compare and name its pieces. Reading goes from the plan down
 * into each piece, and a required value that is absent or of the wrong type throws
 * PlanFormatError, so a caller gets a whole plan or none. Writing uses the same keys as reading,
 * so the two sides must change together. Finished plans are passed round as shared const pointers,
 * which makes an edit a copy rather than a change in place.
 */
#include "palvo/app/admin/layout/plan_model.h"
#include "palvo/numbers.h"

#include <cmath>

namespace palvo::app::admin::layout {

namespace {

// An unset optional is still written under its key, as an empty Json, so the key is present in the
// output whether or not there is a value.
Json opt_text(const std::optional<std::string>& v) { return v ? Json(*v) : Json(); }
Json opt_int(const std::optional<int64_t>& v) { return v ? Json(*v) : Json(); }

Json id_list(const std::vector<std::string>& ids) {
  Json out = Json::array();
  for (const std::string& id : ids) out.push(id);
  return out;
}

[[noreturn]] void wrong(std::string_view what, std::string_view key) {
  throw PlanFormatError(std::string(what) + ": \"" + std::string(key) + "\" is missing or of the wrong type");
}

const Json& need_object(const Json& v, std::string_view what) {
  if (!v.is_object()) throw PlanFormatError(std::string(what) + " is not an object");
  return v;
}

// For required strings: an absent key, a null and a number all throw, but an empty string is
// accepted here.
std::string text(const Json& o, std::string_view what, std::string_view key) {
  const Json* v = o.find(key);
  if (!v || !v->is_string()) wrong(what, key);
  return v->text();
}

// Absent and null both mean "no value", while any other non-string still throws, so a bad type is
// not mistaken for an unset field.
std::optional<std::string> maybe_text(const Json& o, std::string_view what, std::string_view key) {
  const Json* v = o.find(key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) wrong(what, key);
  return v->text();
}

double number(const Json& o, std::string_view what, std::string_view key) {
  const Json* v = o.find(key);
  if (!v || !v->is_number()) wrong(what, key);
  return v->as_double().value_or(0);
}

// Whole numbers from JSON numbers, dropping any fraction (9100.7 reads 9100).
int64_t whole(const Json& v) {
  // The integer reading is tried first because a double holds whole numbers exactly only up to
  // 2^53, and a large integer could lose its last digits on the way through one.
  if (auto i = v.as_i64()) return *i;
  const double d = v.as_double().value_or(0);
  if (!std::isfinite(d)) return 0;
  // The limits sit just inside the int64_t range (about 9.223e18), so a huge value is pinned to
  // the end of the range before the conversion below can overflow. 1e19 gives INT64_MAX.
  if (d >= 9.2e18) return INT64_MAX;
  if (d <= -9.2e18) return INT64_MIN;
  return palvo::numbers::whole_number<int64_t>(d, palvo::numbers::Round::TowardZero);
}

bool flag(const Json& o, std::string_view what, std::string_view key) {
  const Json* v = o.find(key);
  if (!v || !v->is_bool()) wrong(what, key);
  return v->as_bool();
}

// An absent or null list reads as empty, but one entry that is not a string rejects the whole
// list, and the error names the list's key rather than the entry.
std::vector<std::string> ids(const Json& o, std::string_view what, std::string_view key) {
  const Json* v = o.find(key);
  std::vector<std::string> out;
  if (!v || v->is_null()) return out;
  if (!v->is_array()) wrong(what, key);
  for (const Json& item : v->items()) {
    if (!item.is_string()) wrong(what, key);
    out.push_back(item.text());
  }
  return out;
}

// Reads an array of pieces through T::from_json. An absent or null array gives an empty list, and
// an exception from one piece passes straight up, so no half-read list is returned.
template <typename T>
std::vector<T> list(const Json& o, std::string_view key) {
  const Json* v = o.find(key);
  std::vector<T> out;
  if (!v || v->is_null()) return out;
  if (!v->is_array()) wrong("plan", key);
  out.reserve(v->items().size());
  for (const Json& item : v->items()) out.push_back(T::from_json(item));
  return out;
}

// Linear search that returns the first match, or null when there is none. The pointer refers into
// the vector, so adding or removing pieces can leave it dangling.
template <typename T>
const T* find_id(const std::vector<T>& list, std::string_view id) {
  for (const T& item : list) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

}  // namespace

// PieceRef::parse compares against these same words, so a change to one must be made in the other
// or keys from piece_key stop parsing. The return after the switch serves only values outside the
// enum.
std::string_view kind_name(PieceKind kind) {
  switch (kind) {
    case PieceKind::device: return "device";
    case PieceKind::printer: return "printer";
    case PieceKind::section: return "section";
  }
  return "device";
}

std::string_view link_name(LinkKind kind) {
  switch (kind) {
    case LinkKind::shows: return "shows";
    case LinkKind::prints: return "prints";
    case LinkKind::receipt: return "receipt";
    case LinkKind::host: return "host";
  }
  return "shows";
}

Json BuilderDevice::to_json() const {
  Json o = Json::object();
  o.add("id", id);
  o.add("kind", kind);
  o.add("name", name);
  o.add("receipt_printer_id", opt_text(receipt_printer_id));
  o.add("device_id", opt_text(device_id));
  o.add("x", x);
  o.add("y", y);
  return o;
}

BuilderDevice BuilderDevice::from_json(const Json& v) {
  const Json& o = need_object(v, "device");
  BuilderDevice d;
  d.id = text(o, "device", "id");
  d.kind = text(o, "device", "kind");
  d.name = text(o, "device", "name");
  d.receipt_printer_id = maybe_text(o, "device", "receipt_printer_id");
  d.device_id = maybe_text(o, "device", "device_id");
  d.x = number(o, "device", "x");
  d.y = number(o, "device", "y");
  return d;
}

Json BuilderPrinter::to_json() const {
  Json o = Json::object();
  o.add("id", id);
  o.add("role", role);
  o.add("name", name);
  o.add("connection", connection);
  o.add("brand", opt_text(brand));
  o.add("ip", opt_text(ip));
  o.add("port", opt_int(port));
  o.add("paper_mm", paper_mm);
  o.add("host_device_id", opt_text(host_device_id));
  o.add("x", x);
  o.add("y", y);
  return o;
}

BuilderPrinter BuilderPrinter::from_json(const Json& v) {
  const Json& o = need_object(v, "printer");
  BuilderPrinter p;
  p.id = text(o, "printer", "id");
  p.role = text(o, "printer", "role");
  p.name = text(o, "printer", "name");
  p.connection = text(o, "printer", "connection");
  p.brand = maybe_text(o, "printer", "brand");
  p.ip = maybe_text(o, "printer", "ip");
  // The port is optional, so absent and null leave it unset, whereas paper_mm below must be a
  // number. Both go through whole, so a fraction is dropped rather than refused.
  if (const Json* port = o.find("port"); port && !port->is_null()) {
    if (!port->is_number()) wrong("printer", "port");
    p.port = whole(*port);
  }
  const Json* paper = o.find("paper_mm");
  if (!paper || !paper->is_number()) wrong("printer", "paper_mm");
  p.paper_mm = whole(*paper);
  p.host_device_id = maybe_text(o, "printer", "host_device_id");
  p.x = number(o, "printer", "x");
  p.y = number(o, "printer", "y");
  return p;
}

Json BuilderSection::to_json() const {
  Json o = Json::object();
  o.add("id", id);
  o.add("name", name);
  o.add("is_default", is_default);
  o.add("category_ids", id_list(category_ids));
  o.add("screen_ids", id_list(screen_ids));
  o.add("printer_ids", id_list(printer_ids));
  o.add("x", x);
  o.add("y", y);
  return o;
}

BuilderSection BuilderSection::from_json(const Json& v) {
  const Json& o = need_object(v, "section");
  BuilderSection s;
  s.id = text(o, "section", "id");
  s.name = text(o, "section", "name");
  s.is_default = flag(o, "section", "is_default");
  s.category_ids = ids(o, "section", "category_ids");
  s.screen_ids = ids(o, "section", "screen_ids");
  s.printer_ids = ids(o, "section", "printer_ids");
  s.x = number(o, "section", "x");
  s.y = number(o, "section", "y");
  return s;
}

const BuilderDevice* BuilderPlan::device(std::string_view id) const { return find_id(devices, id); }
const BuilderPrinter* BuilderPlan::printer(std::string_view id) const { return find_id(printers, id); }
const BuilderSection* BuilderPlan::section(std::string_view id) const { return find_id(sections, id); }

Json BuilderPlan::to_json() const {
  Json o = Json::object();
  Json d = Json::array();
  for (const auto& x : devices) d.push(x.to_json());
  Json p = Json::array();
  for (const auto& x : printers) p.push(x.to_json());
  Json s = Json::array();
  for (const auto& x : sections) s.push(x.to_json());
  o.add("devices", std::move(d));
  o.add("printers", std::move(p));
  o.add("sections", std::move(s));
  o.add("till_prints_kitchen", till_prints_kitchen);
  return o;
}

BuilderPlan BuilderPlan::from_json(const Json& v) {
  const Json& o = need_object(v, "plan");
  BuilderPlan plan;
  plan.devices = list<BuilderDevice>(o, "devices");
  plan.printers = list<BuilderPrinter>(o, "printers");
  plan.sections = list<BuilderSection>(o, "sections");
  // When the key is absent or null, the plan keeps the member's own default value. Only a value of
  // another type is an error.
  if (const Json* t = o.find("till_prints_kitchen"); t && !t->is_null()) {
    if (!t->is_bool()) wrong("plan", "till_prints_kitchen");
    plan.till_prints_kitchen = t->as_bool();
  }
  return plan;
}

// Takes the plan by value and moves it into a const object, so holders can share one plan without
// any of them changing it under the others.
PlanPtr share(BuilderPlan plan) { return std::make_shared<const BuilderPlan>(std::move(plan)); }

// The static is built once, on first use, and every call returns that same pointer, so same_plan
// can match two empty plans from here without comparing contents.
const PlanPtr& empty_plan() {
  static const PlanPtr empty = share(BuilderPlan{});
  return empty;
}

// The pointer test comes first: it is cheap and also makes two nulls equal. After it, a single
// null means different, and only then is it valid to dereference both and compare contents.
bool same_plan(const PlanPtr& a, const PlanPtr& b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return *a == *b;
}

std::string piece_key(PieceKind kind, std::string_view id) {
  std::string out(kind_name(kind));
  out += ':';
  out += id;
  return out;
}

// Reverses piece_key. The split is at the first colon, so an id may hold colons itself:
// "section:a:b" gives kind section and id "a:b". Kind words must match exactly, and "device:" is
// accepted with an empty id.
PieceRef PieceRef::parse(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) throw PlanFormatError("a piece key has no colon");
  const std::string_view kind = text.substr(0, colon);
  PieceRef ref;
  if (kind == "device") {
    ref.kind = PieceKind::device;
  } else if (kind == "printer") {
    ref.kind = PieceKind::printer;
  } else if (kind == "section") {
    ref.kind = PieceKind::section;
  } else {
    throw PlanFormatError("a piece key names no piece kind");
  }
  ref.id = std::string(text.substr(colon + 1));
  return ref;
}

}  // namespace palvo::app::admin::layout
