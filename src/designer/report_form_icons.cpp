/*
 * Builds the designer's toolbar icons. DesignerIcon looks a control name up first in a small table
 * of theme names, which it hands to CommandIcon, then in a table of drawing functions, and
 * otherwise calls CommandIcon with an empty theme name and the hint. Each drawing function paints
 * in a 16 by 16 unit grid, and DrawnIcon scales that grid onto a 32-pixel transparent pixmap.
 * SwatchIcon uses the same path for a colour square. The drawing table is a function-local static,
 * built on the first lookup and shared by later calls.
 */
#include "report_form_icons.h"

#include <QPainter>
#include <QPixmap>
#include <functional>
#include <map>

#include "action_bars.h"

namespace tq {

namespace {

// Drawings use these grid units, and DrawnIcon scales them by kPixels / kGrid = 2. A 1-unit pen at
// x = 2.5 therefore covers pixels 4 to 6, which keeps thin lines on whole pixels.
constexpr int kGrid = 16;
constexpr int kPixels = 32;
const QColor kInk(50, 54, 62);
const QColor kAccent(52, 101, 164);

using TDrawing = std::function<void(QPainter&)>;

// The letter is centred in the whole grid at 13 units, which is 26 pixels once scaled. The painter
// keeps the font and pen afterwards.
void Letter(QPainter& painter, const QString& letter, bool bold, bool italic, bool underline) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(13);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    painter.setFont(font);
    painter.setPen(kInk);
    painter.drawText(QRectF(0, 0, kGrid, kGrid), Qt::AlignCenter, letter);
}

// Text lines of four rows, set left, centred or right.
void Lines(QPainter& painter, Qt::Alignment alignment) {
    // Rows sit at y = 3.5, 6.5, 9.5 and 12.5. For the 8-unit row, left alignment starts it at x 2,
    // right alignment at 14 - 8 = 6 so it ends at 14, and any other alignment, such as
    // Qt::AlignHCenter, at (16 - 8) / 2 = 4.
    painter.setPen(QPen(kInk, 1.4));
    const int widths[] = {12, 8, 12, 6};
    for (int row = 0; row < 4; ++row) {
        const int width = widths[row];
        const double left = alignment == Qt::AlignLeft    ? 2
                            : alignment == Qt::AlignRight ? 14 - width
                                                          : (kGrid - width) / 2.0;
        const double y = 3.5 + row * 3;
        painter.drawLine(QPointF(left, y), QPointF(left + width, y));
    }
}

// A short block of text at the top, middle or bottom of a box.
void Block(QPainter& painter, Qt::Alignment alignment) {
    painter.setPen(QPen(QColor(160, 164, 172), 1));
    painter.drawRect(QRectF(1.5, 1.5, 13, 13));
    painter.setPen(QPen(kInk, 1.4));
    // Qt::AlignTop puts the first line at y 4 and Qt::AlignBottom at y 10. Anything else,
    // including Qt::AlignVCenter, gives 7. The second line always sits 2.5 units lower.
    const double top = alignment == Qt::AlignTop ? 4 : alignment == Qt::AlignBottom ? 10 : 7;
    painter.drawLine(QPointF(4, top), QPointF(12, top));
    painter.drawLine(QPointF(5, top + 2.5), QPointF(11, top + 2.5));
}

// A dotted box with the frame sides of `sides` (8 top, 4 left, 2 bottom, 1 right) drawn solid.
void Frame(QPainter& painter, int sides) {
    // Each bit is tested on its own, so FrameAllBtn passes 15 to draw all four sides and
    // FrameNoneBtn passes 0 to leave only the dotted box.
    painter.setPen(QPen(QColor(150, 154, 162), 1, Qt::DotLine));
    painter.drawRect(QRectF(2.5, 2.5, 11, 11));
    painter.setPen(QPen(kAccent, 2.2));
    if (sides & 8) painter.drawLine(QPointF(2.5, 2.5), QPointF(13.5, 2.5));
    if (sides & 4) painter.drawLine(QPointF(2.5, 2.5), QPointF(2.5, 13.5));
    if (sides & 2) painter.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 13.5));
    if (sides & 1) painter.drawLine(QPointF(13.5, 2.5), QPointF(13.5, 13.5));
}

// A band (grey strip) with a box stretched across it horizontally, vertically or both.
void Stretch(QPainter& painter, bool horizontal, bool vertical) {
    painter.fillRect(QRectF(0, 3, 16, 10), QColor(222, 226, 232));
    painter.setPen(QPen(kAccent, 1.2));
    painter.setBrush(QColor(255, 255, 255));
    // A horizontal stretch makes the box x 1 to 15, and otherwise x 5 to 11. A vertical stretch
    // makes it y 3.5 to 12.5, nearly the full strip from 3 to 13, and otherwise y 6 to 10.
    const QRectF box(horizontal ? 1 : 5, vertical ? 3.5 : 6, horizontal ? 14 : 6, vertical ? 9 : 4);
    painter.drawRect(box);
}

void Arrow(QPainter& painter) {
    painter.setPen(QPen(kInk, 1));
    painter.setBrush(Qt::white);
    // drawPolygon closes the outline from the last point back to (4, 1).
    painter.drawPolygon(
        QPolygonF({{4, 1}, {4, 13}, {7, 10}, {9.5, 15}, {11, 14}, {8.5, 9.5}, {12.5, 9.5}}));
}

void FramedText(QPainter& painter, bool field) {
    painter.setPen(QPen(kAccent, 1.2));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(1.5, 3.5, 13, 9));
    QFont font(QStringLiteral("Sans Serif"));
    // The field marker "[ ]" is set one unit smaller than the frame's "Ab".
    font.setPixelSize(field ? 7 : 8);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kInk);
    painter.drawText(QRectF(1.5, 3.5, 13, 9), Qt::AlignCenter,
                     field ? QStringLiteral("[ ]") : QStringLiteral("Ab"));
}

void Layers(QPainter& painter, bool selectedOnTop) {
    const QRectF back(1.5, 1.5, 9, 9);
    const QRectF front(5.5, 5.5, 9, 9);
    const QColor selected = kAccent;
    const QColor other(200, 204, 210);
    painter.setPen(QPen(kInk, 1));
    // The order of painting decides which square looks on top. With selectedOnTop the grey back
    // square is painted first and the accent square over it. Without it the accent square is
    // painted first at the front position and the grey one covers it.
    painter.setBrush(selectedOnTop ? other : selected);
    painter.drawRect(selectedOnTop ? back : front);
    painter.setBrush(selectedOnTop ? selected : other);
    painter.drawRect(selectedOnTop ? front : back);
}

void Scissors(QPainter& painter) {
    painter.setPen(QPen(kInk, 1.3));
    painter.drawLine(QPointF(4, 2), QPointF(10, 11));
    painter.drawLine(QPointF(12, 2), QPointF(6, 11));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(4.5, 12.5), 2.2, 2.2);
    painter.drawEllipse(QPointF(11.5, 12.5), 2.2, 2.2);
}

void Sheets(QPainter& painter, bool clipboard) {
    painter.setPen(QPen(kInk, 1));
    // Only the back sheet changes colour for the clipboard variant. The front sheet is white in
    // both.
    painter.setBrush(clipboard ? QColor(214, 165, 54) : Qt::white);
    painter.drawRect(QRectF(2.5, 1.5, 8, 10));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(6.5, 5.5, 8, 9.5));
}

void Magnifier(QPainter& painter) {
    painter.setPen(QPen(kInk, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(1.5, 1.5, 10, 13));
    painter.setPen(QPen(kAccent, 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(9, 8), 3.2, 3.2);
    painter.drawLine(QPointF(11.3, 10.3), QPointF(14.5, 13.5));
}

void BandsDiagram(QPainter& painter) {
    const QColor colours[] = {{222, 226, 232}, {200, 216, 236}, {222, 226, 232}};
    for (int row = 0; row < 3; ++row) {
        painter.fillRect(QRectF(1, 1.5 + row * 4.5, 14, 3.5), colours[row]);
    }
    painter.setPen(QPen(kInk, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0.5, 0.5, 15, 15));
}

void Rotated(QPainter& painter) {
    // Turning about the grid centre (8, 8) keeps the letter in place. Qt's -90 degrees is
    // counter-clockwise on screen. The transform stays on the painter, which DrawnIcon throws away
    // afterwards.
    painter.translate(8, 8);
    painter.rotate(-90);
    painter.translate(-8, -8);
    Letter(painter, QStringLiteral("A"), true, false, false);
}

void Wrapped(QPainter& painter) {
    painter.setPen(QPen(kInk, 1.3));
    painter.drawLine(QPointF(2, 4), QPointF(14, 4));
    // Arc angles are in sixteenths of a degree. The arc starts at 90 degrees and sweeps -180,
    // clockwise, so it traces the right half of the 9 to 14 by 4 to 10 box, from (11.5, 4) to
    // (11.5, 10), where the return line picks up.
    painter.drawArc(QRectF(9, 4, 5, 6), 90 * 16, -180 * 16);
    painter.drawLine(QPointF(11.5, 10), QPointF(6, 10));
    painter.drawLine(QPointF(6, 10), QPointF(8, 8));
    painter.drawLine(QPointF(6, 10), QPointF(8, 12));
    painter.drawLine(QPointF(2, 13.5), QPointF(4, 13.5));
}

void Constrain(QPainter& painter) {
    // This is the same strip as Stretch. The dashed box (y 1 to 15) reaches beyond the strip,
    // while the solid box (y 4 to 12) stays inside it.
    painter.fillRect(QRectF(0, 3, 16, 10), QColor(222, 226, 232));
    painter.setPen(QPen(kAccent, 1.2, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(3.5, 1, 9, 14));
    painter.setPen(QPen(kAccent, 1.2));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(3.5, 4, 9, 8));
}

const std::map<QString, TDrawing>& Drawings() {
    // Keys are matched exactly and are case-sensitive, so "wordwrapbtn" only matches a control
    // with that lower-case name.
    static const std::map<QString, TDrawing> drawings = {
        {QStringLiteral("PreviewBtn"), Magnifier},
        {QStringLiteral("CutBtn"), Scissors},
        {QStringLiteral("CopyBtn"), [](QPainter& p) { Sheets(p, false); }},
        {QStringLiteral("PasteBtn"), [](QPainter& p) { Sheets(p, true); }},
        {QStringLiteral("ToFrontBtn"), [](QPainter& p) { Layers(p, true); }},
        {QStringLiteral("ToBackBtn"), [](QPainter& p) { Layers(p, false); }},
        {QStringLiteral("SelectBtn"), Arrow},
        {QStringLiteral("AddFrameBtn"), [](QPainter& p) { FramedText(p, false); }},
        {QStringLiteral("AddFieldBtn"), [](QPainter& p) { FramedText(p, true); }},
        {QStringLiteral("EditBandsBtn"), BandsDiagram},
        {QStringLiteral("FrameTopBtn"), [](QPainter& p) { Frame(p, 8); }},
        {QStringLiteral("FrameLeftBtn"), [](QPainter& p) { Frame(p, 4); }},
        {QStringLiteral("FrameBottomBtn"), [](QPainter& p) { Frame(p, 2); }},
        {QStringLiteral("FrameRightBtn"), [](QPainter& p) { Frame(p, 1); }},
        {QStringLiteral("FrameAllBtn"), [](QPainter& p) { Frame(p, 15); }},
        {QStringLiteral("FrameNoneBtn"), [](QPainter& p) { Frame(p, 0); }},
        {QStringLiteral("StretchAllBtn"), [](QPainter& p) { Stretch(p, true, true); }},
        {QStringLiteral("StretchHorzBtn"), [](QPainter& p) { Stretch(p, true, false); }},
        {QStringLiteral("StretchVertBtn"), [](QPainter& p) { Stretch(p, false, true); }},
        {QStringLiteral("ConstrainBtn"), Constrain},
        {QStringLiteral("BoldBtn"),
         [](QPainter& p) { Letter(p, QStringLiteral("B"), true, false, false); }},
        {QStringLiteral("ItalicBtn"),
         [](QPainter& p) { Letter(p, QStringLiteral("I"), false, true, false); }},
        {QStringLiteral("UnderlineBtn"),
         [](QPainter& p) { Letter(p, QStringLiteral("U"), false, false, true); }},
        {QStringLiteral("LeftJustifyBtn"), [](QPainter& p) { Lines(p, Qt::AlignLeft); }},
        {QStringLiteral("CenterJustifyBtn"), [](QPainter& p) { Lines(p, Qt::AlignHCenter); }},
        {QStringLiteral("RightJustifyBtn"), [](QPainter& p) { Lines(p, Qt::AlignRight); }},
        {QStringLiteral("TopJustifyBtn"), [](QPainter& p) { Block(p, Qt::AlignTop); }},
        {QStringLiteral("VCenterJustifyBtn"), [](QPainter& p) { Block(p, Qt::AlignVCenter); }},
        {QStringLiteral("BottomJustifyBtn"), [](QPainter& p) { Block(p, Qt::AlignBottom); }},
        {QStringLiteral("RotateBtn"), Rotated},
        {QStringLiteral("wordwrapbtn"), Wrapped},
    };
    return drawings;
}

QIcon DrawnIcon(const TDrawing& drawing) {
    QPixmap pixmap(kPixels, kPixels);
    // The pixmap has to be cleared to transparent first, because a new QPixmap's contents are
    // undefined.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The scale is applied before drawing so that every drawing can use grid units.
    painter.scale(qreal(kPixels) / kGrid, qreal(kPixels) / kGrid);
    drawing(painter);
    return QIcon(pixmap);
}

}  // namespace

QIcon DesignerIcon(const QString& controlName, const QString& hint) {
    // Names in this table win over the drawing table, so these three buttons always take their
    // image from CommandIcon.
    static const std::map<QString, QString> themeNames = {
        {QStringLiteral("NewBtn"), QStringLiteral("document-new")},
        {QStringLiteral("OpenBtn"), QStringLiteral("document-open")},
        {QStringLiteral("SaveBtn"), QStringLiteral("document-save")},
    };
    const auto theme = themeNames.find(controlName);
    if (theme != themeNames.end()) return CommandIcon(theme->second, hint);
    const auto drawing = Drawings().find(controlName);
    if (drawing != Drawings().end()) return DrawnIcon(drawing->second);
    // An unknown control name gets CommandIcon with an empty theme name and only the hint.
    return CommandIcon({}, hint);
}

QIcon SwatchIcon(const QColor& color) {
    return DrawnIcon([color](QPainter& painter) {
        painter.setPen(QPen(kInk, 1));
        // An invalid colour, such as a default-constructed QColor, shows as a white square crossed
        // by a diagonal line from bottom left to top right.
        painter.setBrush(color.isValid() ? QBrush(color) : QBrush(Qt::white));
        painter.drawRect(QRectF(2.5, 2.5, 11, 11));
        if (!color.isValid()) painter.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
    });
}

}  // namespace tq
