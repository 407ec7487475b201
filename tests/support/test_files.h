#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <source_location>
#include <string_view>

// Files the Qt Test suites make and read back. Parent folders are never made here: a test that writes into a
// folder makes it first, so a folder that should be there and is not fails the test instead of appearing.

// Writes `bytes` to `path`, replacing what is there. A failed open or a short write fails the running test at
// the caller's line; the result lets the caller stop there (QVERIFY(write_file(...))) or hand it on.
bool write_file(const QString& path, const QByteArray& bytes,
                std::source_location caller = std::source_location::current());
bool write_file(const std::filesystem::path& path, std::string_view bytes,
                std::source_location caller = std::source_location::current());

// The whole content of a file, or "<missing>" when it cannot be read, so that comparing it with what a test
// expects fails and says why.
QByteArray file_bytes(const QString& path);

// Makes a file look written an hour ago, so that its identity alone tells this version from any later one.
// A failure fails the running test at the caller's line.
bool age(const QString& path, std::source_location caller = std::source_location::current());

// Bytes this process has read from files (and pipes) so far, as the kernel counts them; -1 where it cannot
// be told.
qint64 bytes_read_so_far();
