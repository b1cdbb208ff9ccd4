#pragma once
// The command palette's state for QML (`PaletteModel` of Palvo.Shell): the
// typed query and the ranked pages, flattened with their group titles.

#include "shell_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariantList>

namespace palvo::app::shell {

class PaletteModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::shell::ShellModel* shell READ shell WRITE setShell NOTIFY shellChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(QVariantList results READ results NOTIFY resultsChanged)

 public:
  explicit PaletteModel(QObject* parent = nullptr);
  ShellModel* shell() const { return shell_; }
  void setShell(ShellModel* shell);
  QString query() const { return query_; }
  void setQuery(const QString& q);
  QVariantList results() const { return results_; }
  // What a screen reader is told as the query or the selection changes: the
  // selected page and how many pages were found ("No results found" when none).
  Q_INVOKABLE QString spoken(int selected) const;

 signals:
  void shellChanged();
  void queryChanged();
  void resultsChanged();

 private:
  void rebuild();
  QPointer<ShellModel> shell_;
  QString query_;
  QVariantList results_;
};

}  // namespace palvo::app::shell
