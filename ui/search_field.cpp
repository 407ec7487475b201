#include "ui/search_field.h"

#include <QKeyEvent>

namespace quorvia {

SearchField::SearchField(QWidget* parent) : QLineEdit(parent) {
    setObjectName("SearchField");
    setPlaceholderText(QString::fromUtf8("Rechercher un raccourci…"));
    setAccessibleName(QString::fromUtf8("Rechercher un raccourci"));
    setClearButtonEnabled(false);
}

void SearchField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        Q_EMIT escape_pressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace quorvia
