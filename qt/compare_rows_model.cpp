/*
 * Turns Compare's rows into cell texts on demand, holding only a pointer to the list. setRows()
 * swaps that pointer through the base class, which then reaches the rows through listSize() and
 * cell(). Each side's text is read with its own characters and width, so the same bytes may look
 * different in the two text columns.
 */
#include "compare_rows_model.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

namespace {

QString fromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

CompareRowsModel::CompareRowsModel(QObject* parent)
    : ListedRowsModel({QStringLiteral("Kind"), QStringLiteral("Table"), QStringLiteral("Key"),
                       QStringLiteral("Text"), QStringLiteral("Other text")},
                      parent) {}

void CompareRowsModel::setRows(const CompareRowList& rows) {
    // The swap is passed as a callback, leaving it to replaceList() to choose the moment the list
    // changes.
    replaceList(rows.rows.size(), [this, &rows] { list_ = &rows; });
}

std::size_t CompareRowsModel::listSize() const noexcept {
    // Before the first setRows() there is no list, which counts as empty.
    return list_ == nullptr ? 0 : list_->rows.size();
}

// Needs a list and r below listSize(); neither is checked here.
QVariant CompareRowsModel::cell(std::size_t r, int column, bool painted) const {
    const CompareRowList::Row& row = list_->rows[r];
    // A text cell: the reader's problem for a side that cannot be read, else the text as the
    // grid shows it through that side's characters and width, else nothing (the side holds no
    // such entry).
    const auto textCell = [painted](const std::optional<std::string>& problem,
                                    const std::optional<std::string_view>& text, TextWidth width,
                                    const Characters& characters) -> QVariant {
        // A problem wins over a text, and each side is judged alone: one column can show a problem
        // beside the other's text.
        if (problem) {
            return fromUtf8(*problem);
        }
        return text ? valueText(*text, width, painted, characters) : QString();
    };
    switch (column) {
        case kKindColumn:
            return fromUtf8(compareKindCaption(row.kind));
        case kTableColumn:
            return fromUtf8(list_->tableOf(row));
        case kKeyColumn:
            return row.key ? keyText(*row.key, row.name, list_->nameSide(row, characters()))
                           : QString();
        case kTextColumn:
            return textCell(row.problem, row.text, row.width, characters());
        default:
            return textCell(row.otherProblem, row.otherText, row.otherWidth,
                            list_->otherSide(characters()));
    }
}

}  // namespace quorvel
