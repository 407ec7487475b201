#include "ui/scroll_area_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollArea>

namespace quorvia {
namespace {

QAccessibleInterface* checked_scroll_area(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String("QScrollArea") && object && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Client);
    }
    return nullptr;
}

} // namespace

void guard_scroll_area_accessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(checked_scroll_area);
        return true;
    }();
    (void)installed;
}

} // namespace quorvia
