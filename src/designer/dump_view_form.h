#pragma once
// TDumpViewForm, the "Dump View" window: the page's margin edges and the position and size of
// one object in design units.

#include <QRect>
#include <QWidget>

class QLabel;

namespace tq {

class TReportPage;
class TView;

class TDumpViewForm : public QWidget {
    Q_OBJECT
  public:
    explicit TDumpViewForm(QWidget* parent = nullptr);

    // Takes the object to show and the page it lies on; the labels show them when the window
    // next turns visible.
    void SetObject(const TView& object, const TReportPage& page);
    // With an object: SetObject, then shows the window and brings it to the front. Without
    // one (nothing selected) nothing happens.
    void ShowObject(const TView* object, const TReportPage& page);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLabel* AddLabel(const QString& name, int left, int top);
    void FillLabels();

    // What the labels show, taken when the object is set: the window keeps no pointer into a
    // page that may change or lose the object meanwhile.
    int leftEdge_ = 0;
    int rightEdge_ = 0;
    int topEdge_ = 0;
    QRect object_;
    bool hasObject_ = false;

    QLabel* lLabel_;
    QLabel* rLabel_;
    QLabel* tLabel_;
    QLabel* xLabel_;
    QLabel* dxLabel_;
    QLabel* yLabel_;
    QLabel* dyLabel_;
};

}  // namespace tq
