#pragma once
// The titles of a page's bands, drawn in a gutter beside the page instead of on it, so that
// they never lie under the objects: each title level with its band.

#include <QString>
#include <QWidget>
#include <vector>

namespace tq {

class TReport;
class TReportPage;

class TBandTitleGutter : public QWidget {
    Q_OBJECT
  public:
    explicit TBandTitleGutter(QWidget* parent = nullptr);

    // The page whose bands are titled (null shows none); both outlive their use here.
    void SetPage(const TReport* report, const TReportPage* page);

    // A title and the span of its band on the page, in design units.
    struct TTitle {
        QString Text;
        int Top = 0;
        int Bottom = 0;
    };
    // The titles of the horizontal bands, top to bottom. The detail rows of a crosstab,
    // which have no title of their own, are titled by their grade column part.
    std::vector<TTitle> Titles() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const TReport* report_ = nullptr;
    const TReportPage* page_ = nullptr;
};

}  // namespace tq
