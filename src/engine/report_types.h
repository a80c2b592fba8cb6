#pragma once
// Units, band kinds and the bit values of framed text shared by the whole report engine.

#include <QString>
#include <stdexcept>

namespace tq {

// All report geometry is in whole design units, 91 per inch, origin at the page's top-left.
constexpr int kUnitsPerInch = 91;
// The paper code of a page whose size is its own (not one of the printer's papers).
constexpr int kCustomPaper = 256;

inline double UnitsToPoints(double units) { return units * 72.0 / kUnitsPerInch; }
inline double PointsToUnits(double points) { return points * kUnitsPerInch / 72.0; }

// The kinds of bands. The three cross kinds are vertical columns; all others are horizontal.
enum class TBandKind {
    bkPageHeader,
    bkPageFooter,
    bkGroupHeader,
    bkGroupFooter,
    bkMasterHeader,
    bkMasterData,
    bkMasterFooter,
    bkReportSummary,
    bkCrossHeader,
    bkCrossData,
    bkCrossFooter,
    bkOverlay,
    bkNone,
};
constexpr int kBandKindCount = static_cast<int>(TBandKind::bkNone);

bool IsCrossKind(TBandKind kind);
// The engine's name of a band kind ("PageHeader", "MasterData", ...); "None" for bkNone.
QString BandKindName(TBandKind kind);
// The kind of an engine name; bkNone for a name that is not one.
TBandKind BandKindFromName(const QString& name);

enum class TOrientation { orPortrait, orLandscape };

// Framed text: alignment bits.
constexpr int kAlignLeft = 0;
constexpr int kAlignRight = 1;
constexpr int kAlignCenter = 2;
constexpr int kAlignHorzMask = 3;
constexpr int kAlignRotated = 4;
constexpr int kAlignTop = 0;
constexpr int kAlignVCenter = 8;
constexpr int kAlignBottom = 16;
constexpr int kAlignVertMask = kAlignVCenter | kAlignBottom;

// Framed text: flags.
constexpr int kMemoStretched = 1;
constexpr int kMemoWordWrap = 2;

// Frame sides of any object.
constexpr int kFrameRight = 1;
constexpr int kFrameBottom = 2;
constexpr int kFrameLeft = 4;
constexpr int kFrameTop = 8;
constexpr int kFrameAll = kFrameRight | kFrameBottom | kFrameLeft | kFrameTop;

// Font style bits.
constexpr int kFontBold = 1;
constexpr int kFontItalic = 2;
constexpr int kFontUnderline = 4;

// Framed text keeps font names this short.
constexpr int kMaxFontNameLength = 31;

// An error of the report engine: a damaged or unreadable template, a failed write.
class TReportError : public std::runtime_error {
  public:
    explicit TReportError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

}  // namespace tq
