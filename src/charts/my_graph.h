#pragma once
// TMyGraph: the editor's chart control. It draws one series of labelled values as a 2D bar
// chart, a 3D bar chart, a line graph or an area graph, vertical or (bars only) horizontal,
// with a value scale of ten steps, a centred title and a statistics line. It draws on any
// QPainter: the screen, a picture file, the printer. It knows nothing about gradebooks.

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace tq {

struct TGraphObj {
    QString Label;
    double Value = 0;
};

// The series, indexed from 0. Setting an item grows the list to reach it; slots never set read
// as an empty label and the value 0.
class TGraphObjList {
  public:
    int Count() const { return static_cast<int>(items_.size()); }
    QString Label(int i) const;
    double Value(int i) const;
    void SetLabel(int i, const QString& label);
    void SetValue(int i, double value);
    void Clear() { items_.clear(); }

  private:
    // The item at i, created (and the list grown) when needed; null for a negative index.
    TGraphObj* Reach(int i);

    std::vector<std::unique_ptr<TGraphObj>> items_;
};

enum TGraphStyle : std::uint8_t {
    gsNone = 0,
    gs2DBar = 1,
    gs3DBar = 2,
    gsLine = 3,
    gsArea = 4,
};

// "None", "2D bar", "3D bar", "Line", "Area" (exact text); any other name is gsNone.
TGraphStyle GraphStyleOfName(const QString& name);

// The colour of the bar with this 0-based colour number; the eight colours repeat.
QColor BarColor(int number);

// The scale step for the largest rounded value: the first of 1, 2, 5, 2, 4, 10, 3, 6, 15, ...
// (k times 1, 2 and 5 for k = 1, 2, 3, ...) whose tenfold reaches it.
double ScaleStep(double topValue);

class TMyGraph : public QWidget {
    Q_OBJECT

  public:
    explicit TMyGraph(QWidget* parent = nullptr);

    TGraphObjList Items;
    TGraphStyle Style = gsNone;
    // Bars run from the left axis to the right; honoured only by the two bar styles.
    bool Horizontal = false;
    // Drawn centred at the top.
    QString Title;
    // Drawn centred at the bottom: the statistics line.
    QString Subtitle;
    // The reference lines of the line style.
    double Mean = 0;
    double StdDev = 0;

    void ClearItems() { Items.Clear(); }
    // Negative indices are ignored.
    void SetItemLabel(int index, const QString& label) { Items.SetLabel(index, label); }
    void SetItemValue(int index, double value) { Items.SetValue(index, value); }
    // Repaints the control.
    void Refresh() { update(); }

    // Draws the whole chart on `painter` over an area of `width` x `height` from (0, 0). The
    // background is left as it is.
    void Draw(QPainter& painter, int width, int height) const;

    // The chart on a white picture of `size` pixels.
    QImage RenderImage(QSize size) const;
    // The size pictures are drawn at: the control's size while it has one, else the screen's.
    QSize PictureSize() const;

    // Writes the chart as an SVG picture (it draws back at any size) to `path`, replacing the
    // file only once the whole picture is written. False with `error` set when that failed.
    bool SaveToMetafile(const QString& path, QString* error = nullptr) const;
    // The same as a PNG picture.
    bool SaveToPng(const QString& path, QString* error = nullptr) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tq
