#pragma once
// A check of the page walk, in Arabic: every line on screen is drawn in the
// order it is read. Two faults of the marks that order a line are looked for
// in every text the window draws (the page, and what stands over it):
// - words forced left to right: right-to-left letters inside a run that a
//   mark opens left to right (an isolate, an embedding or an override, or
//   the left-to-right mark a text leads with): "04 يناير، 02:45 م" forced so
//   reads "يناير، 02:45 م 04";
// - a sign not drawn just before its figure: a "+" or "−" that leads a
//   figure, laid out right to left with the words around it, stands at the
//   figure's right ("9,000.00+"), or beside a figure isolated with its unit
//   right to left, apart from it ("+كجم 12"); a figure's sign goes just
//   before it, laid out left to right with it.
//
//   walk.walk(locations, {..., draws_lines_in_their_reading_order(app)});
//
// judge_lines(root) reads any part of the window the same way (a sheet a
// press opened).

#include "page_walk.h"

#include "palvo/app/i18n/locale.h"

#include <QtGui/private/qtextengine_p.h>

#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace palvo::app::testing {

namespace reading_order_detail {

inline bool right_to_left_letter(char32_t c) {
  const QChar::Direction d = QChar::direction(c);
  return d == QChar::DirR || d == QChar::DirAL;
}

// The marks that order a line and draw nothing.
inline bool direction_mark(char16_t c) {
  return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The text with its marks named ("⟨LRI⟩04 يناير⟨PDI⟩"), for a failure's words.
inline QString marks_named(const QString& text) {
  static const std::pair<char16_t, const char*> kNames[] = {
      {0x200E, "LRM"}, {0x200F, "RLM"}, {0x061C, "ALM"}, {0x202A, "LRE"}, {0x202B, "RLE"}, {0x202C, "PDF"},
      {0x202D, "LRO"}, {0x202E, "RLO"}, {0x2066, "LRI"}, {0x2067, "RLI"}, {0x2068, "FSI"}, {0x2069, "PDI"}};
  QString out;
  for (const QChar c : text) {
    const auto* named = std::find_if(std::begin(kNames), std::end(kNames), [&](const auto& n) { return n.first == c.unicode(); });
    if (named == std::end(kNames)) out += c;
    else out += QStringLiteral("\u27e8%1\u27e9").arg(QLatin1StringView(named->second));
  }
  return out;
}

inline bool leads_a_figure(const QString& text, qsizetype at) {
  const char16_t c = text[at].unicode();
  if (c != u'+' && c != u'-' && c != 0x2212) return false;
  qsizetype before = at - 1;
  while (before >= 0 && direction_mark(text[before].unicode())) --before;
  // A sign between figures ("2026-10-08", "10-20") joins them.
  if (before >= 0 && text[before].isDigit()) return false;
  qsizetype after = at + 1;
  while (after < text.size() && direction_mark(text[after].unicode())) ++after;
  return after < text.size() && text[after] >= u'0' && text[after] <= u'9';
}

}  // namespace reading_order_detail

// Whether right-to-left letters stand in a run a mark opens left to right.
inline bool words_forced_left_to_right(const QString& text) {
  using namespace reading_order_detail;
  struct Run {
    bool left_to_right;
    bool isolate;
    bool forced;  // opened left to right by a mark
  };
  // A text led by the left-to-right mark is laid out left to right whatever it holds.
  bool led_by_mark = false;
  for (const QChar c : text) {
    if (c.unicode() == 0x200E) {
      led_by_mark = true;
      break;
    }
    const QChar::Direction d = c.direction();
    if (d == QChar::DirL || d == QChar::DirR || d == QChar::DirAL) break;
  }
  std::vector<Run> runs{{!text.isRightToLeft(), false, led_by_mark}};
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    switch (c) {
      case 0x2066: runs.push_back({true, true, true}); continue;     // LRI
      case 0x2067: runs.push_back({false, true, false}); continue;   // RLI
      case 0x2068:                                                    // FSI: as what it holds starts
        runs.push_back({!text.mid(i + 1).isRightToLeft(), true, false});
        continue;
      case 0x202A:
      case 0x202D: runs.push_back({true, false, true}); continue;    // LRE, LRO
      case 0x202B:
      case 0x202E: runs.push_back({false, false, false}); continue;  // RLE, RLO
      case 0x2069:                                                    // PDI
        while (runs.size() > 1) {
          const bool isolate = runs.back().isolate;
          runs.pop_back();
          if (isolate) break;
        }
        continue;
      case 0x202C:  // PDF
        if (runs.size() > 1 && !runs.back().isolate) runs.pop_back();
        continue;
      default: break;
    }
    if (runs.back().left_to_right && runs.back().forced && right_to_left_letter(c)) return true;
  }
  return false;
}

// Whether a sign leading a figure is drawn anywhere but just before it, at
// its left, as Qt lays the text out (its paragraph's direction from its
// first strong character): laid out right to left with the words around
// it, the sign stands at the figure's right, and in a run of its own beside
// a figure isolated right to left, apart from it.
inline bool sign_apart_from_its_figure(const QString& text, const QFont& font) {
  using namespace reading_order_detail;
  bool signed_figure = false;
  for (qsizetype i = 0; i < text.size() && !signed_figure; ++i) signed_figure = leads_a_figure(text, i);
  if (!signed_figure) return false;
  QTextEngine engine(text, font);
  engine.itemize();
  const auto& items = engine.layoutData->items;
  const int runs = static_cast<int>(items.size());
  if (runs == 0) return false;
  // Where each character is drawn, counted from the left: the runs in their
  // visual order, a right-to-left run's characters reversed.
  std::vector<quint8> levels(static_cast<size_t>(runs));
  for (int k = 0; k < runs; ++k) levels[static_cast<size_t>(k)] = static_cast<quint8>(items[k].analysis.bidiLevel);
  std::vector<int> order(static_cast<size_t>(runs));
  QTextEngine::bidiReorder(runs, levels.data(), order.data());
  std::vector<qsizetype> drawn_at(static_cast<size_t>(text.size()));
  std::vector<qsizetype> at_place;
  for (int v = 0; v < runs; ++v) {
    const int k = order[static_cast<size_t>(v)];
    const qsizetype from = items[k].position;
    const qsizetype to = k + 1 < runs ? items[k + 1].position : text.size();
    const bool reversed = levels[static_cast<size_t>(k)] % 2 == 1;
    for (qsizetype n = 0; n < to - from; ++n) {
      const qsizetype i = reversed ? to - 1 - n : from + n;
      if (direction_mark(text[i].unicode())) continue;
      drawn_at[static_cast<size_t>(i)] = static_cast<qsizetype>(at_place.size());
      at_place.push_back(i);
    }
  }
  for (qsizetype at = 0; at < text.size(); ++at) {
    if (!leads_a_figure(text, at)) continue;
    qsizetype digit = at + 1;
    while (direction_mark(text[digit].unicode())) ++digit;
    if (drawn_at[static_cast<size_t>(digit)] != drawn_at[static_cast<size_t>(at)] + 1) return true;
  }
  return false;
}

// What is drawn out of its reading order under `root`, each as
// "«text» (where): why".
inline QStringList misordered_lines(QQuickItem* root) {
  QStringList out;
  walk_detail::each_shown(root, [&](QQuickItem* item) {
    if (!item->inherits("QQuickText") || !walk_detail::shown(item)) return;
    const QString text = item->property("text").toString();
    if (text.isEmpty()) return;
    // Markup is read as words and tags, not as the line it draws.
    if (item->property("textFormat").toInt() != Qt::PlainText && Qt::mightBeRichText(text)) return;
    QString why;
    if (words_forced_left_to_right(text)) why = QStringLiteral("words forced left to right");
    else if (sign_apart_from_its_figure(text, item->property("font").value<QFont>()))
      why = QStringLiteral("a sign not drawn just before its figure");
    if (why.isEmpty()) return;
    out.push_back(QStringLiteral("\u00ab%1\u00bb (%2): %3").arg(reading_order_detail::marks_named(text), walk_detail::describe(item), why));
  });
  out.removeDuplicates();
  return out;
}

// Fails for what `root` draws out of its reading order, at `where`.
inline void judge_lines(QQuickItem* root, const std::string& where) {
  const QStringList faults = misordered_lines(root);
  if (!faults.isEmpty())
    ADD_FAILURE() << where << " draws lines out of their reading order:\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
}

// The walk's check: in Arabic, what a stop's window draws reads in its order.
inline WalkCheck draws_lines_in_their_reading_order(RunningApp& app) {
  return [&app](const WalkStop& stop) {
    if (app.container->read(localeProvider) != "ar" || !stop.page) return;
    QQuickWindow* w = app.harness.window();
    judge_lines(w ? w->contentItem() : stop.page.data(), stop.where());
  };
}

}  // namespace palvo::app::testing
