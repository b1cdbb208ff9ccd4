#pragma once
// What the services need of the translator: a text by key (with a default and
// variables) and whether a key exists. Boot binds it to the translation engine.

#include "palvo/api/api_model.h"

#include <string>

namespace palvo::app {

class Words {
 public:
  virtual ~Words() = default;
  virtual std::string text(const std::string& key, const std::string& default_value,
                           const Json& args = Json::object()) const = 0;
  virtual bool exists(const std::string& key) const = 0;
  virtual std::string language() const = 0;
};

// The English texts the services fall back on when no translator is bound.
class BuiltInWords final : public Words {
 public:
  std::string text(const std::string& key, const std::string& default_value, const Json& args) const override;
  bool exists(const std::string& key) const override;
  std::string language() const override { return "en"; }
};

// The words of a code the service sends (a status, a role, a type): its
// translation under `prefix` ("roles." + "manager") when the tables have one,
// else the code itself, so a code the service added since reads as what it is
// rather than as a key. An empty code has no words.
std::string code_text(const Words& words, const std::string& prefix, const std::string& code,
                      const Json& args = Json::object());

// The words of a write that went out and whose answer never came.
std::string unconfirmed_save_words(const Words& words);

// Fills "{{name}}" placeholders from args (a JSON object); unknown names stay as written.
std::string fill_placeholders(const std::string& text, const Json& args);

}  // namespace palvo::app
