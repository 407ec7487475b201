#pragma once

#include <QLineEdit>

namespace quorvia {

// The overlay's search field ("SearchField"): one line at the top of the list, shown only while the user
// searches. Escape does not edit it: it asks to end the search.
class SearchField final : public QLineEdit {
    Q_OBJECT

public:
    explicit SearchField(QWidget* parent = nullptr);

Q_SIGNALS:
    void escape_pressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace quorvia
