#pragma once

#include <QAbstractItemDelegate>
#include <QPointer>

class QComboBox;

namespace at89::gui {

// Draws the items of a list as the list's own delegate does, each of a fixed height.
class FixedItemHeight : public QAbstractItemDelegate {
public:
    FixedItemHeight(QAbstractItemDelegate* drawer, int height, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPointer<QAbstractItemDelegate> m_drawer;
    int m_height;
};

// The chip and port lists show items 13 pixels high.
void setItemHeight(QComboBox* list);

} // namespace at89::gui
