#pragma once
// The open tab of a page with tabs, remembered for the session per
// organisation like a list's state. The page names its memory key and its
// tabs once; the first tab is the default.

#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QStringList>

#include <memory>

namespace palvo::app {

class TabState : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString memoryKey READ memoryKey WRITE setMemoryKey NOTIFY tabsChanged)
  Q_PROPERTY(QStringList tabs READ tabs WRITE setTabs NOTIFY tabsChanged)
  Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)

 public:
  explicit TabState(QObject* parent = nullptr);
  ~TabState() override;

  QString memoryKey() const { return QString::fromStdString(key_); }
  void setMemoryKey(const QString& key);
  QStringList tabs() const { return tabs_; }
  void setTabs(const QStringList& tabs);
  QString tab() const { return tab_.isEmpty() && !tabs_.isEmpty() ? tabs_.front() : tab_; }
  // A name that is not one of the tabs is ignored.
  void setTab(const QString& tab);

 signals:
  void tabsChanged();
  void tabChanged();

 protected:
  void attached_once(Container& container) override;
  void scope_changed(bool organisation) override;

 private:
  std::string key_;
  QStringList tabs_;
  QString tab_;
  std::unique_ptr<RememberedState> remembered_;
};

}  // namespace palvo::app
