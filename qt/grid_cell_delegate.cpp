/*
 * Paints a cell in layers: the style's background and selection, then one clipped line of text,
 * then the focus frame on top. The text comes from the model under its paint role, so a long value
 * is already cut when it arrives. The painter's state is saved and restored around the text, so
 * the clip, font and pen do not leak into the focus frame or the next cell.
 */
#include "grid_cell_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include "grid_model.h"

namespace quorvel {

namespace {

// Space between a cell's left border and its text.
constexpr int kTextMargin = 2;

}  // namespace

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();

    // The cell's background and selection, without the text: the style would otherwise lay out
    // the whole text, however long.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);

    const QString text = index.data(GridModel::kPaintTextRole).toString();
    const bool enabled = (option.state & QStyle::State_Enabled) != 0;
    const bool active = (option.state & QStyle::State_Active) != 0;
    // Disabled wins over active, so a disabled grid looks the same whether or not its window is
    // active.
    const QPalette::ColorGroup group =
        !enabled ? QPalette::Disabled : (active ? QPalette::Active : QPalette::Inactive);
    const bool selected = (option.state & QStyle::State_Selected) != 0;

    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    painter->setPen(
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    // A cell 73 pixels wide starting at x 0 gets its text between x 2 and x 71.
    const QRect textRect = option.rect.adjusted(kTextMargin, 0, -1, 0);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();

    if ((option.state & QStyle::State_HasFocus) != 0) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = option.rect;
        // Some styles draw the frame only when the focus was moved with the keyboard; this flag
        // asks for it after a click too.
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.backgroundColor =
            option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

QWidget* GridCellDelegate::createEditor(QWidget*, const QStyleOptionViewItem&,
                                        const QModelIndex&) const {
    return nullptr;
}

}  // namespace quorvel
