#pragma once
// TDebugBandsForm, the "Debug Bands" window: the bands of the report with their kinds, titles
// and data sources, one line each, and the page's column count.

#include <QWidget>

class QListWidget;

namespace tq {

class TGBReport;

class TDebugBandsForm : public QWidget {
    Q_OBJECT
  public:
    explicit TDebugBandsForm(QWidget* parent = nullptr);

    // Refills the list from the report's band listing.
    void Refill(const TGBReport& report);
    // Refills the list, shows the window and brings it to the front.
    void ShowBands(const TGBReport& report);

    QListWidget* ListBox() const { return listBox_; }

  private:
    QListWidget* listBox_;
};

}  // namespace tq
