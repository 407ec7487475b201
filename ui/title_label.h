#pragma once

#include <QLabel>

namespace quorvia {

// The overlay's title ("AppTitle"): one line of plain text that keeps its end in view when it is too long
// for its width. A note after the name (the held keys: " · Ctrl+Maj") always shows whole, the name cut
// short before it with "…"; a screen reader still reads the whole text.
class TitleLabel final : public QLabel {
    Q_OBJECT

public:
    explicit TitleLabel(const QString& text, QWidget* parent = nullptr);

    // The name, and the note that follows it (none by default).
    void set_title(const QString& name, const QString& note = {});

    // What it paints at its width: the whole text when it fits.
    QString shown_text() const;

    // As narrow as the close button beside it leaves it: the text is cut, not the window widened.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect _text_room() const;

    QString _name;
    QString _note;
};

} // namespace quorvia
