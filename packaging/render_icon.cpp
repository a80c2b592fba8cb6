// Build-time tool: renders an SVG icon into a square PNG of the given size, so the pixel
// icons are made from the one drawing instead of being kept as binaries.
//   tq_render_icon IN.svg SIZE OUT.png

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <charconv>
#include <cstring>
#include <iostream>

namespace {

int ParseSize(const char* text) {
    int size = 0;
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, size);
    if (result.ec != std::errc() || result.ptr != end || size < 1 || size > 1024) return 0;
    return size;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::cerr << "usage: tq_render_icon IN.svg SIZE OUT.png\n";
        return 2;
    }
    const int size = ParseSize(argv[2]);
    if (size == 0) {
        std::cerr << "tq_render_icon: SIZE must be a whole number from 1 to 1024, not \""
                  << argv[2] << "\"\n";
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::cerr << "tq_render_icon: " << argv[1] << " is not a readable SVG drawing\n";
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::cerr << "tq_render_icon: could not write " << argv[3] << '\n';
        return 1;
    }
    return 0;
}
