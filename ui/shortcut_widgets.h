#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace quorvia {

// The widgets of the overlay's content, made with the object names the style sheets select.
QLabel* make_category_title(const QString& category, QWidget* parent);
QWidget* make_shortcut_row(const QString& keys, const QString& description, QWidget* parent);
QLabel* make_waiting_message(QWidget* parent);

} // namespace quorvia
