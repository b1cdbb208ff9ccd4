/*
 * Gathers what an export needs and turns its outcome into notices and callbacks. Failures to
 * obtain the tools go to broke at once, while failures of the run arrive through ExportEnd.
 */
#include "palvo/app/scaffold/export_run.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/locale.h"

#include <utility>

namespace palvo::app {

std::optional<ExportTools> export_tools(Container& c, const std::function<void(const std::exception_ptr&)>& broke) {
  try {
    auto exporter = c.read(exporterProvider);
    return ExportTools{std::move(exporter), c.read(tProvider)};
  } catch (...) {
    broke(std::current_exception());
    return std::nullopt;
  }
}

void when_export_ends(const Future<ExportOutcome>& run, const std::optional<Translator>& t, ExportEnd end) {
  run.on_complete([t, end = std::move(end)](const Future<ExportOutcome>& done) {
    // A dead owner gets none of the callbacks, not even after.
    if (end.alive && !end.alive()) return;
    if (end.before) end.before();
    if (done.has_error()) {
      if (end.broke) end.broke(done.error());
    } else {
      const ExportOutcome& out = done.get();
      // Without a translator there is no message, so say is skipped; cancelled runs only when
      // there is no message, and answered follows either way.
      if (const auto message = t ? out.message(*t) : std::nullopt) {
        const NoticeKind kind = out.kind == ExportOutcome::Kind::Done     ? NoticeKind::Success
                                : out.kind == ExportOutcome::Kind::Failed ? NoticeKind::Error
                                                                          : end.nothing;
        if (end.say) end.say(kind, QString::fromStdString(*message));
      } else if (out.cancelled() && end.cancelled) {
        end.cancelled();
      }
      if (end.answered) end.answered(out);
    }
    // Reached after failure as well as success, so it suits clearing a busy state.
    if (end.after) end.after();
  });
}

// Rethrowing is how the type held by an exception_ptr is found; other errors give nullopt.
std::optional<QString> export_too_large_text(const std::exception_ptr& error, const Translator& t) {
  try {
    std::rethrow_exception(error);
  } catch (const ExportTooLargeError& e) {
    return QString::fromStdString(e.message(t));
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace palvo::app
