/*
 * Feeds a list view with names decoded from the store on each request, so that the model itself
 * holds just the marks and a count of announced rows. The store may be ahead of that count. Views
 * see the announced rows, through index and rowCount, while name and findPrefix reach the stored
 * ones; announceStoredRows closes the gap.
 */
#include "table_list_model.h"

#include <algorithm>
#include <utility>

#include <QSize>
#include <QVarLengthArray>

namespace quorvel {

TableListModel::TableListModel(const ShownTable& shown, QObject* parent)
    : QAbstractListModel(parent), shown_(shown) {}

void TableListModel::clear() {
    beginResetModel();
    marks_.clear();
    announced_ = 0;
    endResetModel();
}

void TableListModel::nameAppended() {
    rowStored();
}

// Names past kMaxModelRows are neither announced, decoded nor searched, since each of those steps
// takes its limit from here.
std::size_t TableListModel::storedNames() const noexcept {
    return std::min(shown_.tableCount(), kMaxModelRows);
}

void TableListModel::announceStoredRows() {
    const std::size_t stored = storedNames();
    if (announced_ >= stored) {
        return;
    }
    // The last row is inclusive: with 3 names announced and 5 stored, rows 3 to 4 are inserted.
    // announced_ must change between the begin and end calls, because rowCount answers from it.
    beginInsertRows(QModelIndex(), static_cast<int>(announced_), static_cast<int>(stored - 1));
    announced_ = stored;
    endInsertRows();
}

QString TableListModel::name(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= storedNames()) {
        return {};
    }
    const std::string_view bytes = shown_.tableNameBytes(static_cast<std::size_t>(row));
    const Characters& characters = shown_.nameCharacters();
    // The string is given the full room first, filled in place and then cut to the units really
    // written.
    QString name(static_cast<qsizetype>(characters.utf16Room(bytes.size())), Qt::Uninitialized);
    auto* start = reinterpret_cast<char16_t*>(name.data());
    const char16_t* end = characters.writeUtf16(bytes.data(), bytes.size(), start);
    name.truncate(static_cast<qsizetype>(end - start));
    return name;
}

void TableListModel::setMarks(std::vector<std::size_t> counts) {
    if (counts.empty() && marks_.empty()) {
        return;
    }
    marks_ = std::move(counts);
    // With no row announced there is no last index to name, and views have nothing to repaint.
    if (announced_ > 0) {
        emit dataChanged(index(0), index(static_cast<int>(announced_ - 1)), {kMarkRole});
    }
}

// An empty prefix matches the first name. The search covers stored names, so the row found may not
// be announced yet, and index gives an invalid index for such a row.
int TableListModel::findPrefix(QStringView prefix) const {
    // Made into one reused buffer: a search over millions of names allocates nothing per name.
    const Characters& characters = shown_.nameCharacters();
    QVarLengthArray<char16_t, 64> buffer;
    const std::size_t names = storedNames();
    for (std::size_t row = 0; row < names; ++row) {
        const std::string_view name = shown_.tableNameBytes(row);
        buffer.resize(static_cast<qsizetype>(characters.utf16Room(name.size())));
        const char16_t* end = characters.writeUtf16(name.data(), name.size(), buffer.data());
        const QStringView shown(buffer.data(), end - buffer.data());
        if (shown.startsWith(prefix, Qt::CaseInsensitive)) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

QModelIndex TableListModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || static_cast<std::size_t>(row) >= announced_ || column != 0 || parent.isValid()) {
        return {};
    }
    return createIndex(row, column);
}

int TableListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(announced_);
}

QVariant TableListModel::data(const QModelIndex& index, int role) const {
    if (!isOwnItem(*this, index)) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            return name(index.row());
        case Qt::SizeHintRole:
            return QSize(0, kItemHeight);
        case kMarkRole: {
            const auto row = static_cast<std::size_t>(index.row());
            // marks_ may be shorter than the list: a row past its end has no mark, just like a row
            // with count 0.
            if (row < marks_.size() && marks_[row] > 0) {
                return QVariant::fromValue(static_cast<qulonglong>(marks_[row]));
            }
            return {};
        }
        default:
            return {};
    }
}

Qt::ItemFlags TableListModel::flags(const QModelIndex& index) const {
    return readOnlyItemFlags(*this, index);
}

}  // namespace quorvel
