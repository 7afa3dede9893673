#include "table_list_model.h"

#include <utility>

#include <QSize>
#include <QStringDecoder>
#include <QVarLengthArray>

namespace quorvel {

TableListModel::TableListModel(QObject* parent) : QAbstractListModel(parent) {}

void TableListModel::clear() {
    beginResetModel();
    marks_.clear();
    text_.release();
    ends_.release();
    announced_ = 0;
    endResetModel();
}

void TableListModel::append(std::string_view name) {
    if (ends_.size() >= kMaxModelRows) {
        return;
    }
    text_.append(name.data(), name.size());
    ends_.push_back(text_.size());
    rowStored();
}

void TableListModel::announceStoredRows() {
    const std::size_t stored = ends_.size();
    if (announced_ == stored) {
        return;
    }
    beginInsertRows(QModelIndex(), static_cast<int>(announced_), static_cast<int>(stored - 1));
    announced_ = stored;
    endInsertRows();
}

std::string_view TableListModel::utf8Name(std::size_t row) const {
    const std::size_t begin = row == 0 ? 0 : ends_[row - 1];
    return std::string_view(text_.data() + begin, ends_[row] - begin);
}

QString TableListModel::name(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= ends_.size()) {
        return {};
    }
    const std::string_view name = utf8Name(static_cast<std::size_t>(row));
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

void TableListModel::setMarks(std::vector<std::size_t> counts) {
    if (counts.empty() && marks_.empty()) {
        return;
    }
    marks_ = std::move(counts);
    if (announced_ > 0) {
        emit dataChanged(index(0), index(static_cast<int>(announced_ - 1)), {kMarkRole});
    }
}

int TableListModel::findPrefix(QStringView prefix) const {
    // Decoded into one reused buffer: a search over millions of names allocates nothing per name.
    QVarLengthArray<QChar, 64> buffer;
    for (std::size_t row = 0; row < ends_.size(); ++row) {
        const std::string_view name = utf8Name(row);
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QByteArrayView bytes(name.data(), static_cast<qsizetype>(name.size()));
        buffer.resize(decoder.requiredSpace(bytes.size()));
        const QChar* end = decoder.appendToBuffer(buffer.data(), bytes);
        const QStringView decoded(buffer.data(), end - buffer.data());
        if (decoded.startsWith(prefix, Qt::CaseInsensitive)) {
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
