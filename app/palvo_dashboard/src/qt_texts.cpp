#include "qt_texts.h"

#include "palvo/app/scaffold/app_services.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <utility>

namespace palvo::app {

QtTexts::QtTexts(AppServices* services, QString folder)
    : QObject(services), services_(services), folder_(std::move(folder)) {
  if (folder_.isEmpty()) folder_ = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // Qt would turn the whole program right to left with its Arabic words
  // (what painters and widgets start from); the pages mirror themselves
  // as they always have.
  if (QGuiApplication::layoutDirection() != Qt::RightToLeft) QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  connect(services_, &AppServices::languageChanged, this, &QtTexts::follow);
  follow();
}

QtTexts::~QtTexts() {
  if (translator_ && QCoreApplication::instance() != nullptr) QCoreApplication::removeTranslator(translator_.get());
}

void QtTexts::follow() {
  const QString language = services_->language();
  const QString wanted = language == QLatin1String("en") ? QString() : language;
  if (wanted == installed_) return;
  if (translator_) {
    QCoreApplication::removeTranslator(translator_.get());
    translator_.reset();
  }
  installed_.clear();
  if (wanted.isEmpty()) return;
  auto translator = std::make_unique<QTranslator>();
  // "qt_ar" loads qtbase_ar and the other modules' words it names.
  if (!translator->load(QLocale(wanted), QStringLiteral("qt"), QStringLiteral("_"), folder_) &&
      !translator->load(QLocale(wanted), QStringLiteral("qtbase"), QStringLiteral("_"), folder_)) {
    qInfo("Qt's own words in %s are not installed in %s: its panels speak English", qPrintable(wanted),
          qPrintable(folder_));
    return;
  }
  QCoreApplication::installTranslator(translator.get());
  translator_ = std::move(translator);
  installed_ = wanted;
}

}  // namespace palvo::app
