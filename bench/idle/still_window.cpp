// The idle benchmark's anchor: a plain Qt Quick window of the program's size
// and background, started as palvo_dashboard starts its window, standing still.
#include <QApplication>
#include <QColor>
#include <QQuickView>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QQuickView view;
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.resize(1440, 900);
  view.setColor(QColor::fromRgb(0xFF0D6273));
  view.show();
  return QApplication::exec();
}
