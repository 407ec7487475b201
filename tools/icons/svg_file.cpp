#include "tools/icons/svg_file.h"

namespace quorvia {

namespace {

QByteArray number(qreal value) {
    return QByteArray::number(value, 'g', 7);
}

QByteArray point(qreal x, qreal y) {
    return number(x) + ' ' + number(y);
}

QByteArray path_data(const QPainterPath& path) {
    QByteArray data;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            data += (data.isEmpty() ? "M" : " M") + point(element.x, element.y);
            break;
        case QPainterPath::LineToElement:
            data += " L" + point(element.x, element.y);
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element second = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            data += " C" + point(element.x, element.y) + ' ' + point(second.x, second.y) + ' ' +
                    point(end.x, end.y);
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return data;
}

} // namespace

QByteArray svg_file(const std::vector<AppIconLayer>& layers) {
    const QByteArray side = QByteArray::number(app_icon_units);
    QByteArray svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        side + "\" height=\"" + side + "\" viewBox=\"0 0 " + side + ' ' + side + "\">\n";
    for (const AppIconLayer& layer : layers) {
        const char* rule = layer.path.fillRule() == Qt::OddEvenFill ? "evenodd" : "nonzero";
        svg += "  <path fill=\"" + layer.colour.name().toUtf8() + "\" fill-rule=\"" + rule + "\" d=\"" +
               path_data(layer.path) + "\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}

} // namespace quorvia
