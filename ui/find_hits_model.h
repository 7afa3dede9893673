// Every hit of a Find all, in list order: its table, key and text, as the grid would show them.
// A search may hit millions of rows, so each hit is stored as positions, its key and a view of
// its text in the loaded bytes, which the model keeps alive; cell texts are made when asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>

#include <quorvel/gxt.h>

namespace quorvel {

class TableListModel;

class FindHitsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kTableColumn = 0;
    static constexpr int kKeyColumn = 1;
    static constexpr int kTextColumn = 2;

    struct Hit {
        std::size_t table;
        std::size_t row;
        std::uint32_t key;
        std::string_view text;
    };

    // The table names come from the list, which is the same file's while the hits are shown.
    explicit FindHitsModel(const TableListModel& tables, QObject* parent = nullptr);

    // Replaces the hits with those of one search over `bytes`.
    void setHits(std::vector<Hit> hits, SharedBytes bytes);
    void clear();

    std::size_t size() const noexcept { return hits_.size(); }
    const Hit& hit(std::size_t i) const { return hits_[i]; }
    // The bytes the hits were found in (null when there are none).
    const SharedBytes& bytes() const noexcept { return bytes_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const TableListModel& tables_;
    std::vector<Hit> hits_;
    SharedBytes bytes_;
};

}  // namespace quorvel
