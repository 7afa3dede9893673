// A label of one line made of three parts, whose middle part (a file's name, say) is cut in its
// own middle with an ellipsis when the label is too narrow for the whole, so that its start and
// its end still show. It asks its layout for the room of the whole text, and can make do with
// the room of the other two parts and the ellipsis. Screen readers read the whole text.
#pragma once

#include <QLabel>
#include <QString>

namespace quorvel {

class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setParts(const QString& before, const QString& middle, const QString& after);
    QString wholeText() const { return before_ + middle_ + after_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Shows as much of the middle part as the label's width takes.
    void fit();

    QString before_;
    QString middle_;
    QString after_;
};

}  // namespace quorvel
