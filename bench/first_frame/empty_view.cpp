// The yardstick of the first-frame benchmark: an empty Qt Quick window,
// started as palvo_dashboard starts its main window (same application class,
// same size and background), and nothing in it.
#include <QApplication>
#include <QColor>
#include <QQuickView>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QQuickView view;
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.setMinimumSize(QSize(1024, 680));
  view.resize(1440, 900);
  view.setColor(QColor::fromRgb(0xFF0D6273));
  view.show();
  return QApplication::exec();
}
