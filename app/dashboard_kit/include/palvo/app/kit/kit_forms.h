#pragma once
// Logic of the kit's composite inputs: option filtering and list keys, the
// editable grid's inline money cell, the paste dialog's reading of pasted
// rows (capped), and the image uploader's checks and multipart file name.
// Pure functions; safe from any thread.

#include "palvo/app/kit/kit_inputs.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace palvo::kit {

// An option matches when the trimmed, lower-cased query is empty or is
// contained in "label description hint" lower-cased.
bool optionMatches(const QString& label, const QString& description, const QString& hint, const QString& query);
// The option list's arrow keys: clamp(active ± 1) over `count` rows (−1 when none).
int moveActive(int active, int delta, int count);

// Texts of the kit that the shared table does not hold (English and Arabic);
// none for other keys.
std::optional<QString> extraKitText(const QString& language, const QString& key, const QMap<QString, QString>& args = {});

// The inline money cell: the text an amount in piastres starts editing with
// (4500 → "45", 4550 → "45.5").
QString moneyEditText(int64_t piastres);
// The piastres a committed money text gives: none for text that is not a
// number (by the kit's one rule, parsePiastres), a negative amount, or one
// beyond the largest a money field takes (palvo::numbers::kMaxFieldPiastres).
std::optional<int64_t> moneyCommit(const QString& text);
// Why moneyCommit refuses `text`, in the language: "" when it takes it.
QString moneyCommitWords(const QString& text, const QString& language);
// What a money box holding `text` shows once it is left or submitted: the
// amount it will save, written as moneyEditText writes it ("4.567" is
// "4.57", "1,500" is "1500"), so the box never shows one figure and saves
// another; the text as typed when moneyCommit refuses it (the field says why).
// A box of another reader (NumberReader) shows the amount that reader reads.
QString settledMoneyText(const QString& text, NumberReader reader = NumberReader::DashParseNumber);
// What a box of figures holding `text` says of it once left, in the language:
// "" for a blank box and for whatever a field of its kind could take. A box
// of money says what moneyCommitWords says; any other box of figures says
// only what no bounds can mend, that the text is no number ("4a2", "1e3") or
// could be either of two ("12,345"), as its owner alone knows its range.
// A box that reads its number otherwise (`reader`) says what its reader
// refuses (readerWords): "1e3" is a number to js_number; a box of money
// then says what the money rule says of the amount read (below nothing).
QString figureWords(const QString& text, bool money, const QString& language,
                    NumberReader reader = NumberReader::DashParseNumber);

// The money field's minor units: an amount (already rounded to cents by the
// number input) times 100, halves away from zero; none for no amount, for
// not-a-number, and for amounts beyond 64-bit piastres.
std::optional<int64_t> moneyMinor(std::optional<double> amount);

// The time zone select's options: a stored zone missing from `zones` first,
// then every zone once, in order. `detail` is the name with "/" and "_" read
// as spaces, so "new york" finds America/New_York.
struct ZoneOption {
  QString value;
  QString detail;
};
std::vector<ZoneOption> timezoneOptions(const QStringList& zones, const QString& value);

// Pasted rows. Tab-separated when any line holds a tab, else comma-separated;
// blank lines dropped; cells trimmed. Past the caps the rows are cut and
// `refusal` names the cap ("grid.pasteTooManyRows" / "grid.pasteCellTooLong").
struct PastedRows {
  std::vector<QStringList> rows;
  int columns = 0;  // cells of the first row
  QString refusal;
  int cap = 0;      // the limit that was passed
};
constexpr int kMaxPasteRows = 2000;
constexpr int kMaxPasteCellChars = 500;
constexpr int kMaxPasteTextChars = 1'000'000;
// The caps, the dialog's by default; the fuzz target reads with small ones so
// that every cap is reached by short inputs.
struct PasteLimits {
  int rows = kMaxPasteRows;
  int cellChars = kMaxPasteCellChars;
  int textChars = kMaxPasteTextChars;
};
PastedRows parsePasted(const QString& text, const PasteLimits& limits = {});
inline const QString kIgnoreColumn = QStringLiteral("__ignore__");
// The first pasted columns mapped to the record columns in order, the rest ignored.
QStringList initialMapping(int pastedColumns, const QStringList& columnKeys);
// Each row as a map from column key to cell (later columns win).
std::vector<QMap<QString, QString>> rowMaps(const std::vector<QStringList>& rows, const QStringList& mapping);

// The image uploader's checks. The content type is read from the file's
// first bytes; the name and the picker's claim are not trusted.
constexpr int64_t kMaxImageBytes = 5'242'880;
// "image/png", "image/jpeg", "image/webp", or "" for anything else.
QString sniffImageType(const QByteArray& head);
enum class ImageCheck { Ok, NotAnImage, TooLarge };
ImageCheck checkImage(const QByteArray& bytes, int64_t maxBytes = kMaxImageBytes);
// The Content-Disposition of a multipart file part: the name stripped of
// quotes, backslashes, CR, LF and other controls, an ASCII fallback in
// filename="…" and, for a non-ASCII name, the UTF-8 name in filename*=.
QByteArray contentDisposition(const QString& fieldName, const QString& fileName);

}  // namespace palvo::kit
