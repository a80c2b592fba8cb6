#pragma once
// A program's help: HTML topic pages in a folder, shown in a help window, found by context
// number through the program's topic table; short popup texts for single controls.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

class QTextBrowser;
class QPushButton;

namespace tq {

// One row of a program's topic table: the page "<Topic>.htm" documents context `Context`.
struct THelpTopic {
    int Context;
    QString Topic;
};

// A program's popup help texts by string number (a control's context number plus 666).
using THelpTexts = std::map<int, QString>;

// How far a popup text's string number lies from its context number.
constexpr int kPopupTextOffset = 666;

// The help folder of a program: "help/<program>" in the program folder.
QString HelpFolderFor(const QString& program);

// Gives a control a context number (0 removes it); F1 and popup help use it.
void SetHelpContext(QWidget* control, int context);
// The control's own context number, 0 when it has none.
int HelpContext(const QWidget* control);

// The window showing help pages: back, forward, contents and close above the page.
class THelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit THelpWindow(const QString& folder);

    // Shows the page at `path` (a file in the help folder) and brings the window forward.
    void ShowPage(const QString& path);
    QTextBrowser* Browser() const { return browser_; }

  signals:
    void contentsRequested();

  private:
    void FollowLink(const QUrl& link);
    void UpdateTitle();

    QString folder_;
    QTextBrowser* browser_;
    QPushButton* backButton_;
    QPushButton* forwardButton_;
};

class THelpSystem : public QObject {
    Q_OBJECT
  public:
    THelpSystem(const QString& folder, std::vector<THelpTopic> topics, THelpTexts popupTexts = {});
    ~THelpSystem() override;

    const QString& Folder() const { return folder_; }
    // The topic of the first table row with this context; empty when there is none.
    QString TopicOf(int context) const;
    // The file of a topic page ("<topic>.htm" or ".html", or the name as given when it has
    // one of these extensions), found whatever its letter case; empty when there is none.
    QString PagePath(const QString& topic) const;
    // The text shown as popup help for a context; empty when there is none.
    QString PopupText(int context) const;

    // Shows the topic of `context`; a number without a topic shows nothing. False when
    // nothing was shown.
    bool ShowContext(int context);
    // Shows a topic page; a missing page or folder is reported in a message box.
    bool ShowTopic(const QString& topic);
    // Shows "contents.htm", else "index.htm".
    bool ShowContents();
    // Shows the popup text of `context` at the middle of the top edge of `control` when that
    // control carries this context, else at the mouse position. False when there is no text.
    bool ShowPopup(int context, QWidget* control = nullptr);

    // F1 in `window` shows the topic of the focused control's context (or the nearest
    // ancestor's inside the window), else the contents.
    void InstallHelpKey(QWidget* window);
    // Routes What's-This clicks (the title bar's help button, Shift+F1) on any control with a
    // context to ShowPopup, for every window of the program.
    void InstallPopupHelp();

    // The help window, null until a page was shown.
    THelpWindow* Window() const { return window_.get(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool ShowPage(const QString& path);
    bool FolderExists() const;
    void ShowForFocus(QWidget* window);

    QString folder_;
    std::vector<THelpTopic> topics_;
    THelpTexts popupTexts_;
    std::unique_ptr<THelpWindow> window_;
};

}  // namespace tq
