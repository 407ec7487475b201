#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

// Gives the offscreen platform a primary screen of a known size. Call before the QApplication exists; the
// platform reads the file while the application is made, and the file can go once it is. Returns its path.
inline QString use_offscreen_screen(int width, int height) {
    // One file for each test process: tests run at the same time, and none may read another's half written.
    const QString path = QDir::temp().filePath(QString("quorvia-screen-%1-%2x%3.json")
                                                   .arg(QCoreApplication::applicationPid())
                                                   .arg(width)
                                                   .arg(height));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(QString(R"({"screens":[{"name":"S1","x":0,"y":0,"width":%1,"height":%2,)"
                           R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                       .arg(width)
                       .arg(height)
                       .toUtf8());
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toUtf8());
    return path;
}

#define QUORVIA_TEST_MAIN_WITH_SCREEN(TestClass, width, height)                                              \
    int main(int argc, char** argv) {                                                                        \
        const QString screen_file = use_offscreen_screen(width, height);                                     \
        QApplication app(argc, argv);                                                                        \
        QFile::remove(screen_file);                                                                          \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
