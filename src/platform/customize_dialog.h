#pragma once
// The dialog in which the user arranges the commands of the menus and the toolbar.

#include <QDialog>
#include <QIcon>
#include <QList>
#include <vector>

#include "action_bars.h"

class QComboBox;
class QListWidget;
class QPushButton;

namespace tq {

class TCustomizeDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TCustomizeDialog(QWidget* parent = nullptr);

    // Offers `commands` (their object names are the command names) for `layout`; Reset goes
    // back to `resetLayout`.
    void Load(const QList<QAction*>& commands, const TActionLayout& layout,
              const TActionLayout& resetLayout);
    // The layout as arranged so far.
    const TActionLayout& Layout() const { return layout_; }

  private:
    // A menu (by its position in the menu tree) or the toolbar.
    struct TBar {
        QString Title;
        std::vector<int> MenuPath;
        bool IsToolBar = false;
    };

    void AddBars(const std::vector<TLayoutItem>& items, const QString& prefix,
                 std::vector<int>& path);
    void FillBars(int current);
    void FillBarItems(int current);
    void UpdateButtons();
    std::vector<TLayoutItem>* CurrentItems();
    QAction* CommandOf(const TLayoutItem& item) const;
    QIcon ItemIcon(const TLayoutItem& item) const;
    QString ItemText(const TLayoutItem& item) const;

    void AddCommand();
    void RemoveItem();
    void MoveItem(int step);
    void ResetLayout();

    QList<QAction*> commands_;
    TActionLayout layout_;
    TActionLayout resetLayout_;
    std::vector<TBar> bars_;

    QComboBox* barCombo_;
    QListWidget* barItems_;
    QListWidget* commandList_;
    QPushButton* addButton_;
    QPushButton* removeButton_;
    QPushButton* upButton_;
    QPushButton* downButton_;
};

}  // namespace tq
