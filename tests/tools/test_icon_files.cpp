// quorvia-icons, run as the build runs it: the files it writes are read back with Qt's own readers.

#include "ui/app_icon.h"

#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvia;

namespace {

bool run_tool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QUORVIA_ICONS_TOOL, arguments);
    return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// The middle of the Q's ring, the key's face colour at every size.
QPoint in_ring(int size) {
    return {app_icon_ring_centre_x * size / app_icon_units, app_icon_ring_centre_y * size / app_icon_units};
}

} // namespace

class IconFilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windows_icon_holds_every_size_from_16_to_256() {
        QTemporaryDir dir;
        const QString path = dir.filePath("quorvia.ico");
        QVERIFY(run_tool({"ico", path}));
        QImageReader reader(path, "ico");
        QList<int> sizes;
        do {
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
            QCOMPARE(image.width(), image.height());
            sizes << image.width();
            // Each entry is the icon itself at that size, its transparency kept.
            QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
            QCOMPARE(image.pixelColor(in_ring(image.width())), app_icon_face_colour);
        } while (reader.jumpToNextImage());
        QCOMPARE(sizes, (QList<int>{16, 20, 24, 32, 40, 48, 64, 256}));
    }

    void linux_icons_data() {
        QTest::addColumn<int>("size");
        for (const int size : {16, 22, 48, 512}) {
            QTest::addRow("%d px", size) << size;
        }
    }

    void linux_icons() {
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.filePath("quorvia.png");
        QVERIFY(run_tool({"png", QString::number(size), path}));
        const QImage image(path, "PNG");
        QCOMPARE(image.size(), QSize(size, size));
        QCOMPARE(image.pixelColor(in_ring(size)), app_icon_face_colour);
    }

    // The scalable icon holds the same shapes in the same colours, from back to front.
    void scalable_icon() {
        QTemporaryDir dir;
        const QString path = dir.filePath("quorvia.svg");
        QVERIFY(run_tool({"svg", path}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray svg = file.readAll();
        QVERIFY(svg.startsWith("<?xml"));
        QVERIFY(svg.contains("viewBox=\"0 0 256 256\""));
        qsizetype from = 0;
        for (const AppIconLayer& layer : app_icon_layers()) {
            from = svg.indexOf("<path fill=\"" + layer.colour.name().toUtf8() + "\"", from);
            QVERIFY2(from >= 0, qPrintable(layer.colour.name()));
            ++from;
        }
        QCOMPARE(svg.count("<path "), qsizetype(app_icon_layers().size()));
    }

    void installer_pictures_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QSize>("size");
        QTest::addRow("welcome and finish pages") << "wizard" << QSize(164, 314);
        QTest::addRow("page header") << "header" << QSize(150, 57);
    }

    void installer_pictures() {
        QFETCH(QString, command);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        const QString path = dir.filePath("picture.bmp");
        QVERIFY(run_tool({command, path}));
        const QImage image(path, "BMP");
        QCOMPARE(image.size(), size);
    }
};

QTEST_GUILESS_MAIN(IconFilesTest)
#include "test_icon_files.moc"
