// What the viewer's two models share: flat lists of rows that are shown and chosen, never
// edited, and that may run to millions, so that rows are stored at once and announced to the
// views later, in one notification (a view's handling of a single inserted row costs far more
// than storing it).
#pragma once

#include <cstddef>
#include <limits>

#include <QAbstractItemModel>

namespace quorvel {

// A model row number is an int; rows beyond it cannot be shown by a Qt view.
inline constexpr std::size_t kMaxModelRows = std::numeric_limits<int>::max();

// The model's own item at a position it has: what data() and flags() answer for.
inline bool isOwnItem(const QAbstractItemModel& model, const QModelIndex& index) {
    return index.isValid() &&
           model.checkIndex(index, QAbstractItemModel::CheckIndexOption::ParentIsInvalid);
}

// Such an item can be chosen, never edited.
inline Qt::ItemFlags readOnlyItemFlags(const QAbstractItemModel& model, const QModelIndex& index) {
    return isOwnItem(model, index)
               ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
               : Qt::NoItemFlags;
}

class DeferredRows {
public:
    // While one is alive, appended rows are stored but the views are told of them only when it
    // ends. Nothing may paint or ask for rows in between (the commands that fill a model process
    // no events while they do).
    class AppendSession {
    public:
        explicit AppendSession(DeferredRows& model) : model_(model) { model_.beginAppending(); }
        ~AppendSession() { model_.endAppending(); }
        AppendSession(const AppendSession&) = delete;
        AppendSession& operator=(const AppendSession&) = delete;

    private:
        DeferredRows& model_;
    };

    // The same, for a caller that keeps the session's two ends apart: each begin has one end.
    void beginAppending() noexcept { ++sessions_; }
    void endAppending() noexcept {
        if (--sessions_ == 0) {
            announceStoredRows();
        }
    }

protected:
    DeferredRows() = default;
    ~DeferredRows() = default;

    // After a row was stored: the views are told at once unless a session is open.
    void rowStored() {
        if (sessions_ == 0) {
            announceStoredRows();
        }
    }
    // Tells the views of the rows stored since they were last told.
    virtual void announceStoredRows() = 0;

private:
    int sessions_ = 0;
};

}  // namespace quorvel
