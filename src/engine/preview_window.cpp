/*
 * Runs the modal preview dialog: a toolbar of zoom, paging, options, print, export and close
 * actions above a scroll area holding one page view, with the report's warnings below. ShowPage
 * clamps and stores the page index, then UpdateView works out the zoom from the current mode and
 * the viewport's room and hands page and zoom to TPreviewPageView, which sizes itself to match and
 * paints through PaintPage. An event filter on both the viewport and the page view turns wheel
 * events into zooming or page turns and refits on viewport resize. The report is only read,
 * through a shared pointer to const.
 */
#include "preview_window.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "file_dialogs.h"
#include "paths.h"
#include "prepared_report.h"
#include "prompter.h"
#include "render.h"
#include "report_output.h"
#include "report_printing.h"

namespace tq {

namespace {

// Grey space around the page, in pixels.
constexpr int kPageGap = 12;
// Applied to every zoom, whether set directly or computed by a mode, so a tiny viewport or a huge
// page never gives a zero or runaway page size.
constexpr double kMinZoom = 0.05;
constexpr double kMaxZoom = 12;
// Zoom factor of one wheel step.
constexpr double kWheelZoomStep = 1.15;

}  // namespace

// Paints one prepared page at the window's zoom.
class TPreviewPageView : public QWidget {
  public:
    explicit TPreviewPageView(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("PreviewPage"));
        // paintEvent covers every pixel itself, with the page or the window colour, so Qt need not
        // erase first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void SetPage(const TPreparedPage* page, double zoom) {
        page_ = page;
        // The widget becomes the page size times pixels per unit, e.g. 2100 units at 0.4 give 840
        // pixels; the scroll area scrolls over that size. A null page keeps the previous size.
        if (page) setFixedSize(qRound(page->Width * zoom), qRound(page->Height * zoom));
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (!page_) {
            painter.fillRect(rect(), palette().window());
            return;
        }
        // PaintPage fits the page's design units onto the whole widget rectangle.
        PaintPage(painter, *page_, QRectF(rect()));
    }

  private:
    const TPreparedPage* page_ = nullptr;
};

QString PreviewCaption(const QString& title) {
    const QString caption = QStringLiteral("Preview");
    return title.isEmpty() ? caption : caption + QStringLiteral(" - ") + title;
}

TPreviewWindow::TPreviewWindow(std::shared_ptr<const TPreparedReport> report, QWidget* parent)
    : QDialog(parent), report_(std::move(report)) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(PreviewCaption(report_->Title));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Built before the scroll area so that it comes first in the vertical layout, above the page.
    BuildToolBar();
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("PreviewScroll"));
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new TPreviewPageView(scroll_);
    scroll_->setWidget(view_);
    // Wheel events go to whichever widget is under the cursor, so both the viewport and the page
    // view are filtered; only the viewport's resizes refit the zoom.
    scroll_->viewport()->installEventFilter(this);
    view_->installEventFilter(this);
    layout->addWidget(scroll_, 1);
    if (!report_->Warnings.isEmpty()) {
        auto* warnings = new QLabel(report_->Warnings.join(QLatin1Char('\n')), this);
        warnings->setObjectName(QStringLiteral("WarningsLabel"));
        warnings->setWordWrap(true);
        warnings->setContentsMargins(6, 4, 6, 4);
        layout->addWidget(warnings);
    }
    resize(900, 1000);
    // Last, because it needs pageLabel_, scroll_ and view_ to exist.
    ShowPage(0);
}

TPreviewWindow::~TPreviewWindow() = default;

QAction* TPreviewWindow::AddAction(const QString& objectName, const QString& text,
                                   const QKeySequence& shortcut, void (TPreviewWindow::*slot)()) {
    auto* action = new QAction(text, this);
    action->setObjectName(objectName);
    action->setShortcut(shortcut);
    // Each action calls its member function on this window when triggered.
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void TPreviewWindow::BuildToolBar() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("PreviewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(AddAction(QStringLiteral("FitAction"), QStringLiteral("Fit"), {},
                             &TPreviewWindow::FitPage));
    bar->addAction(AddAction(QStringLiteral("ActualSizeAction"), QStringLiteral("100 %"), {},
                             &TPreviewWindow::ActualSize));
    bar->addAction(AddAction(QStringLiteral("WidthAction"), QStringLiteral("Width"), {},
                             &TPreviewWindow::FitWidth));
    bar->addSeparator();
    bar->addAction(AddAction(QStringLiteral("FirstAction"), QStringLiteral("First"),
                             QKeySequence(Qt::Key_Home), &TPreviewWindow::FirstPage));
    bar->addAction(AddAction(QStringLiteral("PrevAction"), QStringLiteral("Prev"),
                             QKeySequence(Qt::Key_PageUp), &TPreviewWindow::PriorPage));
    pageLabel_ = new QLabel(bar);
    pageLabel_->setObjectName(QStringLiteral("PageLabel"));
    pageLabel_->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(pageLabel_);
    bar->addAction(AddAction(QStringLiteral("NextAction"), QStringLiteral("Next"),
                             QKeySequence(Qt::Key_PageDown), &TPreviewWindow::NextPage));
    bar->addAction(AddAction(QStringLiteral("LastAction"), QStringLiteral("Last"),
                             QKeySequence(Qt::Key_End), &TPreviewWindow::LastPage));
    bar->addSeparator();
    bar->addAction(AddAction(QStringLiteral("OptionsAction"), QStringLiteral("Options"), {},
                             &TPreviewWindow::Options));
    bar->addAction(AddAction(QStringLiteral("PrintAction"), QStringLiteral("Print"),
                             QKeySequence::Print, &TPreviewWindow::Print));
    bar->addAction(AddAction(QStringLiteral("ExportPdfAction"), QStringLiteral("Export PDF"), {},
                             &TPreviewWindow::ExportPdf));
    // Closing this way leaves exit_ at peClose.
    bar->addAction(AddAction(QStringLiteral("CloseAction"), QStringLiteral("Close"), {},
                             &TPreviewWindow::reject));
    layout()->addWidget(bar);
}

int TPreviewWindow::PageCount() const { return report_->PageCount(); }

void TPreviewWindow::ShowPage(int index) {
    // The upper bound is at least 0, so with no pages page_ is 0 rather than -1; asking for index
    // 7 of a five-page report shows index 4.
    page_ = std::clamp(index, 0, std::max(PageCount() - 1, 0));
    pageLabel_->setText(PageCount() == 0
                            ? QStringLiteral("No pages")
                            : QStringLiteral("Page %1 of %2").arg(page_ + 1).arg(PageCount()));
    UpdateView();
    // Every page shown starts scrolled to its top; HandleWheel moves it afterwards when paging
    // backwards.
    scroll_->verticalScrollBar()->setValue(0);
}

void TPreviewWindow::SetZoomMode(TZoomMode mode) {
    zoomMode_ = mode;
    UpdateView();
}

void TPreviewWindow::SetZoom(double zoom) {
    // An explicit zoom leaves the fitting modes, so later resizes keep it.
    zoomMode_ = TZoomMode::zmCustom;
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    UpdateView();
}

double TPreviewWindow::ActualSizeZoom() const {
    // The screen's logical dots per inch divided by design units per inch gives pixels per design
    // unit.
    return static_cast<double>(logicalDpiX()) / kUnitsPerInch;
}

void TPreviewWindow::UpdateView() {
    const TPreparedPage* page =
        PageCount() > 0 ? &report_->Pages[static_cast<std::size_t>(page_)] : nullptr;
    if (page) {
        // The viewport's room when no scroll bars are shown, less the gap on each side.
        const QSize room = scroll_->maximumViewportSize() - QSize(2 * kPageGap, 2 * kPageGap);
        // max(…, 1) keeps a zero-sized page from dividing by zero.
        const double byWidth = static_cast<double>(room.width()) / std::max(page->Width, 1);
        const double byHeight = static_cast<double>(room.height()) / std::max(page->Height, 1);
        const int scrollBar = scroll_->verticalScrollBar()->sizeHint().width();
        switch (zoomMode_) {
            case TZoomMode::zmFit:
                zoom_ = std::min(byWidth, byHeight);
                break;
            case TZoomMode::zmWidth:
                // Width mode leaves room for the vertical scroll bar, which a page taller than the
                // viewport will show; e.g. room 800, bar 16 and page width 2000 give 0.392. Fit
                // mode needs no such room, since the whole page fits.
                zoom_ = static_cast<double>(room.width() - scrollBar) / std::max(page->Width, 1);
                break;
            case TZoomMode::zmActual:
                zoom_ = ActualSizeZoom();
                break;
            case TZoomMode::zmCustom:
                break;
        }
        zoom_ = std::clamp(zoom_, kMinZoom, kMaxZoom);
    }
    // Called without a page too, so the view drops its old page pointer and paints blank.
    view_->SetPage(page, zoom_);
}

void TPreviewWindow::FitPage() { SetZoomMode(TZoomMode::zmFit); }
void TPreviewWindow::ActualSize() { SetZoomMode(TZoomMode::zmActual); }
void TPreviewWindow::FitWidth() { SetZoomMode(TZoomMode::zmWidth); }
void TPreviewWindow::FirstPage() { ShowPage(0); }
void TPreviewWindow::PriorPage() { ShowPage(page_ - 1); }
void TPreviewWindow::NextPage() { ShowPage(page_ + 1); }
void TPreviewWindow::LastPage() { ShowPage(PageCount() - 1); }

void TPreviewWindow::Options() {
    // Set before closing so that Exit() reports peOptions once exec returns; done(Rejected) ends
    // the modal loop after the callback has run.
    exit_ = TPreviewExit::peOptions;
    if (OnOptions) OnOptions();
    done(QDialog::Rejected);
}

void TPreviewWindow::Print() { PrintWithDialog(*report_, this); }

void TPreviewWindow::ExportPdf() {
    TFileDialogRequest request;
    request.Title = QStringLiteral("Export PDF");
    request.Filter = QStringLiteral("PDF Files|*.pdf");
    request.DefaultExtension = QStringLiteral("pdf");
    request.InitialFolder = DocumentsFolder();
    // An untitled report is offered as "Report".
    request.FileName = report_->Title.isEmpty() ? QStringLiteral("Report") : report_->Title;
    request.MustExist = false;
    const TFileDialogResult chosen = FileDialogs().GetSaveFileName(request);
    if (!chosen.Accepted()) return;
    try {
        WritePdfFile(*report_, chosen.FileName);
    } catch (const TReportError& e) {
        // Only TReportError is caught here; the message is shown and the window stays open.
        Prompter().Error(e.Message());
    }
}

bool TPreviewWindow::HandleWheel(QWheelEvent* event) {
    // A standard wheel notch is 120 in angleDelta; integer division drops smaller deltas, and a
    // zero step count returns false so the scroll area handles the event as usual.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) return false;
    if (event->modifiers() & Qt::ControlModifier) {
        // e.g. two notches forward at zoom 0.5 give 0.5 × 1.15² ≈ 0.661, then clamped by SetZoom.
        SetZoom(zoom_ * std::pow(kWheelZoomStep, steps));
        return true;
    }
    QScrollBar* bar = scroll_->verticalScrollBar();
    // A page with nothing to scroll is both at the top and at the bottom, so either direction can
    // turn the page.
    const bool atTop = bar->value() == bar->minimum();
    const bool atBottom = bar->value() == bar->maximum();
    // A negative step is a turn toward the user, i.e. scrolling down.
    if (steps < 0 && atBottom && page_ + 1 < PageCount()) {
        NextPage();
        return true;
    }
    if (steps > 0 && atTop && page_ > 0) {
        PriorPage();
        // ShowPage has just scrolled to the top; jumping to the bottom lets backwards reading
        // continue from the earlier page's end.
        bar->setValue(bar->maximum());
        return true;
    }
    return false;
}

bool TPreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    // Handled wheel events are consumed so the scroll area does not scroll as well.
    if (event->type() == QEvent::Wheel && HandleWheel(static_cast<QWheelEvent*>(event)))
        return true;
    // Only Fit and Width depend on the viewport's size; Actual and Custom keep their zoom on
    // resize.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize &&
        zoomMode_ != TZoomMode::zmCustom && zoomMode_ != TZoomMode::zmActual)
        UpdateView();
    // Resize events always continue to the scroll area, which still lays out its contents.
    return QDialog::eventFilter(watched, event);
}

TPreviewExit ShowPreview(std::shared_ptr<const TPreparedReport> report, QWidget* parent,
                         const QString& caption, std::function<void()> onOptions) {
    TPreviewWindow window(std::move(report), parent);
    // Replaces the title the constructor set from the report.
    window.setWindowTitle(caption);
    // Set before exec, the only time the Options action can be triggered.
    window.OnOptions = std::move(onOptions);
    window.exec();
    return window.Exit();
}

}  // namespace tq
