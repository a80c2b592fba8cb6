/*
 * Implements the page objects: copying between them, their framed regions, and pictures that hold
 * SVG or decoded raster data. Clone makes an object of the same class and fills it with Assign.
 * Assign copies the base properties and then, only when the source is of the same class, that
 * class's own. TPicture::FromData chooses SVG or raster from the bytes and charges the decoded
 * raster size to a TPictureBudget before decoding. FromFile adds a file size limit and the file
 * name to the errors.
 */
#include "report_view.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

namespace tq {

namespace {

// Pictures larger than this are refused rather than read into memory.
constexpr qint64 kMaxPictureBytes = 32 * 1024 * 1024;

// Only the first 1024 bytes are searched for "<svg", except that an XML declaration in that head
// lets the tag appear anywhere in the data.
bool LooksLikeSvg(const QByteArray& data) {
    const QByteArray head = data.left(1024);
    return head.contains("<svg") || (head.contains("<?xml") && data.contains("<svg"));
}

// Centres the scaled size in the target. For example, a 200x100 picture in a 100x100 target gives
// a 100x50 rectangle moved down by 25. An empty size returns the target unchanged.
QRectF AspectFitted(const QRectF& target, const QSizeF& size) {
    if (size.isEmpty()) return target;
    const QSizeF scaled = size.scaled(target.size(), Qt::KeepAspectRatio);
    return QRectF(target.x() + (target.width() - scaled.width()) / 2,
                  target.y() + (target.height() - scaled.height()) / 2, scaled.width(),
                  scaled.height());
}

}  // namespace

// HorzBand and CrossBand are not copied; the target keeps its own links.
void TView::Assign(const TView& source) {
    x = source.x;
    y = source.y;
    dx = source.dx;
    dy = source.dy;
    FrameSides = source.FrameSides;
    FrameWidth = source.FrameWidth;
    FrameColor = source.FrameColor;
    FillColor = source.FillColor;
    Selected = source.Selected;
    Saved = source.Saved;
    Mark = source.Mark;
}

void TView::SetRect(const QRect& rect) {
    x = rect.x();
    y = rect.y();
    dx = rect.width();
    dy = rect.height();
}

// Bands never grow. Half the width uses integer division, so a frame width of 1 adds nothing,
// while a width of 4 moves each framed side 2 units outward.
QRect TView::NormalRegion() const {
    const int half = FrameWidth / 2;
    QRect region = Rect();
    if (IsBand() || half <= 0) return region;
    return region.adjusted(FrameSides & kFrameLeft ? -half : 0, FrameSides & kFrameTop ? -half : 0,
                           FrameSides & kFrameRight ? half : 0,
                           FrameSides & kFrameBottom ? half : 0);
}

QRect TView::ExtendedRegion() const { return NormalRegion().adjusted(-10, -10, 10, 10); }

// Master and group headers start with RepeatOnNewPage on; every other kind starts with it off.
TBandView::TBandView(TBandKind kind)
    : TView(TViewKind::vkBand),
      BandKind(kind),
      RepeatOnNewPage(kind == TBandKind::bkMasterHeader || kind == TBandKind::bkGroupHeader) {}

std::unique_ptr<TView> TBandView::Clone() const {
    auto copy = std::make_unique<TBandView>(BandKind);
    copy->Assign(*this);
    return copy;
}

void TBandView::Assign(const TView& source) {
    TView::Assign(source);
    // BandKind is copied too, so assigning one band to another also changes the target's kind.
    if (const auto* band = dynamic_cast<const TBandView*>(&source)) {
        BandKind = band->BandKind;
        DataSet = band->DataSet;
        NewPageAfter = band->NewPageAfter;
        RepeatOnNewPage = band->RepeatOnNewPage;
        KeepTogether = band->KeepTogether;
    }
}

TMemoView::TMemoView() : TView(TViewKind::vkMemo) {}

std::unique_ptr<TView> TMemoView::Clone() const {
    auto copy = std::make_unique<TMemoView>();
    copy->Assign(*this);
    return copy;
}

void TMemoView::Assign(const TView& source) {
    TView::Assign(source);
    if (const auto* memo = dynamic_cast<const TMemoView*>(&source)) {
        Lines = memo->Lines;
        // Copies the whole TTextFormat part (font, colour, alignment, flags) in one assignment.
        static_cast<TTextFormat&>(*this) = *memo;
    }
}

void TMemoView::SetFontName(const QString& name) { FontName = name.left(kMaxFontNameLength); }

// On failure nothing is taken, and the exceeded flag stays set from then on. Smaller requests can
// still fit afterwards: with 100 left, Take(150) fails and leaves 100, then Take(60) succeeds.
bool TPictureBudget::Take(qint64 bytes) {
    if (bytes > left_) {
        exceeded_ = true;
        return false;
    }
    left_ -= bytes;
    return true;
}

namespace {

// The memory a raster picture takes decoded, from its header; 4 bytes a pixel when the header
// does not say.
qint64 DecodedBytes(const QImageReader& reader) {
    // Returns 0 when the header gives no size, so such a picture takes nothing from the budget.
    // Depths below 8 bits count as 8, and the result rounds up to whole bytes. For example,
    // 1000x1000 at 32 bits gives 4,000,000 bytes.
    const QSize size = reader.size();
    if (!size.isValid()) return 0;
    const QImage::Format format = reader.imageFormat();
    const int depth =
        format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    return (qint64{size.width()} * size.height() * std::max(depth, 8) + 7) / 8;
}

}  // namespace

TPicture::~TPicture() = default;

std::shared_ptr<const TPicture> TPicture::FromData(const QByteArray& data, QString* error,
                                                   TPictureBudget* budget) {
    // The bytes stay in the picture both for Data and as the buffer the raster reader reads from.
    std::shared_ptr<TPicture> picture(new TPicture);
    picture->data_ = data;
    if (LooksLikeSvg(data)) {
        picture->svg_ = std::make_unique<QSvgRenderer>(data);
        // An SVG that does not parse falls through to the damaged-picture error.
        if (picture->svg_->isValid()) return picture;
    } else {
        QBuffer buffer(&picture->data_);
        QImageReader reader(&buffer);
        TPictureBudget ownBudget;
        // Without a budget, a fresh one of kTemplateBytes is used for this picture alone. The
        // message states the kTemplateBytes figure in megabytes.
        if (!(budget ? *budget : ownBudget).Take(DecodedBytes(reader))) {
            if (error)
                *error = QStringLiteral(
                             "The pictures need more than %1 MB of memory once decoded; use "
                             "smaller pictures.")
                             .arg(TPictureBudget::kTemplateBytes >> 20);
            return nullptr;
        }
        // A read that yields a null image gives the damaged-picture error, and the bytes already
        // taken from the budget stay taken.
        auto image = std::make_unique<QImage>(reader.read());
        if (!image->isNull()) {
            picture->image_ = std::move(image);
            return picture;
        }
    }
    if (error) *error = QStringLiteral("The picture is damaged or of an unknown format.");
    return nullptr;
}

// The file size limit is checked before anything is read, and the messages name only the file, not
// its path. FromData gets no budget here, so each file is measured against a template's budget of
// its own.
std::shared_ptr<const TPicture> TPicture::FromFile(const QString& path, QString* error) {
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error =
                QStringLiteral("Picture file %1 cannot be read: %2").arg(name, file.errorString());
        return nullptr;
    }
    if (file.size() > kMaxPictureBytes) {
        if (error) *error = QStringLiteral("Picture file %1 is too large.").arg(name);
        return nullptr;
    }
    QString reason;
    auto picture = FromData(file.readAll(), &reason);
    if (!picture && error) *error = QStringLiteral("Picture file %1: %2").arg(name, reason);
    return picture;
}

// Gives the SVG's default size, else the image's pixel size, else an empty size; an empty size
// makes Draw fill the whole target.
QSizeF TPicture::Size() const {
    if (svg_) return svg_->defaultSize();
    return image_ ? QSizeF(image_->size()) : QSizeF();
}

void TPicture::Draw(QPainter& painter, const QRectF& target, bool keepAspect) const {
    const QRectF area = keepAspect ? AspectFitted(target, Size()) : target;
    if (svg_) {
        svg_->render(&painter, area);
    } else if (image_) {
        painter.drawImage(area, *image_);
    }
}

std::unique_ptr<TView> TPictureView::Clone() const {
    auto copy = std::make_unique<TPictureView>();
    copy->Assign(*this);
    return copy;
}

void TPictureView::Assign(const TView& source) {
    TView::Assign(source);
    if (const auto* picture = dynamic_cast<const TPictureView*>(&source)) {
        Picture = picture->Picture;
        KeepAspect = picture->KeepAspect;
    }
}

// On failure Picture becomes null, so the earlier picture is dropped.
bool TPictureView::LoadPicture(const QString& path, QString* error) {
    Picture = TPicture::FromFile(path, error);
    return Picture != nullptr;
}

std::unique_ptr<TView> NewView(TViewKind kind) {
    switch (kind) {
        case TViewKind::vkBand:
            return std::make_unique<TBandView>();
        case TViewKind::vkMemo:
            return std::make_unique<TMemoView>();
        case TViewKind::vkPicture:
            return std::make_unique<TPictureView>();
    }
    // Reached only for a value outside the three enumerators.
    return nullptr;
}

}  // namespace tq
