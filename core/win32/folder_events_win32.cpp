#include "core/folder_events.h"

#include "core/sheet_limits.h"
#include "core/text.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStringList>

#include <optional>
#include <system_error>

namespace quorvia {
namespace {

namespace fs = std::filesystem;

QString watched_path(const fs::path& path) {
    return QFileInfo(path).filePath();
}

bool is_folder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

std::optional<fs::path> nearest_existing_above(const fs::path& folder) {
    for (fs::path above = folder.parent_path(); !above.empty(); above = above.parent_path()) {
        if (is_folder(above)) {
            return above;
        }
        if (!above.has_relative_path()) {
            break;
        }
    }
    return std::nullopt;
}

} // namespace

struct FolderEvents::Watches {
    QFileSystemWatcher watcher;
};

FolderEvents::FolderEvents(QObject* parent) : QObject(parent), _watches(std::make_unique<Watches>()) {
    connect(&_watches->watcher, &QFileSystemWatcher::directoryChanged, this, &FolderEvents::changed);
    connect(&_watches->watcher, &QFileSystemWatcher::fileChanged, this, &FolderEvents::changed);
}

FolderEvents::~FolderEvents() = default;

Status FolderEvents::follow(const std::vector<std::filesystem::path>& folders) {
    QFileSystemWatcher& watcher = _watches->watcher;
    // Watched again from their paths: a folder put in the place of another is the one watched now. Each
    // folder, each of the shortcut files that are read from it (a change in place shows only on the file),
    // and the nearest folder above that exists, which sees it made, removed or renamed.
    const QStringList before = watcher.files() + watcher.directories();
    if (!before.isEmpty()) {
        watcher.removePaths(before);
    }
    QStringList wanted;
    for (const auto& folder : folders) {
        if (is_folder(folder)) {
            wanted << watched_path(folder);
            std::error_code error;
            fs::directory_iterator it(folder, error);
            std::size_t files = 0;
            for (; !error && it != fs::directory_iterator() && files < kMaxShortcutFilesPerFolder;
                 it.increment(error)) {
                std::error_code missing;
                if (has_json_suffix(it->path()) && it->exists(missing)) {
                    wanted << watched_path(it->path());
                    ++files;
                }
            }
        }
        if (const auto above = nearest_existing_above(folder)) {
            wanted << watched_path(*above);
        }
    }
    wanted.removeDuplicates();
    if (wanted.isEmpty()) {
        return Status::success();
    }
    for (const QString& refused : watcher.addPaths(wanted)) {
        // Gone meanwhile is no refusal: its folder sees it go.
        if (QFileInfo::exists(refused)) {
            if (const QStringList watched = watcher.files() + watcher.directories(); !watched.isEmpty()) {
                watcher.removePaths(watched);
            }
            return Status::failure("le système refuse de surveiller « " + refused.toStdString() + " »");
        }
    }
    return Status::success();
}

} // namespace quorvia
