// The graph control: its item list, style names, scale steps and colours, and its pictures:
// bars, lines and areas found at the places the layout gives them, "No Data", pictures saved
// as SVG and PNG and drawn back, and redrawing at a new size.

#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>

#include "my_graph.h"

using namespace tq;

namespace {

// This is the default picture size. The SVG test also expects it as the saved viewBox.
constexpr QSize kPicture(600, 400);

// Any pixel whose three channels are all under 80 counts as black, so dark outlines and text
// count, not only pure black.
bool IsBlack(QRgb pixel) { return qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) < 80; }

// The plot's corners as its two black axes show them.
struct Axes {
    // All four corners stay at -1 when no black pixel is found.
    int left = -1;
    int top = -1;
    int right = -1;
    int bottom = -1;
    // These are coordinate differences, one less than the number of pixels spanned.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// The left axis is the longest vertical black line; the bottom axis runs right from its foot.
Axes FindAxes(const QImage& image) {
    Axes axes;
    int longest = 0;
    for (int x = 0; x < image.width(); ++x) {
        int run = 0;
        for (int y = 0; y < image.height(); ++y) {
            run = IsBlack(image.pixel(x, y)) ? run + 1 : 0;
            if (run > longest) {
                longest = run;
                axes.left = x;
                axes.bottom = y;
            }
        }
    }
    // For example, a run of 300 pixels ending at row 349 starts at row 50.
    axes.top = axes.bottom - longest + 1;
    axes.right = axes.left;
    // The bottom axis is followed along the bottom row for as long as it stays black.
    while (axes.right + 1 < image.width() && IsBlack(image.pixel(axes.right + 1, axes.bottom)))
        ++axes.right;
    return axes;
}

// The axes of a vertical chart as drawn under its series, which may cover parts of them: the
// same chart without a series style has the same plot.
Axes PlotAxes(TMyGraph& graph, QSize size) {
    // The graph is changed only for this one render. Its style is put back so later renders by the
    // caller draw the series again.
    const TGraphStyle style = graph.Style;
    graph.Style = gsNone;
    const Axes axes = FindAxes(graph.RenderImage(size));
    graph.Style = style;
    return axes;
}

// Where a value lies on a vertical scale of ten `step`s.
int ValueY(const Axes& axes, double value, double step) {
    // The top of the plot stands for ten steps. With a height of 300, value 37 and step 5, the bar
    // rises 300 * 37 / 50 = 222 pixels, rounded to the nearest pixel.
    return axes.bottom - static_cast<int>(std::nearbyint(axes.Height() * value / (10 * step)));
}

int ValueX(const Axes& axes, double value, double step) {
    // This is the horizontal counterpart of ValueY, measured right from the left axis.
    return axes.left + static_cast<int>(std::nearbyint(axes.Width() * value / (10 * step)));
}

// A graph holding `values` as items 1 to n, as the charts window fills it.
void Fill(TMyGraph& graph, const QList<double>& values, TGraphStyle style,
          bool horizontal = false) {
    // Items go in slots 1 to n and slot 0 is never set. A title and subtitle are always present,
    // so every picture has the same layout above the plot.
    graph.ClearItems();
    for (int i = 0; i < values.size(); ++i) {
        graph.SetItemLabel(i + 1, QString::number(i + 1));
        graph.SetItemValue(i + 1, values[i]);
    }
    graph.Style = style;
    graph.Horizontal = horizontal;
    graph.Title = QStringLiteral("Title");
    graph.Subtitle = QStringLiteral("Count 3");
}

// The share of the pixels of row y between x0 and x1 (inclusive) that are blue.
double BlueShare(const QImage& image, int y, int x0, int x1) {
    int blue = 0;
    // Only exact pure blue counts, so anti-aliased edges and other colours lower the share.
    for (int x = x0; x <= x1; ++x) blue += image.pixel(x, y) == qRgb(0, 0, 255) ? 1 : 0;
    return double(blue) / (x1 - x0 + 1);
}

bool Contains(const QImage& image, QRgb color) {
    // Returns true on the first exact match anywhere in the image.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color) return true;
    return false;
}

// Whether any black pixel, such as a label's text, lies in `area`.
bool HasInk(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (IsBlack(image.pixel(x, y))) return true;
    return false;
}

// Gives the failing pixel's position in QVERIFY2 messages.
QString Where(int x, int y) { return QStringLiteral("at %1, %2").arg(x).arg(y); }

}  // namespace

class TestMyGraph : public QObject {
    Q_OBJECT

  private slots:
    void itemList() {
        TGraphObjList items;
        // Setting slot 3 grows the list to four slots, 0 to 3, so Count is the highest index plus
        // one.
        items.SetValue(3, 7.5);
        QCOMPARE(items.Count(), 4);
        QCOMPARE(items.Value(3), 7.5);
        QCOMPARE(items.Label(3), QString());
        // Slots never set read as empty, as do indices outside the list.
        QCOMPARE(items.Label(1), QString());
        QCOMPARE(items.Value(1), 0.0);
        QCOMPARE(items.Value(9), 0.0);
        // Negative indices are ignored: the count stays at 4.
        items.SetLabel(-1, QStringLiteral("x"));
        items.SetValue(-2, 1);
        QCOMPARE(items.Count(), 4);
        items.SetLabel(1, QStringLiteral("AL"));
        QCOMPARE(items.Label(1), QStringLiteral("AL"));
        items.Clear();
        QCOMPARE(items.Count(), 0);
    }

    void styleNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("style");
        QTest::newRow("none") << "None" << int(gsNone);
        QTest::newRow("2D") << "2D bar" << int(gs2DBar);
        QTest::newRow("3D") << "3D bar" << int(gs3DBar);
        QTest::newRow("line") << "Line" << int(gsLine);
        QTest::newRow("area") << "Area" << int(gsArea);
        // Names are matched case-sensitively, and any name that matches nothing gives gsNone.
        QTest::newRow("other case") << "line" << int(gsNone);
        QTest::newRow("unknown") << "Pie" << int(gsNone);
    }
    void styleNames() {
        QFETCH(QString, name);
        QFETCH(int, style);
        QCOMPARE(int(GraphStyleOfName(name)), style);
    }

    void barColorsCycle() {
        // The test expects eight colours that repeat, so 8 gives the same colour as 0 and 13 the
        // same as 5.
        QCOMPARE(BarColor(0), QColor(0, 0, 255));
        QCOMPARE(BarColor(7), QColor(0x80, 0x80, 0));
        QCOMPARE(BarColor(8), BarColor(0));
        QCOMPARE(BarColor(13), BarColor(5));
    }

    // The picture's scale follows the step: a bar of the largest value reaches the height that
    // value has on a scale of ten steps.
    void scaleSteps_data() {
        QTest::addColumn<double>("largest");
        QTest::addColumn<double>("step");
        // In every row, ten steps reach at least the largest value: 11 needs step 2 to reach 20,
        // and 51 needs step 10 to reach 100.
        QTest::newRow("37") << 37.0 << 5.0;
        QTest::newRow("95") << 95.0 << 10.0;
        QTest::newRow("120") << 120.0 << 15.0;
        QTest::newRow("10") << 10.0 << 1.0;
        QTest::newRow("11") << 11.0 << 2.0;
        QTest::newRow("50") << 50.0 << 5.0;
        QTest::newRow("51") << 51.0 << 10.0;
        QTest::newRow("250") << 250.0 << 25.0;
        QTest::newRow("1000") << 1000.0 << 100.0;
    }
    void scaleSteps() {
        QFETCH(double, largest);
        QFETCH(double, step);
        QCOMPARE(ScaleStep(largest), step);

        TMyGraph graph;
        Fill(graph, {largest, largest / 2}, gs2DBar);
        const QImage image = graph.RenderImage(kPicture);
        const Axes axes = FindAxes(image);
        // A quarter of the way across lies inside the first of the two bars.
        const int x = axes.left + axes.Width() / 4;
        const int top = ValueY(axes, largest, step);
        QCOMPARE(QColor(image.pixel(x, top)), BarColor(0));
        QVERIFY2(image.pixel(x, top - 1) != BarColor(0).rgb(), qPrintable(Where(x, top - 1)));
    }

    void scaleStepsOfEmptyAndHugeSeries() {
        // Largest values of zero or below fall back to step 1. For 1e9, ten steps of 1e8 reach it
        // exactly.
        QCOMPARE(ScaleStep(0), 1.0);
        QCOMPARE(ScaleStep(-40), 1.0);
        QCOMPARE(ScaleStep(1e9), 1e8);
    }

    void vertical2DBarsAtTheirPlaces() {
        const QList<double> values = {37, 20, 5};
        TMyGraph graph;
        Fill(graph, values, gs2DBar);
        const QImage image = graph.RenderImage(kPicture);
        const Axes axes = FindAxes(image);
        const int count = values.size();
        for (int i = 1; i <= count; ++i) {
            // Item i's slot runs from (i - 1) * W / count + left + 1 to i * W / count + left. With
            // W = 300 and three items, item 2 spans left + 101 to left + 200.
            const int left = (i - 1) * axes.Width() / count + axes.left + 1;
            const int right = i * axes.Width() / count + axes.left;
            // Step 5 is the step scaleSteps expects for a largest value of 37.
            const int top = ValueY(axes, values[i - 1], 5);
            const QColor color = BarColor(i - 1);
            // Both the top-left pixel and the bottom-right inner pixel of each bar have the bar's
            // colour.
            for (const QPoint corner : {QPoint(left, top), QPoint(right - 1, axes.bottom - 1)})
                QCOMPARE(QColor(image.pixel(corner)), color);
            // The pixel just above the top and the slot's right edge must not have the bar colour,
            // so the bar's height and its right end are both exact.
            QVERIFY2(image.pixel(left, top - 1) != color.rgb(), qPrintable(Where(left, top - 1)));
            QVERIFY2(image.pixel(right, top) != color.rgb(), qPrintable(Where(right, top)));
            // The item's label under its bar, clear of the ticks between the bars.
            QVERIFY(HasInk(image, QRect(QPoint(left + 5, axes.bottom + 12),
                                        QPoint(right - 5, axes.bottom + 30))));
        }
    }

    void nineBarsCycleTheColors() {
        // Nine equal bars take the colours 0 to 7 and then wrap back to colour 0.
        const QList<double> values(9, 40.0);
        TMyGraph graph;
        Fill(graph, values, gs2DBar);
        const QImage image = graph.RenderImage(kPicture);
        const Axes axes = FindAxes(image);
        QList<QColor> seen;
        for (int i = 1; i <= 9; ++i) {
            // Each bar is sampled at the midpoint of its slot, two pixels above the axis.
            const int middle = ((i - 1) * axes.Width() / 9 + i * axes.Width() / 9) / 2;
            seen << QColor(image.pixel(axes.left + middle, axes.bottom - 2));
            QCOMPARE(seen.last(), BarColor(i - 1));
        }
        QCOMPARE(seen[8], seen[0]);
    }

    void horizontal3DBarsPutTheFirstItemOnTop() {
        const QList<double> values = {30, 20, 10};
        TMyGraph graph;
        Fill(graph, values, gs3DBar, true);
        const QImage image = graph.RenderImage(kPicture);
        const Axes axes = FindAxes(image);
        // Each of the three items gets a third of the plot height.
        const int spacing = axes.Height() / 3;
        int previousTop = axes.bottom + 1;
        for (int i = 1; i <= 3; ++i) {
            const int item = 4 - i;  // slot 1 at the bottom holds the last item
            // Slot i, counted from the bottom, has its top i thirds up, so the loop moves upward
            // through items 3, 2 and 1.
            const int top = axes.bottom - i * axes.Height() / 3;
            const int middle = top + spacing * 3 / 8;
            // Each slot's top must be strictly above the previous one, which keeps the order
            // strict.
            QVERIFY(top < previousTop);
            previousTop = top;
            QCOMPARE(QColor(image.pixel(axes.left + 3, middle)), BarColor(item - 1));
            // The bar ends at its value, with its black outline one pixel before.
            const int end = ValueX(axes, values[item - 1], 5);
            QCOMPARE(QColor(image.pixel(end - 2, middle)), BarColor(item - 1));
            QVERIFY2(IsBlack(image.pixel(end - 1, middle)), qPrintable(Where(end - 1, middle)));
            // Its label left of the axis, clear of the ticks.
            QVERIFY(HasInk(image, QRect(QPoint(0, top), QPoint(axes.left - 12, top + spacing))));
        }
        // Top and end faces are drawn darker: blue and lime less 64 in every channel.
        QVERIFY(Contains(image, qRgb(0, 0, 191)));
        QVERIFY(Contains(image, qRgb(0, 191, 0)));
    }

    // More bars than pixels leave each bar only its outline, still where the bar stands.
    void thinnest3DBarsKeepTheirOutlines() {
        QList<double> values;
        // Values fall from 90 by 0.2 to 10.2. In a 300 by 300 picture the plot is narrower than
        // 400 pixels, so each bar has less than one pixel of width.
        for (int i = 0; i < 400; ++i) values << 90 - i * 0.2;
        TMyGraph graph;
        Fill(graph, values, gs3DBar);
        const QSize size(300, 300);
        const QImage image = graph.RenderImage(size);
        // The dense bars cover the axes, so the plot is measured from the same graph drawn without
        // a series.
        const Axes axes = PlotAxes(graph, size);
        QVERIFY(axes.Width() < values.size());
        for (int i = 1; i <= values.size(); ++i) {
            // Each bar's left edge must be black from its top all the way down to the axis.
            const int x = (i - 1) * axes.Width() / values.size() + axes.left;
            for (int y = ValueY(axes, values[i - 1], 10); y <= axes.bottom; ++y)
                QVERIFY2(IsBlack(image.pixel(x, y)), qPrintable(Where(x, y)));
        }
        // Two pixels above the first and tallest bar must stay clear, so the outlines go no higher
        // than the bars.
        const int above = ValueY(axes, values[0], 10) - 2;
        QVERIFY2(!IsBlack(image.pixel(axes.left + 1, above)), qPrintable(Where(axes.left, above)));
    }

    void negativeValuesReachBelowTheAxis() {
        TMyGraph graph;
        Fill(graph, {50, -20}, gs2DBar);
        const QImage image = graph.RenderImage(kPicture);
        const Axes axes = PlotAxes(graph, kPicture);
        // Three quarters across lies in the second bar. Three pixels below the axis must still
        // have its colour, because a negative bar reaches downward.
        const int x = axes.left + axes.Width() * 3 / 4;
        QCOMPARE(QColor(image.pixel(x, axes.bottom + 3)), BarColor(1));
    }

    void lineWithMeanAndDeviationLines() {
        const QList<double> values = {80, 60, 40, 20};
        TMyGraph graph;
        Fill(graph, values, gsLine);
        // The mean of 50 is drawn dashed. Mean plus and minus StdDev, 70 and 30, are drawn dotted.
        // Step 10 is used since the largest value is 80.
        graph.Mean = 50;
        graph.StdDev = 20;
        const QImage image = graph.RenderImage(kPicture);
        const Axes axes = PlotAxes(graph, kPicture);
        const double step = 10;
        // Away from the series line, which runs through the middle of the plot.
        const int x0 = axes.left + axes.Width() * 3 / 4;
        const int x1 = axes.right - 1;
        const double dashed = BlueShare(image, ValueY(axes, 50, step), x0, x1);
        // The allowed ranges keep the dashed line (over half blue) apart from the dotted lines
        // (under half blue).
        QVERIFY2(dashed > 0.5 && dashed < 0.9, qPrintable(QString::number(dashed)));
        for (const double value : {70.0, 30.0}) {
            const double dotted = BlueShare(image, ValueY(axes, value, step), axes.left + 2,
                                            axes.left + axes.Width() / 4);
            QVERIFY2(dotted > 0.2 && dotted < 0.5, qPrintable(QString::number(dotted)));
        }
        // Nothing is drawn at 90, which is above every value and both deviation lines.
        QCOMPARE(BlueShare(image, ValueY(axes, 90, step), axes.left + 10, x1), 0.0);
        for (int i = 1; i <= values.size(); ++i) {
            // Four items spread over the full width, from the left axis to the right end.
            const int x = (i - 1) * axes.Width() / 3 + axes.left;
            QCOMPARE(QColor(image.pixel(x, ValueY(axes, values[i - 1], step))), QColor(Qt::blue));
        }
    }

    void areaFillsBelowTheSeries() {
        TMyGraph graph;
        Fill(graph, {80, 40, 60}, gsArea);
        const QImage image = graph.RenderImage(kPicture);
        const Axes axes = PlotAxes(graph, kPicture);
        // Item 1 is at the left and item 2 at W/2, so a quarter across the series stands at 60,
        // between 80 and 40.
        const int x = axes.left + axes.Width() / 4;  // halfway between items 1 and 2: 60
        QCOMPARE(QColor(image.pixel(x, axes.bottom - 3)), QColor(Qt::blue));
        QCOMPARE(QColor(image.pixel(x, ValueY(axes, 55, 10))), QColor(Qt::blue));
        QCOMPARE(QColor(image.pixel(x, ValueY(axes, 65, 10))), QColor(Qt::white));
    }

    void noItemsShowNoData() {
        TMyGraph graph;
        graph.Title = QStringLiteral("Class Averages");
        const QImage image = graph.RenderImage(kPicture);
        // Every black pixel must lie in the top-left 120 by 40 corner and at least one must exist,
        // so no axes or bars are drawn.
        const QRect corner(0, 0, 120, 40);
        bool textInCorner = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!IsBlack(image.pixel(x, y))) continue;
                QVERIFY2(corner.contains(x, y), qPrintable(Where(x, y)));
                textInCorner = true;
            }
        }
        QVERIFY(textInCorner);
    }

    // Values no gradebook should hold, sizes too small for a plot, one item: pictures, no
    // crash.
    void unusualInputDrawsSafely_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("horizontal");
        // Every style is crossed with both orientations, giving ten rows.
        for (const int style : {gsNone, gs2DBar, gs3DBar, gsLine, gsArea}) {
            for (const bool horizontal : {false, true})
                QTest::addRow("style %d%s", style, horizontal ? " horizontal" : "")
                    << style << horizontal;
        }
    }
    void unusualInputDrawsSafely() {
        QFETCH(int, style);
        QFETCH(bool, horizontal);
        const double huge = std::numeric_limits<double>::max();
        // The inputs are 1e300, NaN, negative infinity and -5, then two largest doubles, then one
        // item, then none.
        const QList<QList<double>> series = {
            {1e300, std::nan(""), -std::numeric_limits<double>::infinity(), -5},
            {huge, huge},
            {42},
            {}};
        for (const QList<double>& values : series) {
            TMyGraph graph;
            Fill(graph, values, static_cast<TGraphStyle>(style), horizontal);
            // The empty series still gets a value, in slot 0, which Fill never uses.
            if (values.isEmpty()) graph.SetItemValue(0, 3);
            // Each render, down to a single pixel, must come back at exactly the size asked for.
            for (const QSize size : {kPicture, QSize(12, 9), QSize(1, 1)})
                QCOMPARE(graph.RenderImage(size).size(), size);
        }
    }

    void redrawsAtItsNewSize() {
        TMyGraph graph;
        Fill(graph, {70, 30}, gs2DBar);
        // After widening by 200 pixels, the left axis stays put and the plot's right end moves by
        // the full 200, so the extra width all goes to the plot.
        graph.resize(400, 300);
        const Axes narrow = FindAxes(graph.grab().toImage());
        graph.resize(600, 300);
        const Axes wide = FindAxes(graph.grab().toImage());
        QCOMPARE(wide.right - narrow.right, 200);
        QCOMPARE(wide.left, narrow.left);
    }

    void svgPictureDrawsBackAtAnySize() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("graphtmp.svg"));
        TMyGraph graph;
        Fill(graph, {37, 20, 5}, gs3DBar);
        graph.resize(kPicture);
        graph.show();
        QString error;
        QVERIFY2(graph.SaveToMetafile(path, &error), qPrintable(error));

        QSvgRenderer renderer(path);
        QVERIFY(renderer.isValid());
        // The saved picture's view box is the widget's size from its top-left corner.
        QCOMPARE(renderer.viewBox(), QRect(QPoint(0, 0), kPicture));
        const QImage direct = graph.RenderImage(kPicture);
        const Axes axes = FindAxes(direct);
        // A sixth of the way across and a fifth of the way up lies inside the first bar, which
        // reaches 37 of 50 on the step-5 scale.
        const QPoint bar(axes.left + axes.Width() / 6, axes.bottom - axes.Height() / 5);
        QCOMPARE(QColor(direct.pixel(bar)), BarColor(0));
        for (const double scale : {2.0, 0.5}) {
            QImage drawn(kPicture * scale, QImage::Format_ARGB32);
            drawn.fill(Qt::white);
            QPainter painter(&drawn);
            // QSvgRenderer scales its view box to fill the paint device, so the same point scaled
            // by 2 or 0.5 must land in the first bar again.
            renderer.render(&painter);
            painter.end();
            QCOMPARE(QColor(drawn.pixel(bar * scale)), BarColor(0));
        }
    }

    void pngPicture() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("chart.png"));
        TMyGraph graph;
        Fill(graph, {37, 20}, gs2DBar);
        graph.resize(kPicture);
        graph.show();
        QString error;
        QVERIFY2(graph.SaveToPng(path, &error), qPrintable(error));
        const QImage saved(path);
        QCOMPARE(saved.size(), kPicture);
        // The saved file, converted to premultiplied ARGB32, must match a fresh render pixel for
        // pixel.
        QCOMPARE(saved.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 graph.RenderImage(kPicture));
    }

    void failedSavesSayWhy() {
        QTemporaryDir folder;
        TMyGraph graph;
        Fill(graph, {37, 20}, gs2DBar);
        QString error;
        // Neither path's folder exists inside the temporary folder, so both saves must fail and
        // explain why in the error text.
        const QString missing = folder.filePath(QStringLiteral("no/such/folder/chart.svg"));
        QVERIFY(!graph.SaveToMetafile(missing, &error));
        QVERIFY(!error.isEmpty());
        error.clear();
        QVERIFY(!graph.SaveToPng(folder.filePath(QStringLiteral("no/chart.png")), &error));
        QVERIFY(!error.isEmpty());
    }
};

// This creates an application object, which the widget, resize and grab steps need.
QTEST_MAIN(TestMyGraph)
#include "tst_my_graph.moc"
