#include "debug_bands_form.h"

#include <QListWidget>
#include <QStringList>
#include <QVBoxLayout>

#include "gb_report.h"

namespace tq {

namespace {

constexpr int kWindowWidth = 544;
constexpr int kWindowHeight = 375;

}  // namespace

TDebugBandsForm::TDebugBandsForm(QWidget* parent)
    : QWidget(parent, Qt::Window), listBox_(new QListWidget(this)) {
    setObjectName(QStringLiteral("DebugBandsForm"));
    setWindowTitle(QStringLiteral("Debug Bands"));
    listBox_->setObjectName(QStringLiteral("ListBox1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(listBox_);
    resize(kWindowWidth, kWindowHeight);
}

void TDebugBandsForm::Refill(const TGBReport& report) {
    QStringList lines;
    report.ListBands(lines);
    listBox_->clear();
    listBox_->addItems(lines);
}

void TDebugBandsForm::ShowBands(const TGBReport& report) {
    Refill(report);
    show();
    raise();
    activateWindow();
}

}  // namespace tq
