#include "main/theme_loader.h"

#include "platform/executable_path.h"

#include <QFile>
#include <QStringDecoder>

#include <cstdio>

namespace quorvia {

std::optional<QString> load_theme(const std::string& theme_name, const std::filesystem::path& root) {
    QFile file(QString::fromStdString(path_to_utf8(root / "ui" / "themes" / (theme_name + ".qss"))));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        return std::nullopt;
    }
    return text;
}

std::string startup_theme_name(const Json& stored_theme) {
    return stored_theme.is_string() && stored_theme.get_ref<const std::string&>() == "light" ? "light"
                                                                                             : "dark";
}

QString startup_style_sheet(const ConfigManager& config, const std::filesystem::path& root) {
    const std::string chosen = startup_theme_name(config.get("theme"));
    const std::string other = chosen == "dark" ? "light" : "dark";
    for (const auto& name : {chosen, other}) {
        if (auto sheet = load_theme(name, root)) {
            return *sheet;
        }
        const auto file = root / "ui" / "themes" / (name + ".qss");
        std::fprintf(stderr, "quorvia: cannot read the theme file %s\n", path_to_utf8(file).c_str());
    }
    return {};
}

} // namespace quorvia
