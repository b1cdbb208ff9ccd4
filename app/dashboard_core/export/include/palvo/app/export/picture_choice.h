#pragma once
// Choosing a picture to go up with a record's next save, from the platform's
// picture dialog or from a file, checked by its bytes alone (a file's name and
// what the picker claims are not trusted). Each editor gives its own limit and
// words.

#include "palvo/app/state/container.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace palvo::app {

struct PictureRules {
  int64_t max_bytes = 0;
  // The words keys of a refusal.
  std::string too_large, unreadable, not_supported;
  // The name of a picture that came without one.
  std::string unnamed;
};

// A picture that passed: the name for the upload's part header (no quotes or
// line breaks), its bytes, the type its bytes show, and the data address it is
// shown by until it is saved (made once: an editor reads it on every edit).
struct ChosenPicture {
  std::string file_name, bytes, content_type;
  QString data_url;
};

// The picture, or the words key of why it was refused.
struct PictureCheck {
  std::optional<ChosenPicture> picture;
  std::string refusal;
};

PictureCheck check_picture(const std::string& file_name, std::string bytes, const PictureRules& rules);
// The file at `path`: one larger than the limit is refused before it is read.
PictureCheck read_picture(const QString& path, const PictureRules& rules);
// Opens the platform's picture dialog (a build without one does nothing):
// `chosen` gets the file picked, `failed` runs when the dialog could not hand
// one over, and a dialog closed without a file calls neither.
void choose_picture(Container& container, std::function<void(const std::string& name, std::string bytes)> chosen,
                    std::function<void()> failed);

}  // namespace palvo::app
