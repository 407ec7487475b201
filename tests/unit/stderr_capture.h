#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>

#include <unistd.h>

// Everything written on standard error while it lives; the descriptor is swapped, as the theme loader
// writes with stdio before Qt exists.
class StderrCapture {
public:
    StderrCapture() : _file(std::tmpfile()) {
        std::fflush(stderr);
        _saved = dup(STDERR_FILENO);
        dup2(fileno(_file), STDERR_FILENO);
    }
    ~StderrCapture() {
        _restore();
        std::fclose(_file);
    }
    QStringList lines() {
        _restore();
        std::rewind(_file);
        QByteArray text;
        char buffer[512];
        while (const size_t read = std::fread(buffer, 1, sizeof buffer, _file)) {
            text.append(buffer, static_cast<qsizetype>(read));
        }
        return QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts);
    }

private:
    void _restore() {
        if (_saved >= 0) {
            std::fflush(stderr);
            dup2(_saved, STDERR_FILENO);
            close(_saved);
            _saved = -1;
        }
    }
    std::FILE* _file;
    int _saved = -1;
};
