#pragma once
// The small pictures of the designer's toolbar buttons, drawn in code.

#include <QColor>
#include <QIcon>
#include <QString>

namespace tq {

// The icon of a toolbar button by its control name ("BoldBtn", "FrameTopBtn"); buttons without
// a drawing of their own get a badge of their hint's initials.
QIcon DesignerIcon(const QString& controlName, const QString& hint);
// A colour swatch: a square of `color` (crossed out when the colour is invalid, i.e. none).
QIcon SwatchIcon(const QColor& color);

}  // namespace tq
