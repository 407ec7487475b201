#include "ui/theme_icon_probe.h"

#include "core/file_system.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStringList>
#include <QtEndian>

#include <cstring>
#include <optional>

namespace quorvia {
namespace {

std::filesystem::path native_path(const QString& path) {
    // UTF-16 becomes the system's own form of names: UTF-8 on Linux, UTF-16 again on Windows.
    return std::filesystem::path(path.toStdU16String());
}

// A cache lists icon names and offsets: tens or hundreds of kilobytes. Some are built with the pictures
// inside and reach gigabytes; seen in place, only the few pages a look-up touches are read, and a cache
// beyond this is left to Qt.
constexpr std::size_t kMaxIconCacheBytes = 256 * 1024 * 1024;
// An index names the theme's folders; hicolor's, which every theme falls back on, is the longest there is.
constexpr std::size_t kMaxThemeIndexBytes = 1024 * 1024;

// The GTK icon cache of one theme folder: a hash table of icon names, big-endian, as gtk-update-icon-cache
// writes it and Qt's icon loader reads it.
class IconCache {
public:
    explicit IconCache(const QString& folder)
        : _folder(folder), _path(folder + "/icon-theme.cache"),
          _file(map_regular_file(native_path(_path), kMaxIconCacheBytes)),
          _data(reinterpret_cast<const uchar*>(_file.bytes().data())), _size(qint64(_file.bytes().size())) {}

    // Qt trusts a cache only when it is newer than its folder and every folder it lists.
    bool valid() const {
        const QFileInfo cache(_path);
        if (!_file.ok() || _u16(0) != 1 || cache.lastModified() < QFileInfo(_folder).lastModified()) {
            return false;
        }
        const auto list = _u32(8);
        const auto count = list ? _u32(*list) : std::nullopt;
        if (!count) {
            return false;
        }
        for (quint32 i = 0; i < *count; ++i) {
            const auto offset = _u32(*list + 4 + 4 * i);
            const auto name = offset ? _string(*offset) : std::nullopt;
            if (!name ||
                cache.lastModified() < QFileInfo(_folder + '/' + QString::fromUtf8(*name)).lastModified()) {
                return false;
            }
        }
        return true;
    }

    // Whether the table lists the name; nothing when the table cannot be read.
    std::optional<bool> lists(const QByteArray& name) const {
        const auto table = _u32(4);
        const auto buckets = table ? _u32(*table) : std::nullopt;
        if (!buckets || *buckets == 0) {
            return std::nullopt;
        }
        auto icon = _u32(*table + 4 + 4 * (hash(name) % *buckets));
        // A chain longer than the file is no chain.
        for (int steps = 0; icon && *icon != 0xFFFFFFFF; ++steps) {
            const auto name_offset = _u32(*icon + 4);
            const auto listed = name_offset ? _string(*name_offset) : std::nullopt;
            if (!listed || steps > _size) {
                return std::nullopt;
            }
            if (*listed == name) {
                return true;
            }
            icon = _u32(*icon);
        }
        return icon ? std::optional<bool>(false) : std::nullopt;
    }

private:
    static quint32 hash(const QByteArray& name) {
        if (name.isEmpty()) {
            return 0;
        }
        quint32 h = quint32(static_cast<signed char>(name.at(0)));
        for (qsizetype i = 1; i < name.size(); ++i) {
            h = (h << 5) - h + quint32(static_cast<signed char>(name.at(i)));
        }
        return h;
    }
    std::optional<quint32> _u32(quint32 offset) const {
        if (qint64(offset) + 4 > _size) {
            return std::nullopt;
        }
        return qFromBigEndian<quint32>(_data + offset);
    }
    std::optional<quint16> _u16(quint32 offset) const {
        if (qint64(offset) + 2 > _size) {
            return std::nullopt;
        }
        return qFromBigEndian<quint16>(_data + offset);
    }
    std::optional<QByteArray> _string(quint32 offset) const {
        if (qint64(offset) >= _size) {
            return std::nullopt;
        }
        const auto* start = reinterpret_cast<const char*>(_data + offset);
        const auto* end = static_cast<const char*>(std::memchr(start, '\0', std::size_t(_size - offset)));
        if (!end) {
            return std::nullopt;
        }
        return QByteArray(start, end - start);
    }

    QString _folder;
    QString _path;
    MappedFile _file;
    const uchar* _data = nullptr;
    qint64 _size = 0;
};

// The themes a theme inherits from, as its index names them; nothing when the index holds what this
// reading is not sure to read as Qt does (quotes, escapes, a line continued).
std::optional<QStringList> inherited_themes(const QString& index) {
    const FileContent content = read_regular_file(native_path(index), kMaxThemeIndexBytes);
    if (!content.bytes) {
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(content.bytes->data(), qsizetype(content.bytes->size()));
    bool in_section = false;
    for (const QStringView raw : QStringView(text).split('\n')) {
        const QString line = raw.trimmed().toString();
        if (line.startsWith('[')) {
            if (in_section) {
                break;
            }
            in_section = line == "[Icon Theme]";
            continue;
        }
        if (!in_section || !line.startsWith("Inherits")) {
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals < 0 || line.left(equals).trimmed() != "Inherits") {
            continue;
        }
        const QString value = line.mid(equals + 1).trimmed();
        if (value.contains('"') || value.contains('\\')) {
            return std::nullopt;
        }
        QStringList themes;
        for (const QString& theme : value.split(',')) {
            if (!theme.trimmed().isEmpty()) {
                themes << theme.trimmed();
            }
        }
        return themes;
    }
    return QStringList();
}

class ThemeSearch {
public:
    explicit ThemeSearch(const QString& name) {
        // The name, then the shorter names Qt tries in each theme before the next one.
        for (QString part = name; !part.isEmpty();) {
            _names << part.toUtf8();
            const qsizetype dash = part.lastIndexOf('-');
            part = dash < 0 ? QString() : part.left(dash);
        }
    }

    // False only when the theme and the themes it inherits from are sure to hold none of the names.
    bool may_have(QString theme) {
        if (_visited.contains(theme)) {
            return false;
        }
        _visited << theme;
        QStringList folders;
        QString index;
        for (const QString& path : QIcon::themeSearchPaths()) {
            const QString folder = QDir(path).path() + '/' + theme;
            if (QFileInfo(folder).isDir()) {
                folders << folder;
            }
            if (index.isEmpty() && QFileInfo::exists(folder + "/index.theme")) {
                index = folder + "/index.theme";
            }
        }
        if (index.isEmpty()) {
            // Qt looks in the fallback theme instead of one without an index.
            const QString fallback = QIcon::fallbackThemeName();
            return !folders.isEmpty() || (!fallback.isEmpty() && fallback != theme && may_have(fallback));
        }
        for (const QString& folder : folders) {
            // Listed: Qt may find it (and a stale cache is no answer either way). Not listed: sure only
            // when the cache is up to date.
            const IconCache cache(folder);
            for (const QByteArray& name : _names) {
                if (cache.lists(name).value_or(true)) {
                    return true;
                }
            }
            if (!cache.valid()) {
                return true;
            }
        }
        auto parents = inherited_themes(index);
        if (!parents) {
            return true;
        }
        if (parents->isEmpty() && !QIcon::fallbackThemeName().isEmpty()) {
            *parents << QIcon::fallbackThemeName();
        }
        if (!parents->contains("hicolor")) {
            *parents << "hicolor";
        }
        for (const QString& parent : *parents) {
            if (may_have(parent)) {
                return true;
            }
        }
        return false;
    }

    bool in_fallback_folders() const {
        QStringList folders = QIcon::fallbackSearchPaths();
        folders << "/usr/share/pixmaps";
        for (const QString& folder : folders) {
            for (const QByteArray& name : _names) {
                for (const char* suffix : {".png", ".svg", ".xpm"}) {
                    if (QFileInfo::exists(folder + '/' + QString::fromUtf8(name) + suffix)) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

private:
    QList<QByteArray> _names;
    QStringList _visited;
};

} // namespace

bool theme_may_have_icon(const QString& name) {
    ThemeSearch search(name);
    const QString theme = QIcon::themeName().isEmpty() ? QIcon::fallbackThemeName() : QIcon::themeName();
    if (!theme.isEmpty() && search.may_have(theme)) {
        return true;
    }
    return search.in_fallback_folders();
}

} // namespace quorvia
