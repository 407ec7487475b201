#include "tests/support/test_files.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace {

bool failed(const std::string& what, const std::source_location& caller) {
    QTest::qFail(what.c_str(), caller.file_name(), static_cast<int>(caller.line()));
    return false;
}

// Built piece by piece: g++ 12 warns falsely (-Wrestrict) on "text" + std::string(...) at -O3.
std::string failure(const char* what, const std::filesystem::path& path) {
    std::string text = what;
    text += ' ';
    text += path.string();
    text += ": ";
    text += std::strerror(errno);
    return text;
}

} // namespace

bool write_file(const QString& path, const QByteArray& bytes, std::source_location caller) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return failed(QString("cannot write %1: %2").arg(path, file.errorString()).toStdString(), caller);
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        return failed(QString("stopped short writing %1: %2").arg(path, file.errorString()).toStdString(),
                      caller);
    }
    return true;
}

// By the path's own bytes: a file name on Linux need not be UTF-8, which a QString would not keep.
bool write_file(const std::filesystem::path& path, std::string_view bytes, std::source_location caller) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return failed(failure("cannot write", path), caller);
    }
    if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !file.flush()) {
        return failed(failure("stopped short writing", path), caller);
    }
    return true;
}

QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool age(const QString& path, std::source_location caller) {
    QFile file(path);
    const bool aged = file.open(QIODevice::ReadWrite) &&
                      file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    if (!aged) {
        QTest::qFail(qPrintable("cannot age " + path), caller.file_name(), int(caller.line()));
    }
    return aged;
}

qint64 bytes_read_so_far() {
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:")) {
            return line.mid(6).trimmed().toLongLong();
        }
    }
    return -1;
}
