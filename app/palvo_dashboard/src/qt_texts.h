#pragma once
// Qt's own words (the save and open panels, their buttons, columns and
// messages) in the language the person chose: Qt's translations of that
// language (qtbase_ar and those it loads with it, from the system's Qt
// translations folder) stay installed while it is shown, and go when another
// is chosen. English needs none. The program's own layout keeps its
// direction: the pages mirror themselves, and a panel of Qt's takes the
// direction its words give it (see the host's file panels).

#include <QObject>
#include <QString>

#include <memory>

class QTranslator;

namespace palvo::app {

class AppServices;

class QtTexts final : public QObject {
  Q_OBJECT

 public:
  // Follows the language of `services` (and goes with them); `folder` is
  // where Qt's translations are looked for (empty: Qt's own folder).
  explicit QtTexts(AppServices* services, QString folder = {});
  ~QtTexts() override;

  // The language whose Qt words are installed ("" when none are).
  QString installed() const { return installed_; }

 private:
  void follow();
  AppServices* services_;
  QString folder_;
  QString installed_;
  std::unique_ptr<QTranslator> translator_;
};

}  // namespace palvo::app
