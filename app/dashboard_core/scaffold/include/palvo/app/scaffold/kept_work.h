#pragma once
// What a person typed in an open form when the service ended the session
// (a 401: its sign-in was refused, for instance after the service restarted),
// kept for them in memory until they sign in again and open the same form:
// the typed values then come back, with a notice saying so.
//
// A form's values are its own properties (those its class adds to FormModel)
// of plain kinds; the kit's dialogs and side panels keep, the same way, what
// their fields and choices hold, whatever view-model is behind them
// (palvo::kit::DialogWork). A secret (a password, a PIN, a passcode, a token)
// is never kept. The work is the same person's only, for this run of the program
// only, and it comes back only into the same form opened for the same thing:
// the form as it stood before anything was typed must be as it was then. It
// comes back each time that form is opened again (a dialog starts afresh as
// it shows), until the person types over it or closes the form.

#include "palvo/app/state/container.h"

#include <QByteArray>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app {

class KeptWork {
 public:
  struct Entry {
    std::string user;       // whose it is
    QByteArray form;        // the form's class
    QVariantMap opened;     // the form before anything was typed
    QVariantMap typed;      // what was typed over it
  };
  void keep(Entry entry);
  // The work of `user` for `form` whose opening values are `opened`, when there is one.
  const Entry* find(const std::string& user, const QByteArray& form, const QVariantMap& opened) const;
  // The work is the form's again (typed over, or thrown away): forgotten here.
  void drop(const std::string& user, const QByteArray& form);
  // Whether `user` has work kept for `form`.
  bool holds(const std::string& user, const QByteArray& form) const;
  // The work of `user` for `form`, whatever it opened with, when there is one.
  const Entry* of(const std::string& user, const QByteArray& form) const;
  // Forgets every other person's work (someone else signed in).
  void keep_only(const std::string& user);

 private:
  std::vector<Entry> entries_;
};

// One per container.
extern Provider<std::shared_ptr<KeptWork>> keptWorkProvider;

// Whether a property of a form (or a field, by its objectName) holds a secret
// that is never kept (its name says so: a password, a PIN, a passcode, a
// secret, a token).
bool names_a_secret(const char* property);

}  // namespace palvo::app
