#include "ui/widget_painting.h"

#include "core/environment.h"

#include <QByteArray>
#include <QtGlobal>

namespace quorvia {

void prepare_widget_painting() {
    // For every widget it repaints, Qt's repaint manager walks the widget's later siblings for opaque ones
    // that would hide part of it. A list of the overlay holds all its headings and rows side by side in one
    // column and repaints them all when it is shown, so that walk grows with the square of the rows (at
    // 3,000 rows it was a third of a rendering). Every widget of the program is placed by a layout, none
    // overlaps a sibling, so the walk never finds anything to spare. Qt reads this once, at its first paint.
    if (environment_text("QT_NO_SUBTRACTOPAQUESIBLINGS").empty()) {
        qputenv("QT_NO_SUBTRACTOPAQUESIBLINGS", QByteArrayLiteral("1"));
    }
}

} // namespace quorvia
