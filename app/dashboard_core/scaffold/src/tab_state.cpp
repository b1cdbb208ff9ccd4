#include "palvo/app/scaffold/tab_state.h"

namespace palvo::app {

TabState::TabState(QObject* parent) : ScreenModel(parent) {}

TabState::~TabState() = default;

void TabState::setMemoryKey(const QString& key) {
  // The key is the page's; it is set once, before the state is read.
  if (!key_.empty() || key.isEmpty()) return;
  key_ = key.toStdString();
  emit tabsChanged();
}

void TabState::setTabs(const QStringList& tabs) {
  if (tabs == tabs_) return;
  tabs_ = tabs;
  emit tabsChanged();
  if (!tab_.isEmpty() && !tabs_.contains(tab_)) tab_.clear();
  emit tabChanged();
}

void TabState::setTab(const QString& tab) {
  if (!tabs_.contains(tab) || tab == this->tab()) return;
  const auto apply = [&] { tab_ = tab; };
  if (remembered_) {
    remembered_->set_state(apply);
  } else {
    apply();
  }
  emit tabChanged();
}

void TabState::attached_once(Container& container) {
  if (key_.empty()) return;
  remembered_ = std::make_unique<RememberedState>(
      key_, [this] { return MemoValues{{"tab", tab().toStdString()}}; },
      [this](const DashMemo& memo) {
        const QString stored = QString::fromStdString(memo.get_or<std::string>("tab", ""));
        tab_ = tabs_.contains(stored) ? stored : QString();
        emit tabChanged();
      });
  try {
    remembered_->init(container.read(dashListMemoryProvider));
  } catch (const std::exception&) {
    remembered_.reset();  // no memory in this container: the first tab
  }
}

void TabState::scope_changed(bool organisation) {
  // Another organisation starts on the first tab; another branch keeps it.
  if (remembered_ && organisation) remembered_->organisation_changed();
}

}  // namespace palvo::app
