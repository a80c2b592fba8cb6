#include "prepared_report.h"

#include "text_layout.h"

namespace tq {

namespace {

const TMemoView* AsMemo(const TView& view) {
    return view.Kind() == TViewKind::vkMemo ? static_cast<const TMemoView*>(&view) : nullptr;
}

QFont FontOf(const TView& view) {
    const TMemoView* memo = AsMemo(view);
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

bool TItemStyle::Matches(const TView& view) const {
    if (view.Kind() != Kind || view.FrameSides != FrameSides || view.FrameWidth != FrameWidth ||
        view.FrameColor != FrameColor)
        return false;
    if (const TMemoView* memo = AsMemo(view)) return Text == *memo;
    if (view.Kind() == TViewKind::vkPicture)
        return static_cast<const TPictureView&>(view).KeepAspect == KeepAspect;
    return true;
}

QStringList LayoutLines(const TItemStyle& style, const QRect& rect, const QStringList& lines) {
    if (!(style.Text.Flags & kMemoWordWrap)) return lines;
    const int across = style.Text.Alignment & kAlignRotated ? rect.height() : rect.width();
    return WrapLines(lines, style.Metrics, across - 2 * kTextPadX);
}

int StretchedHeight(const TItemStyle& style, int lineCount) {
    return TextBlockHeight(style.Metrics, lineCount);
}

const TItemStyle* TPreparedReport::AddStyle(std::unique_ptr<TItemStyle> style) {
    styles_.push_back(std::move(style));
    return styles_.back().get();
}

}  // namespace tq
