/*
 * Shows one report object's place on its page in a separate window of fixed-position labels.
 * SetObject copies the page's left, right and top edges and the object's rectangle; ShowObject
 * does that and then shows the window. showEvent fills the labels from those copies only when the
 * program itself shows the window. Until an object is set, the labels keep the captions given at
 * construction.
 */
#include "dump_view_form.h"

#include <QLabel>
#include <QShowEvent>

#include "report_page.h"
#include "report_view.h"

namespace tq {

namespace {

constexpr int kWindowWidth = 544;
constexpr int kWindowHeight = 375;

}  // namespace

// Qt::Window makes the form its own top-level window even though it has a parent.
TDumpViewForm::TDumpViewForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("DumpViewForm"));
    setWindowTitle(QStringLiteral("Dump View"));
    lLabel_ = AddLabel(QStringLiteral("LLabel"), 16, 16);
    rLabel_ = AddLabel(QStringLiteral("RLabel"), 16, 40);
    // The right-edge label starts with the caption "LMargin" instead of its own name.
    rLabel_->setText(QStringLiteral("LMargin"));
    tLabel_ = AddLabel(QStringLiteral("TLabel"), 136, 16);
    // This label is not kept, so FillLabels leaves its caption as it is.
    AddLabel(QStringLiteral("Label2"), 136, 40);
    xLabel_ = AddLabel(QStringLiteral("XLabel"), 16, 72);
    dxLabel_ = AddLabel(QStringLiteral("DXLabel"), 16, 96);
    yLabel_ = AddLabel(QStringLiteral("YLabel"), 136, 72);
    dyLabel_ = AddLabel(QStringLiteral("DYLabel"), 136, 96);
    resize(kWindowWidth, kWindowHeight);
}

// A label captioned with its own name until the first showing.
QLabel* TDumpViewForm::AddLabel(const QString& name, int left, int top) {
    auto* label = new QLabel(name, this);
    label->setObjectName(name);
    label->move(left, top);
    return label;
}

void TDumpViewForm::SetObject(const TView& object, const TReportPage& page) {
    leftEdge_ = page.LeftEdge();
    rightEdge_ = page.RightEdge();
    topEdge_ = page.TopEdge();
    object_ = object.Rect();
    hasObject_ = true;
}

void TDumpViewForm::ShowObject(const TView* object, const TReportPage& page) {
    if (!object) return;
    SetObject(*object, page);
    show();
    raise();
    activateWindow();
}

// Filled only when the program shows the window, not when the window system restores it.
void TDumpViewForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) FillLabels();
}

void TDumpViewForm::FillLabels() {
    // Before any SetObject, the labels keep their construction captions.
    if (!hasObject_) return;
    const auto setNumber = [](QLabel* label, const QString& prefix, int value) {
        label->setText(prefix + QString::number(value));
        label->adjustSize();
    };
    setNumber(lLabel_, QString(), leftEdge_);
    setNumber(rLabel_, QString(), rightEdge_);
    setNumber(tLabel_, QString(), topEdge_);
    // Positions are relative to the margins: an object at x 150 on a page whose left edge is 50
    // shows "x = 100".
    setNumber(xLabel_, QStringLiteral("x = "), object_.x() - leftEdge_);
    setNumber(dxLabel_, QStringLiteral("dx = "), object_.width());
    setNumber(yLabel_, QString(), object_.y() - topEdge_);
    setNumber(dyLabel_, QString(), object_.height());
}

}  // namespace tq
