/*
 * Stores the chart control's items, maps style names and bar numbers to styles and colours, and
 * sends the chart to the screen, an SVG file or a PNG file. Painting, RenderImage and
 * SaveToMetafile each fill a white background and then call Draw with a size, so all three use the
 * same layout. Both saves draw into a memory buffer first and only then hand the bytes to
 * WriteWhole. If drawing or writing fails, any file already at the path is left as it was.
 */
#include "my_graph.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <QSvgGenerator>
#include <array>

namespace tq {

namespace {

constexpr std::array<QRgb, 8> kBarColors = {0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000,
                                            0xFF00FF, 0xC0C0C0, 0xFFFF00, 0x808000};

// Pictures drawn while neither the control nor a screen gives a size.
constexpr QSize kFallbackPictureSize(1024, 768);

// Converts logical dots per inch to the dots per meter QImage stores; for example, 96 dpi gives
// qRound(3779.52) = 3780.
constexpr double kInchesPerMeter = 39.37;

// Puts `bytes` in place of the file at `path` only once all of them are written.
bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    // A short write or a failed commit both fall through here; an uncommitted QSaveFile discards
    // its temporary file and leaves the old file in place.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error) *error = file.errorString();
    return false;
}

}  // namespace

QString TGraphObjList::Label(int i) const {
    // A read past the end, or of a slot never filled, gives an empty label or 0 and does not grow
    // the list.
    return i >= 0 && i < Count() && items_[i] ? items_[i]->Label : QString();
}

double TGraphObjList::Value(int i) const {
    return i >= 0 && i < Count() && items_[i] ? items_[i]->Value : 0;
}

void TGraphObjList::SetLabel(int i, const QString& label) {
    if (TGraphObj* item = Reach(i)) item->Label = label;
}

void TGraphObjList::SetValue(int i, double value) {
    if (TGraphObj* item = Reach(i)) item->Value = value;
}

// A write past the end grows items_ to i + 1 slots and gives the written slot a fresh item, so a
// later Value(i) reads it. A negative index writes nothing.
TGraphObj* TGraphObjList::Reach(int i) {
    if (i < 0) return nullptr;
    if (i >= Count()) items_.resize(static_cast<std::size_t>(i) + 1);
    auto& item = items_[static_cast<std::size_t>(i)];
    if (!item) item = std::make_unique<TGraphObj>();
    return item.get();
}

TGraphStyle GraphStyleOfName(const QString& name) {
    static const std::array<QString, 5> names = {QStringLiteral("None"), QStringLiteral("2D bar"),
                                                 QStringLiteral("3D bar"), QStringLiteral("Line"),
                                                 QStringLiteral("Area")};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<TGraphStyle>(i);
    // Names must match exactly, including case; an unknown name gives the same result as "None".
    return gsNone;
}

QColor BarColor(int number) {
    const int count = static_cast<int>(kBarColors.size());
    // The second modulo keeps negative numbers in range: -1 gives (-1 % 8 + 8) % 8 = 7, the last
    // colour.
    return QColor(kBarColors[static_cast<std::size_t>(((number % count) + count) % count)]);
}

TMyGraph::TMyGraph(QWidget* parent) : QWidget(parent) {
    QFont font(QStringLiteral("Arial"), 12);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Qt::white);
    setPalette(colors);
    setAutoFillBackground(true);
}

void TMyGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    Draw(painter, width(), height());
}

QSize TMyGraph::PictureSize() const {
    // A hidden or zero-sized control falls back to the primary screen's size, then to
    // kFallbackPictureSize.
    if (isVisible() && !size().isEmpty()) return size();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && !screen->size().isEmpty() ? screen->size() : kFallbackPictureSize;
}

QImage TMyGraph::RenderImage(QSize size) const {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Text keeps the size it has on the screen.
    image.setDotsPerMeterX(qRound(logicalDpiX() * kInchesPerMeter));
    image.setDotsPerMeterY(qRound(logicalDpiY() * kInchesPerMeter));
    image.fill(Qt::white);
    QPainter painter(&image);
    Draw(painter, size.width(), size.height());
    return image;
}

bool TMyGraph::SaveToMetafile(const QString& path, QString* error) const {
    const QSize size = PictureSize();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(logicalDpiY());
    generator.setTitle(Title);
    QPainter painter;
    // On this failure nothing reaches WriteWhole, so the target file is never touched.
    if (!painter.begin(&generator)) {
        if (error) *error = QStringLiteral("The picture could not be drawn.");
        return false;
    }
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    Draw(painter, size.width(), size.height());
    painter.end();
    return WriteWhole(path, buffer.data(), error);
}

bool TMyGraph::SaveToPng(const QString& path, QString* error) const {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!RenderImage(PictureSize()).save(&buffer, "PNG")) {
        if (error) *error = QStringLiteral("The picture could not be drawn.");
        return false;
    }
    return WriteWhole(path, buffer.data(), error);
}

}  // namespace tq
