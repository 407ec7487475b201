#pragma once

#include <QApplication>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

namespace quorvia::fuzz {

// A broken property is a finding like a crash: say which one, then abort so libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "property broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__);           \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

// A private folder for the files a target writes; in shared memory where there is one, since the settings
// file is synced to disk at every write.
inline std::filesystem::path private_folder() {
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/quorvia-fuzz.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    const std::filesystem::path folder = pattern;
    // Removed when the fuzzer exits normally; a crashed run leaves it for inspection.
    static std::filesystem::path to_remove;
    to_remove = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(to_remove, ignored);
    });
    return folder;
}

inline void write_bytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    QFile file(QString::fromStdString(path.string()));
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
               static_cast<qint64>(size));
}

inline std::string read_bytes(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
}

// One application object for the whole run, on the offscreen platform, with the dark theme applied by
// the caller (style sheets change how every label is polished and sized).
inline QApplication& offscreen_application(const std::filesystem::path& runtime_folder) {
    std::filesystem::create_directories(runtime_folder);
    std::filesystem::permissions(runtime_folder, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime_folder.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "quorvia-fuzz";
    static char* argv[] = {name, nullptr};
    static auto* app = new QApplication(argc, argv);
    // The offscreen platform warns at every window shown ("does not support raise()"): keep the log readable.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return *app;
}

inline QString theme_sheet() {
    QFile file(QStringLiteral(QUORVIA_THEME_FILE));
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

} // namespace quorvia::fuzz
