#pragma once

#include <QByteArray>
#include <QImage>

#include <vector>

namespace quorvia {

// A Windows icon file holding each image as one entry: the 256-pixel one as PNG, as Windows stores it, the
// smaller ones as 32-bit bitmaps with their transparency mask, which every reader of icons understands.
QByteArray ico_file(const std::vector<QImage>& images);

} // namespace quorvia
