#include "ui/shortcut_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

namespace quorvia {

QLabel* make_category_title(const QString& category, QWidget* parent) {
    auto* title = new QLabel(category, parent);
    title->setObjectName("CategoryTitle");
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return title;
}

QWidget* make_shortcut_row(const QString& keys, const QString& description, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* badge = new QLabel(keys, row);
    badge->setObjectName("KeyBadge");
    badge->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* text = new QLabel(description, row);
    text->setObjectName("Description");
    text->setWordWrap(true);
    auto* layout = new QHBoxLayout(row);
    layout->setSpacing(8);
    layout->addWidget(badge, 0, Qt::AlignTop);
    layout->addWidget(text, 1);
    return row;
}

QLabel* make_waiting_message(QWidget* parent) {
    auto* message =
        new QLabel(QString::fromUtf8("Ouvre un logiciel supporté\npour voir ses raccourcis."), parent);
    message->setObjectName("Description");
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setContentsMargins(0, 40, 0, 0);
    return message;
}

} // namespace quorvia
