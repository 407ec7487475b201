#pragma once

#include "ui/app_icon.h"

#include <QByteArray>

#include <vector>

namespace quorvia {

// The layers as a scalable picture of app_icon_units units, each one path filled with its colour.
QByteArray svg_file(const std::vector<AppIconLayer>& layers);

} // namespace quorvia
