/*
 * Builds the look shared by prepared items, measures and wraps framed text with it, and lets a
 * prepared report own the styles its items point to. A TItemStyle is made from a view, can be
 * copied at another font pixel size, and remembers text widths; LayoutLines wraps through that
 * memory when the text asks for word wrap, with LineRoom as the width.
 */
#include "prepared_report.h"

#include <algorithm>

#include "text_layout.h"

namespace tq {

namespace {

const TMemoView* AsMemo(const TView& view) {
    return view.Kind() == TViewKind::vkMemo ? static_cast<const TMemoView*>(&view) : nullptr;
}

QFont FontOf(const TView& view) {
    const TMemoView* memo = AsMemo(view);
    // Objects other than framed text get a default font.
    return memo ? ScaledFont(memo->FontName, memo->FontSize, memo->FontStyle) : QFont();
}

}  // namespace

TItemStyle::TItemStyle(const TView& view)
    : Kind(view.Kind()),
      FrameSides(view.FrameSides),
      FrameWidth(view.FrameWidth),
      FrameColor(view.FrameColor),
      Font(FontOf(view)),
      Metrics(Font) {
    if (const TMemoView* memo = AsMemo(view)) Text = *memo;
    if (view.Kind() == TViewKind::vkPicture)
        KeepAspect = static_cast<const TPictureView&>(view).KeepAspect;
}

std::unique_ptr<TItemStyle> TItemStyle::WithFontPixelSize(int pixelSize) const {
    auto style = std::make_unique<TItemStyle>(*this);
    // Clamped to at least one pixel; Metrics is rebuilt and the remembered widths dropped, because
    // both were copied from *this with the old font.
    style->Font.setPixelSize(std::max(pixelSize, 1));
    style->Metrics = QFontMetricsF(style->Font);
    style->advances_.clear();
    return style;
}

double TItemStyle::Advance(const QString& text) const {
    // Bounded, for reports whose texts hardly repeat (notes).
    constexpr qsizetype kMaxRemembered = 50000;
    const auto found = advances_.constFind(text);
    if (found != advances_.constEnd()) return *found;
    // When full, all entries are dropped at once rather than one by one; later texts refill it.
    if (advances_.size() >= kMaxRemembered) advances_.clear();
    const double advance = Metrics.horizontalAdvance(text);
    advances_.insert(text, advance);
    return advance;
}

bool TItemStyle::Matches(const TView& view) const {
    if (view.Kind() != Kind || view.FrameSides != FrameSides || view.FrameWidth != FrameWidth ||
        view.FrameColor != FrameColor)
        return false;
    // Framed text must also match in text format, pictures in KeepAspect; other kinds match on the
    // frame alone.
    if (const TMemoView* memo = AsMemo(view)) return Text == *memo;
    if (view.Kind() == TViewKind::vkPicture)
        return static_cast<const TPictureView&>(view).KeepAspect == KeepAspect;
    return true;
}

double LineRoom(const TItemStyle& style, const QRect& rect) {
    // Rotated text runs along the rect's height, so that is the room across a line; e.g. a width
    // of 200 with a padding of 2 leaves 196.
    const int across = style.Text.Alignment & kAlignRotated ? rect.height() : rect.width();
    return across - 2 * kTextPadX;
}

QStringList LayoutLines(const TItemStyle& style, const QRect& rect, const QStringList& lines,
                        bool* overflow) {
    if (overflow) *overflow = false;
    // Without word wrap the lines come back unchanged and overflow stays false.
    if (!(style.Text.Flags & kMemoWordWrap)) return lines;
    return WrapLines(
        lines, [&style](const QString& text) { return style.Advance(text); },
        LineRoom(style, rect), overflow);
}

int StretchedHeight(const TItemStyle& style, int lineCount) {
    return TextBlockHeight(style.Metrics, lineCount);
}

const TItemStyle* TPreparedReport::AddStyle(std::unique_ptr<TItemStyle> style) {
    styles_.push_back(std::move(style));
    // The pointer stays valid for the report's lifetime: styles_ holds unique_ptrs, so growing the
    // vector moves only the pointers, not the styles.
    return styles_.back().get();
}

}  // namespace tq
