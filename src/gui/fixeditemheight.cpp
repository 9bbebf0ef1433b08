/*
 * Wraps a list's existing delegate, so items are drawn as before but every item reports one fixed
 * height.
 */
#include "fixeditemheight.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace at89::gui {

FixedItemHeight::FixedItemHeight(QAbstractItemDelegate* drawer, int height, QObject* parent)
    : QAbstractItemDelegate(parent)
    , m_drawer(drawer)
    , m_height(height)
{
}

void FixedItemHeight::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (m_drawer)
        m_drawer->paint(painter, option, index);
}

QSize FixedItemHeight::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Only the width comes from the wrapped delegate. Once that delegate is gone and the QPointer
    // is null, the width is 0 and paint draws nothing.
    const int width = m_drawer ? m_drawer->sizeHint(option, index).width() : 0;
    return QSize(width, m_height);
}

void setItemHeight(QComboBox* list)
{
    QAbstractItemView* view = list->view();
    view->setItemDelegate(new FixedItemHeight(view->itemDelegate(), 13, list));
}

} // namespace at89::gui
