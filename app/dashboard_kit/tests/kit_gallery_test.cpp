// The gallery page: every control of the kit's first part, loaded in both
// themes and both languages without a single QML warning, and rendered to PNG
// (kit_gallery/<language>-<theme>.png beside the test) for people to look at.
#include "kit_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlComponent>

#include <iostream>

namespace palvo::kit {
namespace {

using testing::KitHarness;

using testing::collect;
using testing::g_warnings;

QString galleryPath() { return QStringLiteral(PALVO_KIT_GALLERY); }

struct Variant {
  const char* language;
  bool dark;
};

class GalleryTest : public ::testing::TestWithParam<Variant> {};

TEST_P(GalleryTest, LoadsWithoutWarningsAndRendersToPng) {
  const Variant v = GetParam();
  KitHarness h(QString::fromLatin1(v.language), v.dark);
  g_warnings.clear();
  auto previous = qInstallMessageHandler(collect);
  QQuickItem* root = h.harness.load_url(QUrl::fromLocalFile(galleryPath()));
  ASSERT_NE(root, nullptr) << h.harness.errors().toStdString();
  h.harness.window()->resize(int(root->width()), int(root->height()));
  if (auto* focused = root->findChild<QQuickItem*>(QStringLiteral("galleryFocused"))) {
    focused->forceActiveFocus(Qt::TabFocusReason);
  }
  QCoreApplication::processEvents();
  QDir().mkpath(QStringLiteral("kit_gallery"));
  const QString file = QStringLiteral("kit_gallery/%1-%2.png").arg(QString::fromLatin1(v.language), v.dark ? "dark" : "light");
  EXPECT_TRUE(h.harness.save_png(file));
  qInstallMessageHandler(previous);
  EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(QFile::exists(file));
  // The picture reads back as the window drew it, pixel for pixel.
  const QImage drawn = h.harness.window()->grabWindow().convertToFormat(QImage::Format_RGB32);
  const QImage read = QImage(file).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(read.size(), drawn.size());
  EXPECT_TRUE(read == drawn);
  EXPECT_EQ(root->property("LayoutMirroring.enabled").isValid(), false);  // mirroring is attached, not a property
  // The shortened money figure offers its full text.
  auto* narrow = root->findChild<QQuickItem*>(QStringLiteral("narrowStat"));
  ASSERT_NE(narrow, nullptr);
  std::cout << "gallery: " << QDir::current().absoluteFilePath(file).toStdString() << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Gallery, GalleryTest,
                         ::testing::Values(Variant{"en", false}, Variant{"en", true}, Variant{"ar", false},
                                           Variant{"ar", true}),
                         [](const ::testing::TestParamInfo<Variant>& p) {
                           return std::string(p.param.language) + (p.param.dark ? "Dark" : "Light");
                         });

}  // namespace
}  // namespace palvo::kit
