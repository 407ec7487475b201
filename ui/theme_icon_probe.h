#pragma once

#include <QString>

namespace quorvia {

// Whether QIcon::fromTheme(name) could find an icon, answered from the icon themes' caches
// (icon-theme.cache) instead of Qt's reading of every theme's index at each start, the larger share of the
// tray icon's start-up (figures in bench/README.md). False only when the lookup is
// sure to find nothing: every folder of the current theme and the themes it inherits from, hicolor
// included, is missing or has an up-to-date cache that lists neither the name nor the shorter names Qt
// falls back on ("applications" for "applications-office"), and no fallback folder holds a file of that
// name. Anything less certain (a folder without a cache, an older cache, an index it cannot read) says
// true, and the caller asks Qt.
bool theme_may_have_icon(const QString& name);

} // namespace quorvia
