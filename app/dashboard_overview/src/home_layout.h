#pragma once
// The home page's equal-height row (`HomeEqualRow` of Palvo.Overview): it
// shares its width among its children by fixed factors, `gap` apart, from the
// start edge of the reading direction, and gives every child the height of
// the tallest one, so that cards standing side by side end level.

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>
#include <QVariantList>

#include <vector>

namespace palvo::app::overview {

struct EqualSlot {
  double x = 0;
  double width = 0;
  friend bool operator==(const EqualSlot&, const EqualSlot&) = default;
};

// The slots of `count` children in a row `width` wide: child i gets
// flex[i] × (width − (count − 1) × gap) ÷ (sum of the first count factors),
// placed from the left, or from the right in right-to-left text. Children
// beyond the factors given get no width.
std::vector<EqualSlot> equal_row_slots(const std::vector<int>& flex, double gap, double width, size_t count,
                                       bool right_to_left);

class HomeEqualRow : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList flex READ flex WRITE setFlex NOTIFY flexChanged)
  Q_PROPERTY(qreal gap READ gap WRITE setGap NOTIFY gapChanged)
  Q_PROPERTY(bool rightToLeft READ rightToLeft WRITE setRightToLeft NOTIFY rightToLeftChanged)

 public:
  explicit HomeEqualRow(QQuickItem* parent = nullptr);
  QVariantList flex() const;
  void setFlex(const QVariantList& flex);
  qreal gap() const { return gap_; }
  void setGap(qreal gap);
  bool rightToLeft() const { return rtl_; }
  void setRightToLeft(bool rtl);

 signals:
  void flexChanged();
  void gapChanged();
  void rightToLeftChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& next, const QRectF& previous) override;
  void updatePolish() override;

 private:
  std::vector<QQuickItem*> shown_children() const;
  std::vector<int> flex_;
  qreal gap_ = 0;
  bool rtl_ = false;
  bool laying_out_ = false;
};

}  // namespace palvo::app::overview
