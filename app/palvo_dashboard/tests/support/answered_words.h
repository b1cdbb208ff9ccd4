#pragma once
// What the walk's demo service answered the program's reads, as records a
// page may show: every object of every list in every answer (a report's
// rows, a breakdown's lines, a roster's people), with the texts that are
// words a person reads (names, labels, titles) apart from ids, codes, times
// and numbers. A row a page draws is paired with the record it shows by what
// its own data shares with one (an id, a name as sent); the record then says
// which words the row must draw, whatever the row's own data says.
//
//   ServiceAnswers answers;
//   answers.take(service.take_answers(), stop);   // after each stop's reads
//   if (const auto* r = answers.record_for(held)) ... r->names ...

#include "palvo/app/mock/demo_service.h"
#include "palvo/json.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::app::testing {

// A text as words compared: without the marks that keep its direction, its
// spaces folded, its case folded.
inline QString folded_words(QString text) {
  static const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
  text.remove(marks);
  return text.simplified().toCaseFolded();
}

// One record of an answer: the words it holds (folded; its amounts as a page
// writes them among them), those of its names (a member called name, title,
// label or *_name, and their translations), its own id, and how a failure
// quotes it.
struct AnsweredRecord {
  int list = 0;
  QStringList words;
  QStringList names;
  QStringList ids;
  QString said;
  bool said_own = false;  // `said` is its own name
};

// One list of one answer: the read that brought it, how many records it
// holds, and the stop whose reads brought it.
struct AnsweredList {
  QString read;
  int records = 0;
  int stop = 0;
  bool replaced = false;  // read again since: its records no longer pair
  int first = -1;         // its first record
};

class ServiceAnswers {
 public:
  // How the page writes an amount of money (in piastres) without its
  // currency: "3,350.00" (the same figures in both languages).
  using MoneyText = std::function<QString(double piastres)>;
  // The words the program writes for a code the service sends ("cash" as
  // "Cash", or its Arabic): the texts of its own keys that end in the code.
  using CodeWords = std::function<QStringList(const QString& code)>;
  explicit ServiceAnswers(MoneyText money = {}, CodeWords codes = {})
      : money_(std::move(money)), codes_(std::move(codes)) {}

  // Adds what the service sent for `stop`'s reads; a read answered again
  // replaces what it answered before.
  void take(const std::vector<mock::DemoService::Answer>& answers, int stop) {
    for (const auto& a : answers) {
      auto parsed = json::parse(a.body);
      if (!parsed.ok()) continue;
      const QString read = QString::fromStdString(a.path + (a.query.empty() ? "" : "?" + a.query));
      for (int old : lists_of_read_[read]) lists_[static_cast<size_t>(old)].replaced = true;
      lists_of_read_[read].clear();
      collect(parsed.value(), read, stop, 0);
    }
  }

  // The record the held strings (a row's own data: its model's values, its
  // properties, its texts) share most with, by ids and words that few
  // records hold; none when no record stands out. The records of `stop`'s
  // reads are looked at first (a name the page read now tells its record
  // apart among those, not among every list the walk met), then all.
  // `keys` are held strings of the row's own data that pair by an id only:
  // a key the page holds ("branch", the mode a section is made for) is not
  // the word the program writes for a code a record holds, though it folds
  // the same in English.
  const AnsweredRecord* record_for(const QStringList& held, int stop = 0, const QStringList& keys = {}) const {
    if (stop > 0)
      if (const auto* mine = record_among(held, stop, keys)) return mine;
    return record_among(held, 0, keys);
  }
  // Whether a held string is shaped as a key or a code is ("branch",
  // "low_stock"), not as words or an amount a person reads.
  static bool key_shaped(const QString& text) {
    static const QRegularExpression key(QStringLiteral("^(?=[^a-z]*[a-z])[a-z0-9]+(?:[_.-][a-z0-9]+)*$"));
    return key.match(text).hasMatch();
  }

  const AnsweredList& list(int i) const { return lists_[static_cast<size_t>(i)]; }

  int list_count() const { return static_cast<int>(lists_.size()); }
  // The first record of list `i`, or none.
  const AnsweredRecord* first_of(int i) const {
    const int at = lists_[static_cast<size_t>(i)].first;
    return at < 0 ? nullptr : &records_[static_cast<size_t>(at)];
  }

 private:
  const AnsweredRecord* record_among(const QStringList& held, int stop, const QStringList& keys) const {
    QHash<int, double> score;
    const auto weigh = [&](const QHash<QString, std::vector<int>>& index, const QString& key, double weight) {
      const auto it = index.constFind(key);
      if (it == index.constEnd()) return;
      std::vector<int> live;
      for (int r : *it) {
        const AnsweredList& l = lists_[static_cast<size_t>(records_[static_cast<size_t>(r)].list)];
        if (!l.replaced && (stop == 0 || l.stop == stop)) live.push_back(r);
      }
      // A word every order carries (its branch) tells no record apart.
      if (live.empty() || live.size() > 200) return;
      for (int r : live) score[r] += weight / static_cast<double>(live.size());
    };
    QSet<QString> seen, seen_ids;
    for (const QString& k : keys)
      if (const QString id = folded_words(k); id.size() >= 2 && !seen_ids.contains(id)) {
        seen_ids.insert(id);
        weigh(by_id_, id, 3.0);
      }
    for (const QString& h : held) {
      for (const QString& part : parts_of(h)) {
        if (part.size() < 2 || seen.contains(part)) continue;
        seen.insert(part);
        if (!seen_ids.contains(part)) weigh(by_id_, part, 3.0);
        seen_ids.insert(part);
        weigh(by_word_, part, 1.0);
      }
    }
    // The best, when it stands out: held strings that name many records as
    // much (a row that holds every category's name among its choices) pair
    // with none. (The same record sent by two reads, a page of a list and
    // the whole of it, is one.)
    int best = -1;
    double top = 0;
    for (auto it = score.constBegin(); it != score.constEnd(); ++it)
      if (it.value() > top || (it.value() == top && it.key() < best)) {
        best = it.key();
        top = it.value();
      }
    if (best < 0 || top < 0.5) return nullptr;
    const AnsweredRecord& chosen = records_[static_cast<size_t>(best)];
    const auto same = [&](const AnsweredRecord& r) {
      return (!r.ids.isEmpty() && r.ids == chosen.ids) || (r.ids.isEmpty() && r.words == chosen.words);
    };
    for (auto it = score.constBegin(); it != score.constEnd(); ++it)
      if (it.key() != best && it.value() * 1.5 > top && !same(records_[static_cast<size_t>(it.key())])) return nullptr;
    return &chosen;
  }

  // A held text and the pieces a row's line joins (a title "Name · Place").
  static QStringList parts_of(const QString& text) {
    static const QRegularExpression joins(QStringLiteral("\\s*[\\x{00B7}\\x{2022}|\\x{2014}\\x{2013};()\\[\\]\\n]\\s*|,\\s+|\\s+-\\s+"));
    // An amount as a page writes it, whatever stands around it.
    static const QRegularExpression amount(QStringLiteral("\\d{1,3}(?:,\\d{3})*\\.\\d{2}"));
    const QString whole = folded_words(text);
    QStringList out{whole};
    for (const QString& p : whole.split(joins, Qt::SkipEmptyParts))
      if (p != whole) out << p.trimmed();
    for (auto it = amount.globalMatch(whole); it.hasNext();) out << it.next().captured();
    return out;
  }
  static bool money_key(std::string_view key) {
    static const std::string_view parts[] = {"amount", "revenue", "total", "price", "cost",   "sales",
                                             "margin", "minor",   "piastres", "tax", "refund", "paid",
                                             "due",    "balance", "salary", "fee",  "tip",    "discount"};
    for (auto p : parts)
      if (key.find(p) != std::string_view::npos) return true;
    return false;
  }

  static bool name_key(std::string_view key) {
    static const std::string_view names[] = {"name",       "title",     "label",   "full_name", "display_name",
                                             "first_name", "last_name", "name_ar", "name_en"};
    for (auto n : names)
      if (key == n) return true;
    const auto ends = [&](std::string_view tail) {
      return key.size() > tail.size() && key.substr(key.size() - tail.size()) == tail;
    };
    return ends("_name") || ends("_title") || ends("_label") || ends("_name_ar") || ends("_name_en");
  }
  static bool id_key(std::string_view key) {
    const auto ends = [&](std::string_view tail) {
      return key.size() >= tail.size() && key.substr(key.size() - tail.size()) == tail;
    };
    return key == "id" || ends("_id") || ends("Id");
  }
  // Whether a text sent is one a person reads as it is sent: not an id, a
  // code ("completed", "wrong_item"), a time, a number, a colour or a link.
  static bool is_word(const QString& text) {
    static const QRegularExpression not_words(QStringLiteral(
        "^(?:[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}|[a-z0-9]+(?:[_.-][a-z0-9]+)*|"
        "\\d{4}-\\d{2}-\\d{2}.*|\\d{1,2}:\\d{2}.*|[+-]?[0-9][0-9.,]*|#[0-9a-fA-F]{3,8}|[a-z]+://.*)$"));
    return text.size() >= 2 && !not_words.match(text).hasMatch();
  }

  void collect(const json::Value& v, const QString& read, int stop, int depth) {
    if (depth > 6) return;
    if (v.is_array()) {
      int list = -1;
      for (const auto& item : v.items()) {
        if (!item.is_object()) {
          collect(item, read, stop, depth + 1);
          continue;
        }
        if (list < 0) {
          list = static_cast<int>(lists_.size());
          lists_.push_back(AnsweredList{read, 0, stop});
          lists_of_read_[read].push_back(list);
        }
        AnsweredRecord r;
        r.list = list;
        QStringList ids;
        flatten(item, r, ids, 0);
        r.ids = ids;
        if (r.said.isEmpty() && !r.words.isEmpty()) r.said = r.words.front();
        if (!r.words.isEmpty() || !ids.isEmpty()) {
          const int at = static_cast<int>(records_.size());
          if (lists_[static_cast<size_t>(list)].first < 0) lists_[static_cast<size_t>(list)].first = at;
          for (const QString& w : r.words) by_word_[w].push_back(at);
          for (const QString& id : ids) by_id_[id].push_back(at);
          records_.push_back(std::move(r));
          ++lists_[static_cast<size_t>(list)].records;
        }
        // The lists a record holds (an order's lines, a breakdown's rows).
        collect_members(item, read, stop, depth);
      }
      return;
    }
    if (v.is_object()) collect_members(v, read, stop, depth);
  }

  void collect_members(const json::Value& object, const QString& read, int stop, int depth) {
    for (const auto& [key, member] : object.members()) {
      if (member.is_object() && money_key(key) && collect_amounts(member, read, stop)) continue;
      if (member.is_array() || member.is_object()) collect(member, read, stop, depth + 1);
    }
  }

  // Amounts sent by code (the revenue of each payment method, {"cash": …}):
  // a list of its own, each line named by the words the program writes for
  // its code, with its amount. False when the object is not one.
  bool collect_amounts(const json::Value& object, const QString& read, int stop) {
    if (!money_ || !codes_ || object.members().empty()) return false;
    for (const auto& [code, amount] : object.members())
      if (!amount.is_number() || !is_code(QString::fromStdString(code))) return false;
    const int list = static_cast<int>(lists_.size());
    lists_.push_back(AnsweredList{read, 0, stop});
    lists_of_read_[read].push_back(list);
    for (const auto& [code, amount] : object.members()) {
      AnsweredRecord r;
      r.list = list;
      const QString said = QString::fromStdString(code);
      for (const QString& name : codes_(said))
        if (const QString w = folded_words(name); w.size() >= 2 && !r.names.contains(w)) {
          r.names << w;
          r.words << w;
        }
      if (const auto piastres = amount.as_double()) {
        const QString w = folded_words(money_(*piastres));
        if (!w.isEmpty() && !r.words.contains(w)) r.words << w;
      }
      if (r.names.isEmpty()) continue;
      r.said = said;
      r.said_own = true;
      const int at = static_cast<int>(records_.size());
      if (lists_[static_cast<size_t>(list)].first < 0) lists_[static_cast<size_t>(list)].first = at;
      for (const QString& w : r.words) by_word_[w].push_back(at);
      records_.push_back(std::move(r));
      ++lists_[static_cast<size_t>(list)].records;
    }
    return true;
  }

  // A record's words and ids: its own members' and those of the objects it
  // holds (its customer, its branch, its name's translations), not of the
  // lists it holds. A translation of a name is a name.
  void flatten(const json::Value& object, AnsweredRecord& r, QStringList& ids, int depth, bool names = false) {
    for (const auto& [key, member] : object.members()) {
      if (member.is_object() && depth < 2) {
        const std::string_view k(key);
        const std::string_view stem = k.size() > 13 && k.substr(k.size() - 13) == "_translations" ? k.substr(0, k.size() - 13) : k;
        flatten(member, r, ids, depth + 1, name_key(stem) || k == "translations");
        continue;
      }
      if (member.is_number() && money_key(key) && money_) {
        // An amount the page writes as its figures.
        if (const auto piastres = member.as_double()) {
          const QString w = folded_words(money_(*piastres));
          if (!w.isEmpty() && !r.words.contains(w)) r.words << w;
        }
        continue;
      }
      if (!member.is_string() && !(member.is_number() && id_key(key))) continue;
      const QString text = QString::fromStdString(member.text()).trimmed();
      if (text.isEmpty()) continue;
      if (id_key(key)) {
        // Its own id tells it apart; those of what it refers to, less.
        if (depth == 0 && key == "id") ids << folded_words(text);
        continue;
      }
      if (!is_word(text)) {
        // A code is read as the words the program writes for it.
        if (codes_ && is_code(text))
          for (const QString& said : codes_(text))
            if (const QString w = folded_words(said); w.size() >= 2 && !r.words.contains(w)) r.words << w;
        continue;
      }
      const QString w = folded_words(text);
      const bool name = names || name_key(key);
      if (!r.words.contains(w)) r.words << w;
      if (name && !r.names.contains(w)) r.names << w;
      // Quoted by its own name rather than its branch's.
      const bool own = name && !std::string_view(key).starts_with("branch") && !std::string_view(key).starts_with("org");
      if (r.said.isEmpty() || (own && !r.said_own)) {
        r.said = text;
        r.said_own = own;
      }
    }
  }

  // A code the program translates: a word of small letters and digits, its
  // parts joined by "_" ("cash", "wrong_item").
  static bool is_code(const QString& text) {
    static const QRegularExpression code(QStringLiteral("^[a-z][a-z0-9]*(?:_[a-z0-9]+)*$"));
    return text.size() >= 3 && code.match(text).hasMatch();
  }

  std::vector<AnsweredList> lists_;
  std::vector<AnsweredRecord> records_;
  QHash<QString, std::vector<int>> by_word_, by_id_;
  std::map<QString, std::vector<int>> lists_of_read_;
  MoneyText money_;
  CodeWords codes_;
};

}  // namespace palvo::app::testing
