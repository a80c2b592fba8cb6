#pragma once
// The objects of a report page: bands, framed text and pictures.

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QStringList>
#include <memory>

#include "report_types.h"

class QPainter;
class QRectF;
class QSvgRenderer;
class QImage;

namespace tq {

class TBandView;

enum class TViewKind { vkBand, vkMemo, vkPicture };

// Any object of a page. Geometry is in design units; frame and fill apply to framed text and
// pictures (a band ignores them).
class TView {
  public:
    virtual ~TView() = default;
    TView(const TView&) = delete;
    TView& operator=(const TView&) = delete;

    TViewKind Kind() const { return kind_; }
    bool IsBand() const { return kind_ == TViewKind::vkBand; }

    // A new object of the same class with all properties of this one (links excluded).
    virtual std::unique_ptr<TView> Clone() const = 0;
    // Copies every property of `source`, the selected flag included; the properties of the
    // derived class only when `source` is of the same class. Links are not copied.
    virtual void Assign(const TView& source);

    QRect Rect() const { return QRect(x, y, dx, dy); }
    void SetRect(const QRect& rect);
    int Right() const { return x + dx; }
    int Bottom() const { return y + dy; }
    // The rectangle widened by half the frame width on every framed side.
    QRect NormalRegion() const;
    // The normal region grown by 10 units on every side (room for selection marks).
    QRect ExtendedRegion() const;

    int x = 0;
    int y = 0;
    int dx = 0;
    int dy = 0;

    int FrameSides = 0;
    int FrameWidth = 1;
    QColor FrameColor = Qt::black;
    // An invalid colour means no fill.
    QColor FillColor;

    // Designer state, never stored: selection, the geometry saved at a selection change, the
    // mark bits of a band drag.
    bool Selected = false;
    QRect Saved;
    int Mark = 0;

    // The horizontal band and the cross band containing the top-left corner, as last set by
    // TReportPage::LinkObjectsToBands (null when none).
    TBandView* HorzBand = nullptr;
    TBandView* CrossBand = nullptr;

  protected:
    explicit TView(TViewKind kind) : kind_(kind) {}

  private:
    TViewKind kind_;
};

class TBandView : public TView {
  public:
    explicit TBandView(TBandKind kind = TBandKind::bkMasterData);
    std::unique_ptr<TView> Clone() const override;
    void Assign(const TView& source) override;

    bool IsCross() const { return IsCrossKind(BandKind); }

    TBandKind BandKind;
    // The dataset name of a data band or the condition text of a group header.
    QString DataSet;
    // Group header: every new group after the first starts on a new page.
    bool NewPageAfter = false;
    // Master and group headers: printed again at the top of every page (and column) that
    // continues their rows. On by default for those two kinds.
    bool RepeatOnNewPage = false;
    // Group footer: never printed apart from the last row of its group; when the two do not fit
    // together, that row moves to the next page (or column) with it.
    bool KeepTogether = false;
};

// How framed text sets its lines.
struct TTextFormat {
    QString FontName = QStringLiteral("Arial");
    int FontSize = 10;
    int FontStyle = 0;
    QColor FontColor = Qt::black;
    int Alignment = kAlignLeft | kAlignTop;
    int Flags = 0;

    bool operator==(const TTextFormat&) const = default;
};

// Framed text: lines with [bracketed names] that are expanded when the report is prepared.
class TMemoView : public TView, public TTextFormat {
  public:
    TMemoView();
    std::unique_ptr<TView> Clone() const override;
    void Assign(const TView& source) override;

    bool WordWrap() const { return Flags & kMemoWordWrap; }
    bool Stretched() const { return Flags & kMemoStretched; }
    bool Rotated() const { return Alignment & kAlignRotated; }
    // Sets the font name, cut to kMaxFontNameLength characters.
    void SetFontName(const QString& name);

    QStringList Lines;
};

// The memory that raster pictures may take once decoded, shared by all pictures of one
// template: a few hundred kilobytes of compressed picture can decode to gigabytes.
class TPictureBudget {
  public:
    static constexpr qint64 kTemplateBytes = qint64{128} << 20;
    explicit TPictureBudget(qint64 bytes = kTemplateBytes) : left_(bytes) {}
    // Takes `bytes` from what is left; false, taking nothing, when they do not fit.
    bool Take(qint64 bytes);
    // Whether a picture did not fit.
    bool Exceeded() const { return exceeded_; }

  private:
    qint64 left_;
    bool exceeded_ = false;
};

// A picture's bytes: SVG or any raster format Qt reads. Immutable once made.
class TPicture {
  public:
    ~TPicture();
    // Null with `error` set when the bytes are no picture or a raster picture would need more
    // memory, decoded, than is left of `budget` (without one, the budget of a template).
    static std::shared_ptr<const TPicture> FromData(const QByteArray& data, QString* error,
                                                    TPictureBudget* budget = nullptr);
    // Reads a picture file; null with `error` set when it is missing, too large or damaged.
    static std::shared_ptr<const TPicture> FromFile(const QString& path, QString* error);

    const QByteArray& Data() const { return data_; }
    bool IsSvg() const { return svg_ != nullptr; }
    // The natural size, used for the aspect ratio.
    QSizeF Size() const;
    // Draws into `target`, keeping the aspect ratio and centring when asked.
    void Draw(QPainter& painter, const QRectF& target, bool keepAspect) const;

  private:
    TPicture() = default;
    QByteArray data_;
    std::unique_ptr<QSvgRenderer> svg_;
    std::unique_ptr<QImage> image_;
};

class TPictureView : public TView {
  public:
    TPictureView() : TView(TViewKind::vkPicture) {}
    std::unique_ptr<TView> Clone() const override;
    void Assign(const TView& source) override;

    // Replaces the picture by the file's; on failure keeps no picture and sets `error`.
    bool LoadPicture(const QString& path, QString* error);

    std::shared_ptr<const TPicture> Picture;
    bool KeepAspect = true;
};

// A new object of the kind with the engine's defaults.
std::unique_ptr<TView> NewView(TViewKind kind);

}  // namespace tq
