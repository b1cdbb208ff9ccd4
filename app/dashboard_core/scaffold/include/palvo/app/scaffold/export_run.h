#pragma once
// An export run as every screen runs it: the exporter and the words it needs
// are read first (a failure is told and nothing starts), and its end is said
// in the exporter's own words (rows written, nothing to write, its failure),
// with nothing for a save dialog closed without saving. What each screen does
// around that (which busy state ends, where the notice goes, what follows a
// saved file) are its hooks; the order of the steps is the same for all.

#include "palvo/app/export/export_builder.h"
#include "palvo/app/i18n/translator.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/state/container.h"
#include "palvo/app/state/future.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace palvo::app {

struct ExportTools {
  std::shared_ptr<DashExporter> exporter;
  Translator t;
};

// The exporter and the translator; none when either cannot be read, the
// failure handed to `broke`.
std::optional<ExportTools> export_tools(Container& c, const std::function<void(const std::exception_ptr&)>& broke);

struct ExportEnd {
  // False once the screen is gone: then nothing below runs. Unset: the
  // notices outlive the screen (each hook checks what it needs).
  std::function<bool()> alive;
  // First, before anything is said (the busy state that ends).
  std::function<void()> before;
  // The run broke before the exporter could answer.
  std::function<void(const std::exception_ptr&)> broke;
  // The exporter's words: a saved file is a success, its failure an error,
  // and "nothing to export" is shown as `nothing`. Unset: nothing is said.
  std::function<void(NoticeKind, const QString&)> say;
  NoticeKind nothing = NoticeKind::Error;
  // The save dialog was closed without saving.
  std::function<void()> cancelled;
  // After the exporter's words, when it answered (a saved path, a panel that closes).
  std::function<void(const ExportOutcome&)> answered;
  // Last, whatever the end.
  std::function<void()> after;
};

// Runs `end` once `run` completes; without a translator the exporter's words are not said.
void when_export_ends(const Future<ExportOutcome>& run, const std::optional<Translator>& t, ExportEnd end);

// The words for a run refused for its size; none for any other failure.
std::optional<QString> export_too_large_text(const std::exception_ptr& error, const Translator& t);

}  // namespace palvo::app
