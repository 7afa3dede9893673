// The rows of a comparison, in the order found: their kind, table, key, this file's text and the
// other file's, as the grid would show them. The rows are Compare's (CompareRowList, which keeps
// the bytes their texts view); the model makes cell texts only when asked for.
#pragma once

#include <quorvel/compare_commands.h>
#include "listed_rows.h"

namespace quorvel {

class CompareRowsModel : public ListedRowsModel {
    Q_OBJECT

public:
    static constexpr int kKindColumn = 0;
    static constexpr int kTableColumn = 1;
    static constexpr int kKeyColumn = 2;
    static constexpr int kTextColumn = 3;
    static constexpr int kOtherTextColumn = 4;

    explicit CompareRowsModel(QObject* parent = nullptr);

    // Shows these rows from now on; they stay alive and unchanged until the next call.
    void setRows(const CompareRowList& rows);

private:
    std::size_t listSize() const noexcept override;
    QVariant cell(std::size_t row, int column, bool painted) const override;

    const CompareRowList* list_ = nullptr;
};

}  // namespace quorvel
