#pragma once

#include <QImage>

#include <array>

namespace quorvia {

// The sizes Windows asks an icon file for: the small icon at 100 to 250 % and the large ones.
inline constexpr std::array<int, 8> windows_icon_sizes{16, 20, 24, 32, 40, 48, 64, 256};

// The installer's welcome and finish pages show this on their left: the icon on the program's violet.
QImage installer_wizard_picture();

// The other pages of the installer and the uninstaller show this at the right of their header.
QImage installer_header_picture();

} // namespace quorvia
