#pragma once
// The preview window: one prepared page at a time, zoomed to fit, to the page width or to its
// real size, with paging, printing, PDF export and the owner's "Options" button.

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QKeySequence;
class QLabel;
class QScrollArea;
class QWheelEvent;

namespace tq {

class TPreparedReport;
class TPreviewPageView;

// How the preview was left.
enum class TPreviewExit { peClose, peOptions };
enum class TZoomMode { zmFit, zmActual, zmWidth, zmCustom };

// "Preview", followed by " - " and the report title when there is one.
QString PreviewCaption(const QString& title);

class TPreviewWindow : public QDialog {
    Q_OBJECT

  public:
    explicit TPreviewWindow(std::shared_ptr<const TPreparedReport> report,
                            QWidget* parent = nullptr);
    ~TPreviewWindow() override;

    int PageCount() const;
    // The page shown, counted from 0.
    int CurrentPage() const { return page_; }
    void ShowPage(int index);

    TZoomMode ZoomMode() const { return zoomMode_; }
    // Screen pixels per design unit.
    double Zoom() const { return zoom_; }
    void SetZoomMode(TZoomMode mode);
    // Zooms to `zoom` pixels per design unit (within sensible limits).
    void SetZoom(double zoom);
    // The zoom of real size on this screen.
    double ActualSizeZoom() const;

    TPreviewExit Exit() const { return exit_; }
    // Called when "Options" is pressed, before the window closes.
    std::function<void()> OnOptions;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QAction* AddAction(const QString& objectName, const QString& text, const QKeySequence& shortcut,
                       void (TPreviewWindow::*slot)());
    void BuildToolBar();
    void UpdateView();
    void FitPage();
    void ActualSize();
    void FitWidth();
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    void Options();
    void Print();
    void ExportPdf();
    // Ctrl+wheel zooms; the wheel turns pages when the page has nothing to scroll.
    bool HandleWheel(QWheelEvent* event);

    std::shared_ptr<const TPreparedReport> report_;
    QScrollArea* scroll_ = nullptr;
    TPreviewPageView* view_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    int page_ = 0;
    TZoomMode zoomMode_ = TZoomMode::zmFit;
    double zoom_ = 1;
    TPreviewExit exit_ = TPreviewExit::peClose;
};

// Shows the preview modally with `caption`; returns how it was left.
TPreviewExit ShowPreview(std::shared_ptr<const TPreparedReport> report, QWidget* parent,
                         const QString& caption, std::function<void()> onOptions = {});

}  // namespace tq
