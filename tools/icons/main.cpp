// quorvia-icons: writes the pictures of the program's icon that the packages carry, all drawn from
// ui/app_icon.cpp, at build time.
//   quorvia-icons png SIZE FILE   the icon SIZE pixels square
//   quorvia-icons svg FILE        the icon as a scalable picture
//   quorvia-icons ico FILE        the Windows icon, 16 to 256 pixels
//   quorvia-icons wizard FILE     the installer's welcome and finish picture (BMP, 164 x 314)
//   quorvia-icons header FILE     the installer's and uninstaller's page header picture (BMP, 150 x 57)

#include "tools/icons/ico_file.h"
#include "tools/icons/installer_pictures.h"
#include "tools/icons/svg_file.h"
#include "ui/app_icon.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

bool write(const char* path, const QByteArray& bytes) {
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
           file.flush();
}

bool save(const char* path, const QImage& image, const char* format) {
    return image.save(QString::fromLocal8Bit(path), format);
}

int usage() {
    std::fputs("usage: quorvia-icons png SIZE FILE | svg FILE | ico FILE | wizard FILE | header FILE\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    using namespace quorvia;
    if (argc < 3) {
        return usage();
    }
    const std::string_view command = argv[1];
    bool written = false;
    if (command == "png" && argc == 4) {
        const int size = std::atoi(argv[2]);
        if (size < 1 || size > 1024) {
            return usage();
        }
        written = save(argv[3], app_icon_image(size), "PNG");
    } else if (command == "svg" && argc == 3) {
        written = write(argv[2], svg_file(app_icon_layers()));
    } else if (command == "ico" && argc == 3) {
        std::vector<QImage> images;
        for (const int size : windows_icon_sizes) {
            images.push_back(app_icon_image(size));
        }
        written = write(argv[2], ico_file(images));
    } else if (command == "wizard" && argc == 3) {
        written = save(argv[2], installer_wizard_picture(), "BMP");
    } else if (command == "header" && argc == 3) {
        written = save(argv[2], installer_header_picture(), "BMP");
    } else {
        return usage();
    }
    if (!written) {
        std::fprintf(stderr, "quorvia-icons : impossible d'écrire %s\n", argv[argc - 1]);
        return 1;
    }
    return 0;
}
