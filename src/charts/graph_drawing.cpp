// How TMyGraph lays out and draws its chart. All positions are whole pixels computed with
// integer divisions.

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

#include "my_graph.h"
#include "pixel_columns.h"

namespace tq {

namespace {

// The texts of a chart, each drawn in its own percentage of the control's font size.
enum TextRole { trLabels = 0, trTitle = 1, trStatistics = 2, trScale = 3 };
constexpr std::array<int, 4> kRolePercent = {100, 150, 100, 100};

// Far outside any picture, yet safe to draw with.
constexpr double kPixelLimit = 1e6;
// Values beyond this make no readable scale; the scale stops growing there.
constexpr double kLargestTopValue = 1e15;

// Rounds to the nearest whole pixel, halves to the even neighbour; values too large to draw,
// or not numbers at all, land far outside the picture.
int ToPixel(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::nearbyint(std::clamp(value, -kPixelLimit, kPixelLimit)));
}

QFont RoleFont(QFont font, TextRole role) {
    const int percent = kRolePercent[static_cast<std::size_t>(role)];
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * percent / 100);
    else
        font.setPixelSize(font.pixelSize() * percent / 100);
    return font;
}

QColor Darker(const QColor& color) {
    return QColor(std::max(color.red() - 64, 0), std::max(color.green() - 64, 0),
                  std::max(color.blue() - 64, 0));
}

// The rectangle a bar from (x1, y1) to (x2, y2) covers: the right and bottom edges excluded,
// corners in any order.
QRect BarRect(int x1, int y1, int x2, int y2) {
    return QRect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
}

// A text role's font with its measures on the device being drawn on.
struct RoleText {
    QFont Font;
    QFontMetrics Metrics;
};

RoleText MakeRole(const QFont& base, TextRole role, QPaintDevice* device) {
    const QFont font = RoleFont(base, role);
    return {font, QFontMetrics(font, device)};
}

// Draws one chart on one painter: lays out the plot, then draws the titles, axes, category
// and value scales and the series.
class GraphPainter {
  public:
    GraphPainter(const TMyGraph& graph, QPainter& painter, int width, int height);
    void Draw();

  private:
    int TextHeight(TextRole role) const { return roles_[role].Metrics.height(); }
    int TextWidth(TextRole role, const QString& text) const {
        return roles_[role].Metrics.horizontalAdvance(text);
    }
    void UseRole(TextRole role) { painter_.setFont(roles_[role].Font); }
    // Writes `text` with its top-left corner at (x, y) in the current role's font.
    void TextOut(TextRole role, int x, int y, const QString& text);

    void ComputeLayout();
    void ComputeSpacing();
    int WidestLabel() const;
    void DrawTitles();
    void DrawAxes();
    void DrawCategories();
    void DrawVerticalCategories();
    void DrawHorizontalCategories();
    void DrawValueScale();
    void DrawTickAcrossBottom(int x);
    void DrawTickAcrossLeft(int y);
    void DrawSeries();
    void DrawVerticalBars();
    void DrawHorizontalBars();
    void DrawBar(int left, int top, int right, int bottom, const QColor& color);
    void DrawFace(const QPoint& p, const QPoint& q);
    void DrawLine();
    void DrawArea();

    bool IsBars() const { return graph_.Style == gs2DBar || graph_.Style == gs3DBar; }
    bool Is3D() const { return graph_.Style == gs3DBar; }
    int Divisor() const { return std::max(slots_ - 2, 1); }
    // In 64 bits: a long series times a wide picture can pass the range of an int.
    int SlotX(int i) const {
        return static_cast<int>(std::int64_t{i - 1} * width_ / Divisor()) + left_;
    }
    int SlotY(int i) const {
        return bottom_ - static_cast<int>(std::int64_t{i - 1} * height_ / Divisor());
    }
    int ValueX(double v) const { return ToPixel(width_ * v / (10 * step_)) + left_; }
    int ValueY(double v) const { return bottom_ - ToPixel(height_ * v / (10 * step_)); }
    QString ScaleNumber(int steps) const { return QString::number(steps * step_, 'f', 0); }

    const TMyGraph& graph_;
    QPainter& painter_;
    const int pictureWidth_;
    const int pictureHeight_;
    std::array<RoleText, 4> roles_;
    bool horizontal_;
    int count_;

    int blank_ = 0;  // width of one blank in the control's font
    int tick_ = 0;
    int halfTick_ = 0;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    int width_ = 0, height_ = 0;
    int slots_ = 0;
    int spacingX_ = 0, spacingY_ = 0;
    int dx_ = 0, dy_ = 0;  // depth of the 3D bars
    PixelColumns outlineColumns_;
    double step_ = 1;
};

GraphPainter::GraphPainter(const TMyGraph& graph, QPainter& painter, int width, int height)
    : graph_(graph),
      painter_(painter),
      pictureWidth_(width),
      pictureHeight_(height),
      roles_{MakeRole(graph.font(), trLabels, painter.device()),
             MakeRole(graph.font(), trTitle, painter.device()),
             MakeRole(graph.font(), trStatistics, painter.device()),
             MakeRole(graph.font(), trScale, painter.device())},
      horizontal_(graph.Horizontal && IsBars()),
      count_(graph.Items.Count()) {}

void GraphPainter::TextOut(TextRole role, int x, int y, const QString& text) {
    painter_.drawText(x, y + roles_[role].Metrics.ascent(), text);
}

void GraphPainter::Draw() {
    painter_.setFont(roles_[trLabels].Font);
    painter_.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter_.setBrush(Qt::NoBrush);
    if (count_ == 0) {
        TextOut(trLabels, 0, 0, QStringLiteral("No Data"));
        return;
    }
    ComputeLayout();
    DrawTitles();
    DrawAxes();
    DrawCategories();
    DrawValueScale();
    DrawSeries();
}

void GraphPainter::ComputeLayout() {
    blank_ = TextWidth(trLabels, QStringLiteral(" "));
    left_ = 2 * blank_;
    top_ = TextHeight(trLabels) + TextHeight(trTitle);
    bottom_ = pictureHeight_ - TextHeight(trStatistics);
    tick_ = TextHeight(trScale);
    halfTick_ = tick_ / 2;
    right_ = pictureWidth_ - tick_;
    bottom_ -= halfTick_;
    left_ += halfTick_;

    double top = 0;
    bool anyValue = false;
    for (int i = 0; i < count_; ++i) {
        const double rounded = std::nearbyint(graph_.Items.Value(i) + 0.49);
        if (!std::isnan(rounded)) {
            top = anyValue ? std::max(top, rounded) : rounded;
            anyValue = true;
        }
    }
    step_ = ScaleStep(std::min(top, kLargestTopValue));

    if (horizontal_) {
        bottom_ -= TextHeight(trScale);
        left_ += WidestLabel();
    } else {
        bottom_ -= TextHeight(trLabels);
        left_ += TextWidth(trScale, ScaleNumber(10));
    }
    ComputeSpacing();
    if (Is3D()) {
        if (horizontal_) {
            dy_ = spacingY_ / 2;
            dx_ = spacingY_;
        } else {
            dy_ = spacingX_ / 4;
            dx_ = spacingX_ / 2;
        }
        right_ -= dx_;
        top_ += dy_;
        ComputeSpacing();
    }
}

// The plot's size and, for bars, the room of one bar: the items and one slot more.
void GraphPainter::ComputeSpacing() {
    width_ = right_ - left_;
    height_ = bottom_ - top_;
    slots_ = IsBars() ? count_ + 1 : count_;
    spacingX_ = width_ / Divisor();
    spacingY_ = height_ / Divisor();
}

// Measured character by character: a long series has many labels, and a character's advance
// is known at once while a text's is worked out anew each time. Kerning only narrows a text.
int GraphPainter::WidestLabel() const {
    const QFontMetrics& metrics = roles_[trLabels].Metrics;
    int widest = 0;
    for (int i = 0; i < count_; ++i) {
        int width = 0;
        for (const QChar c : graph_.Items.Label(i)) width += metrics.horizontalAdvance(c);
        widest = std::max(widest, width);
    }
    return widest;
}

void GraphPainter::DrawTitles() {
    UseRole(trTitle);
    TextOut(trTitle, (pictureWidth_ - TextWidth(trTitle, graph_.Title)) / 2, 0, graph_.Title);
    UseRole(trStatistics);
    TextOut(trStatistics, (pictureWidth_ - TextWidth(trStatistics, graph_.Subtitle)) / 2,
            pictureHeight_ - TextHeight(trStatistics), graph_.Subtitle);
    UseRole(trLabels);
}

void GraphPainter::DrawAxes() {
    const QPoint corners[] = {{left_, top_}, {left_, bottom_}, {right_, bottom_}};
    painter_.drawPolyline(corners, 3);
}

void GraphPainter::DrawTickAcrossBottom(int x) {
    if (Is3D()) {
        const QPoint tick[] = {{x, bottom_ + halfTick_}, {x, bottom_}, {x + dx_, bottom_ - dy_}};
        painter_.drawPolyline(tick, 3);
    } else {
        painter_.drawLine(x, bottom_ + halfTick_, x, bottom_ - halfTick_);
    }
}

void GraphPainter::DrawTickAcrossLeft(int y) {
    if (Is3D()) {
        const QPoint tick[] = {{left_ - halfTick_, y}, {left_, y}, {left_ + dx_, y - dy_}};
        painter_.drawPolyline(tick, 3);
    } else {
        painter_.drawLine(left_ - halfTick_, y, left_ + halfTick_, y);
    }
}

void GraphPainter::DrawCategories() {
    if (horizontal_)
        DrawHorizontalCategories();
    else
        DrawVerticalCategories();
}

// A label that would run into the one before it is left out, so that long series stay
// readable; ticks are drawn for every slot.
void GraphPainter::DrawVerticalCategories() {
    const int gap = blank_ / 2;
    int labelsEnd = INT_MIN;
    for (int i = 1; i <= slots_ - 1; ++i) {
        const int x = SlotX(i);
        if (i > 1) DrawTickAcrossBottom(x);
        const int centre = IsBars() ? x + spacingX_ / 2 : x;
        // A label starts at its centre at the latest: no need to measure one centred earlier.
        if (centre < labelsEnd) continue;
        const QString label = graph_.Items.Label(i);
        const int width = TextWidth(trLabels, label);
        const int labelLeft = centre - width / 2;
        if (!label.isEmpty() && labelLeft >= labelsEnd) {
            TextOut(trLabels, labelLeft, bottom_ + halfTick_, label);
            labelsEnd = labelLeft + width + gap;
        }
    }
}

// Labels are placed from the top slot down, so the first items keep theirs when some must be
// left out.
void GraphPainter::DrawHorizontalCategories() {
    const int height = TextHeight(trLabels);
    int labelsBottom = INT_MIN;
    for (int i = slots_ - 1; i >= 1; --i) {
        const int y = SlotY(i);
        const QString label = graph_.Items.Label(slots_ - i - 1);
        const int labelTop = y - spacingY_ / 2 - height / 2;
        if (!label.isEmpty() && labelTop >= labelsBottom) {
            TextOut(trLabels, left_ - halfTick_ - TextWidth(trLabels, label), labelTop, label);
            labelsBottom = labelTop + height;
        }
        if (i > 1) DrawTickAcrossLeft(y);
    }
}

void GraphPainter::DrawValueScale() {
    UseRole(trScale);
    const int height = TextHeight(trScale);
    for (int i = 1; i <= 10; ++i) {
        if (horizontal_) {
            const int x = i * width_ / 10 + left_;
            DrawTickAcrossBottom(x);
            const QString number = ScaleNumber(i);
            TextOut(trScale, x - TextWidth(trScale, number) / 2, bottom_ + halfTick_, number);
        } else {
            const int y = (i - 1) * height_ / 10 + top_;
            DrawTickAcrossLeft(y);
            const QString number = ScaleNumber(11 - i);
            TextOut(trScale, left_ - halfTick_ - blank_ - TextWidth(trScale, number),
                    y - height / 2, number);
        }
    }
    UseRole(trLabels);
}

void GraphPainter::DrawSeries() {
    switch (graph_.Style) {
        case gs2DBar:
        case gs3DBar:
            if (horizontal_)
                DrawHorizontalBars();
            else
                DrawVerticalBars();
            break;
        case gsLine:
            DrawLine();
            break;
        case gsArea:
            DrawArea();
            break;
        case gsNone:
            break;
    }
}

void GraphPainter::DrawVerticalBars() {
    if (!Is3D()) painter_.setPen(Qt::NoPen);
    for (int i = 1; i <= count_ - 1; ++i) {
        const int left = SlotX(i) + 1;
        const int right = Is3D() ? left + spacingX_ * 2 / 3 : SlotX(i + 1);
        DrawBar(left, ValueY(graph_.Items.Value(i)), right, bottom_, BarColor(i - 1));
    }
    outlineColumns_.Fill(painter_, painter_.pen().color());
}

// Item 1 is the top bar.
void GraphPainter::DrawHorizontalBars() {
    if (!Is3D()) painter_.setPen(Qt::NoPen);
    for (int i = 1; i <= count_ - 1; ++i) {
        const int j = count_ - i;
        const int top = Is3D() ? SlotY(i + 1) : SlotY(i + 1) + 1;
        const int bottom = Is3D() ? top + spacingY_ * 3 / 4 : SlotY(i);
        DrawBar(left_, top, ValueX(graph_.Items.Value(j)), bottom, BarColor(j - 1));
    }
    outlineColumns_.Fill(painter_, painter_.pen().color());
}

// A 3D bar gets an outline and darker top and end faces reaching back by the depth.
void GraphPainter::DrawBar(int left, int top, int right, int bottom, const QColor& color) {
    if (!Is3D()) {
        painter_.fillRect(BarRect(left, top, right, bottom), color);
        return;
    }
    painter_.setBrush(color);
    const QRect bar = BarRect(left, top, right, bottom);
    if (!bar.isEmpty()) painter_.drawRect(bar.x(), bar.y(), bar.width() - 1, bar.height() - 1);
    painter_.setBrush(Darker(color));
    const int end = right - 1;
    DrawFace({left, top}, {end, top});
    DrawFace({end, top}, {end, bottom});
}

// The face of a 3D bar behind its edge from p to q, reaching back by the depth. A face without
// depth (bars too narrow for one) is just its edge, and an edge of one point just the depth
// line: drawn as such they cost far less than as shapes without an inside, which long series
// of thin bars have by the thousand.
void GraphPainter::DrawFace(const QPoint& p, const QPoint& q) {
    const QPoint depth(dx_, -dy_);
    if (depth.isNull()) {
        const QRect edge = QRect(p, q).normalized();
        if (edge.width() > 1 || edge.height() == 1 || !outlineColumns_.Add(edge))
            painter_.fillRect(edge, painter_.pen().color());
    } else if (p == q) {
        painter_.drawLine(p, p + depth);
    } else {
        const QPoint face[] = {p, p + depth, q + depth, q};
        painter_.drawPolygon(face, 4);
    }
}

// The mean as a dashed line and the mean plus and minus the deviation as dotted lines, then
// the series as a thick line.
void GraphPainter::DrawLine() {
    const auto referenceLine = [this](double value, Qt::PenStyle style) {
        painter_.setPen(QPen(Qt::blue, 1, style));
        const int y = ValueY(value);
        painter_.drawLine(left_, y, right_, y);
    };
    referenceLine(graph_.Mean, Qt::DashLine);
    referenceLine(graph_.Mean + graph_.StdDev, Qt::DotLine);
    referenceLine(graph_.Mean - graph_.StdDev, Qt::DotLine);

    painter_.setPen(QPen(Qt::blue, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygon points;
    points.reserve(count_);
    for (int i = 1; i <= count_ - 1; ++i) points << QPoint(SlotX(i), ValueY(graph_.Items.Value(i)));
    painter_.drawPolyline(points);
}

// The pieces between neighbouring points, each down to the axis, make one blue shape; its
// top edge is drawn over it. Where the series crosses the axis the pieces turn over, and the
// winding rule still fills them.
void GraphPainter::DrawArea() {
    if (count_ < 3) return;
    QPolygon shape;
    shape.reserve(count_ + 1);
    for (int i = 1; i <= count_ - 1; ++i) shape << QPoint(SlotX(i), ValueY(graph_.Items.Value(i)));
    const QPolygon edge = shape;
    shape << QPoint(SlotX(count_ - 1), bottom_) << QPoint(SlotX(1), bottom_);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(Qt::blue);
    painter_.drawPolygon(shape, Qt::WindingFill);
    painter_.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter_.drawPolyline(edge);
}

}  // namespace

double ScaleStep(double topValue) {
    // Every k below this one gives steps whose tenfold stays under the top value.
    const double k = std::max(1.0, std::ceil(topValue / 50));
    for (const double multiplier : {1.0, 2.0, 5.0})
        if (10 * k * multiplier >= topValue) return k * multiplier;
    return 5 * k;
}

void TMyGraph::Draw(QPainter& painter, int width, int height) const {
    painter.save();
    GraphPainter(*this, painter, width, height).Draw();
    painter.restore();
}

}  // namespace tq
