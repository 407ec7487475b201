#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainterPath>

#include <vector>

namespace quorvia {

// One flat-coloured shape of the program's icon, in a square of app_icon_units units.
struct AppIconLayer {
    QPainterPath path;
    QColor colour;
};

inline constexpr int app_icon_units = 256;
// The violet of the key's face, which also fills the ring of its Q, around app_icon_ring_centre.
inline const QColor app_icon_face_colour{0x7C, 0x3A, 0xED};
inline constexpr int app_icon_ring_centre_x = 128;
inline constexpr int app_icon_ring_centre_y = 110;

// The program's icon, a key cap bearing a Q seen from a little above: its shapes from back to front. Every
// picture of it (the tray's, the windows', the packages' files) is drawn from these.
std::vector<AppIconLayer> app_icon_layers();

// The icon drawn `size` pixels square on a transparent background.
QImage app_icon_image(int size);

// The icon at the sizes title bars, task bars and notification areas ask for.
QIcon app_icon();

} // namespace quorvia
