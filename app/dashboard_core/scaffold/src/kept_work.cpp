/*
 * Holds values typed into forms in memory, so that a form can get them back when the same user
 * opens it again. An entry belongs to one user and one form name, and find returns it only when
 * the form's opening values equal those stored with it. Reading an entry leaves it in place; drop
 * and keep_only take entries out. The form model runs property names through names_a_secret before
 * it collects values.
 */
#include "palvo/app/scaffold/kept_work.h"

#include <algorithm>
#include <cctype>

namespace palvo::app {

Provider<std::shared_ptr<KeptWork>> keptWorkProvider("keptWorkProvider",
                                                     [](Ref&) { return std::make_shared<KeptWork>(); });

void KeptWork::keep(Entry entry) {
  // The latest of a form stands for it.
  std::erase_if(entries_, [&](const Entry& e) { return e.user == entry.user && e.form == entry.form; });
  entries_.push_back(std::move(entry));
}

// The pointer aims into entries_, so the caller copies what it needs before a later keep, drop or
// keep_only can move or erase the entry.
const KeptWork::Entry* KeptWork::find(const std::string& user, const QByteArray& form, const QVariantMap& opened) const {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.user == user && e.form == form && e.opened == opened; });
  return it == entries_.end() ? nullptr : &*it;
}

void KeptWork::drop(const std::string& user, const QByteArray& form) {
  std::erase_if(entries_, [&](const Entry& e) { return e.user == user && e.form == form; });
}

const KeptWork::Entry* KeptWork::of(const std::string& user, const QByteArray& form) const {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.user == user && e.form == form; });
  return it == entries_.end() ? nullptr : &*it;
}

bool KeptWork::holds(const std::string& user, const QByteArray& form) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.user == user && e.form == form; });
}

void KeptWork::keep_only(const std::string& user) {
  std::erase_if(entries_, [&](const Entry& e) { return e.user != user; });
}

bool names_a_secret(const char* property) {
  // The name's words, split where a capital, an underscore or a hyphen (an
  // item's objectName) starts one.
  std::vector<std::string> words(1);
  for (const char* p = property; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    const bool mark = c == '_' || c == '-';
    // A capital opens a new word only when the current one has letters, so "Pin" stays one word.
    // "staffPin" gives "staff" and "pin" and matches; "shipping" is one word and does not, because
    // whole words are compared.
    if (mark || (std::isupper(c) && !words.back().empty())) words.emplace_back();
    if (!mark) words.back().push_back(static_cast<char>(std::tolower(c)));
  }
  static const char* const kSecret[] = {"pin", "pins", "password", "passcode", "secret", "token"};
  return std::any_of(words.begin(), words.end(), [](const std::string& w) {
    return std::any_of(std::begin(kSecret), std::end(kSecret), [&](const char* s) { return w == s; });
  });
}

}  // namespace palvo::app
