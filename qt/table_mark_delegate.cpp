/*
 * Lets the style draw the whole item, then draws the model's count over its right end.
 */
#include "table_mark_delegate.h"

#include <QLocale>
#include <QPainter>

#include "table_list_model.h"

namespace quorvel {

namespace {

// Space between the count and the item's right border.
constexpr int kMarkMargin = 3;

}  // namespace

void TableMarkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // Goes first, since the background and highlight it fills would cover the count.
    QStyledItemDelegate::paint(painter, option, index);
    const QVariant mark = index.data(TableListModel::kMarkRole);
    // Only an invalid variant means no count; a zero is valid and gets painted.
    if (!mark.isValid()) {
        return;
    }
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const bool active = (option.state & QStyle::State_Active) != 0;
    const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;
    // The view's other items share this painter, so clip, font and pen must not leak.
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    painter->setPen(
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Link));
    // Digits are grouped by the default locale: 12345 reads "12,345" in US English.
    painter->drawText(option.rect.adjusted(0, 0, -kMarkMargin, 0),
                      Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                      QLocale().toString(mark.toULongLong()));
    painter->restore();
}

}  // namespace quorvel
