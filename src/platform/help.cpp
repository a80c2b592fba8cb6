/*
 * Shows the HTML pages in a program's help folder in one shared help window, and maps the numeric
 * help context stored on a widget to a topic page or a popup text. THelpSystem looks up a page for
 * a topic, trying the .htm and .html extensions and ignoring letter case. It creates the window on
 * first use and passes the path to THelpWindow::ShowPage. An F1 shortcut installed per window
 * shows the topic of the focused control, or else the contents. An application-wide event filter
 * answers What's This requests with popup texts. Links are followed only inside the help folder,
 * and pages that cannot be found are reported through Prompter().Warning.
 */
#include "help.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWhatsThis>

#include "paths.h"
#include "prompter.h"

namespace tq {

namespace {

// A context of 0 means none. It is stored as an invalid QVariant, which HelpContext reads back as
// 0.
const char* const kContextProperty = "tqHelpContext";

// The order matters: PagePath tries ".htm" before ".html".
const QStringList kPageExtensions = {QStringLiteral(".htm"), QStringLiteral(".html")};
// ShowContents shows the first of these topics that has a page.
const QStringList kContentsTopics = {QStringLiteral("contents"), QStringLiteral("index")};

bool HasPageExtension(const QString& name) {
    for (const QString& extension : kPageExtensions) {
        if (name.endsWith(extension, Qt::CaseInsensitive)) return true;
    }
    return false;
}

// A topic names a file in the help folder, never a path that could lead out of it.
bool IsPlainFileName(const QString& name) {
    // Without "/" and "\" and with "." and ".." excluded, the topic cannot name a file outside
    // folder_.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && name != QStringLiteral("..") &&
           name != QStringLiteral(".");
}

// The file `name` in `folder`, matched exactly or else ignoring letter case (topic tables and
// links were written for a file system that ignores it).
QString FindFile(const QString& folder, const QString& name) {
    // An exact name wins. Otherwise the first entry in entryList order that matches when letter
    // case is ignored is used. A missing folder lists no entries and gives an empty string.
    const QDir dir(folder);
    if (dir.exists(name)) return dir.absoluteFilePath(name);
    for (const QString& entry : dir.entryList(QDir::Files)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.absoluteFilePath(entry);
    }
    return {};
}

bool IsInsideFolder(const QString& path, const QString& folder) {
    // Canonical paths resolve ".." and symbolic links, and they are empty for paths that do not
    // exist, so such paths fail. The appended "/" stops a sibling folder from passing: with root
    // ".../help/gb", ".../help/gbx/a.htm" is rejected, and so is the root itself.
    const QString root = QDir(folder).canonicalPath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !root.isEmpty() && !canonical.isEmpty() && canonical.startsWith(root + QLatin1Char('/'));
}

bool IsWebLink(const QUrl& link) {
    // Only these schemes, in any letter case, go to the desktop. Every other link is treated as a
    // file that must lie in the help folder.
    const QString scheme = link.scheme().toLower();
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https") ||
           scheme == QStringLiteral("mailto");
}

// The context of `control` or of its nearest ancestor that has one, up to its window.
QWidget* ControlWithContext(QWidget* control) {
    // The widget's own context is checked before the isWindow test, so a window's own context
    // counts. The search then stops, and contexts of an owning window's widgets are never used.
    for (QWidget* widget = control; widget; widget = widget->parentWidget()) {
        if (HelpContext(widget) != 0) return widget;
        if (widget->isWindow()) break;
    }
    return nullptr;
}

}  // namespace

QString HelpFolderFor(const QString& program) {
    return QDir(ProgramFolder()).absoluteFilePath(QStringLiteral("help/") + program);
}

void SetHelpContext(QWidget* control, int context) {
    // Setting 0 removes the context instead of storing it.
    control->setProperty(kContextProperty, context == 0 ? QVariant() : QVariant(context));
}

int HelpContext(const QWidget* control) {
    // A null control, or one without the property, reads as 0.
    return control ? control->property(kContextProperty).toInt() : 0;
}

THelpWindow::THelpWindow(const QString& folder)
    : folder_(folder),
      browser_(new QTextBrowser(this)),
      backButton_(new QPushButton(tr("&Back"), this)),
      forwardButton_(new QPushButton(tr("&Forward"), this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    // An open help window then does not keep the application running after its other windows
    // close.
    setAttribute(Qt::WA_QuitOnClose, false);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // The browser does not navigate by itself. Every clicked link reaches FollowLink through
    // anchorClicked, which decides where it may lead.
    browser_->setOpenLinks(false);
    backButton_->setObjectName(QStringLiteral("BackBtn"));
    forwardButton_->setObjectName(QStringLiteral("ForwardBtn"));
    auto* contentsButton = new QPushButton(tr("C&ontents"), this);
    contentsButton->setObjectName(QStringLiteral("ContentsBtn"));
    auto* closeButton = new QPushButton(tr("&Close"), this);
    closeButton->setObjectName(QStringLiteral("CloseBtn"));

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {backButton_, forwardButton_, contentsButton}) {
        // Keeps each navigation button from becoming the default button that Enter presses.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);

    // The buttons stay disabled until the browser reports history through backwardAvailable and
    // forwardAvailable.
    backButton_->setEnabled(false);
    forwardButton_->setEnabled(false);
    connect(backButton_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forwardButton_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, backButton_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forwardButton_, &QPushButton::setEnabled);
    // THelpSystem connects this signal to ShowContents when it creates the window.
    connect(contentsButton, &QPushButton::clicked, this, &THelpWindow::contentsRequested);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(browser_, &QTextBrowser::anchorClicked, this, &THelpWindow::FollowLink);
    // Each new page updates the title with the page's document title.
    connect(browser_, &QTextBrowser::sourceChanged, this, &THelpWindow::UpdateTitle);
    resize(720, 560);
    UpdateTitle();
}

void THelpWindow::ShowPage(const QString& path) {
    browser_->setSource(QUrl::fromLocalFile(path), QTextDocument::HtmlResource);
    // Asked from a modal dialog, the help window must be modal too, or the dialog keeps it
    // from being scrolled or clicked until the dialog closes.
    QWidget* modal = QApplication::activeModalWidget();
    const Qt::WindowModality modality =
        modal != nullptr && modal != this ? Qt::ApplicationModal : Qt::NonModal;
    // The window is hidden before its modality changes and shown again below. For example, a
    // window first opened from the main window and later asked for from a modal dialog is hidden,
    // made application-modal and shown again.
    if (windowModality() != modality) {
        hide();
        setWindowModality(modality);
    }
    // raise and activateWindow bring a window that is already open to the front.
    show();
    raise();
    activateWindow();
}

// Links stay inside the help folder; web addresses open in the user's browser.
void THelpWindow::FollowLink(const QUrl& link) {
    if (IsWebLink(link)) {
        QDesktopServices::openUrl(link);
        return;
    }
    // Resolving against the current page makes relative links work. The fragment is kept so the
    // browser can jump to the anchor.
    const QUrl target = browser_->source().resolved(link);
    const QFileInfo wanted(target.toLocalFile());
    const QString path = FindFile(wanted.absolutePath(), wanted.fileName());
    // A page that is missing or outside the help folder gives a warning and leaves the current
    // page shown.
    if (path.isEmpty() || !IsInsideFolder(path, folder_)) {
        Prompter().Warning(tr("The help page \"%1\" was not found.").arg(link.toString()));
        return;
    }
    QUrl page = QUrl::fromLocalFile(path);
    page.setFragment(target.fragment());
    browser_->setSource(page, QTextDocument::HtmlResource);
}

void THelpWindow::UpdateTitle() {
    const QString title = tr("%1 Help").arg(QGuiApplication::applicationDisplayName());
    const QString page = browser_->documentTitle();
    setWindowTitle(page.isEmpty() ? title : title + QStringLiteral(" - ") + page);
}

THelpSystem::THelpSystem(const QString& folder, std::vector<THelpTopic> topics,
                         THelpTexts popupTexts)
    : folder_(folder), topics_(std::move(topics)), popupTexts_(std::move(popupTexts)) {}

THelpSystem::~THelpSystem() = default;

// The first row with the context wins. An unknown context gives an empty topic, and ShowContext
// then returns false without a warning.
QString THelpSystem::TopicOf(int context) const {
    for (const THelpTopic& row : topics_) {
        if (row.Context == context) return row.Topic;
    }
    return {};
}

// A topic with a page extension is looked up as given. "grades" tries "grades.htm" and then
// "grades.html", each ignoring letter case.
QString THelpSystem::PagePath(const QString& topic) const {
    if (!IsPlainFileName(topic)) return {};
    if (HasPageExtension(topic)) return FindFile(folder_, topic);
    for (const QString& extension : kPageExtensions) {
        const QString path = FindFile(folder_, topic + extension);
        if (!path.isEmpty()) return path;
    }
    return {};
}

QString THelpSystem::PopupText(int context) const {
    // Popup texts are keyed by the context plus kPopupTextOffset. A missing key gives an empty
    // text.
    const auto text = popupTexts_.find(context + kPopupTextOffset);
    return text == popupTexts_.end() ? QString() : text->second;
}

bool THelpSystem::ShowContext(int context) {
    const QString topic = TopicOf(context);
    return !topic.isEmpty() && ShowTopic(topic);
}

bool THelpSystem::ShowTopic(const QString& topic) {
    // FolderExists shows its own warning, so there is no second message here.
    if (!FolderExists()) return false;
    const QString path = PagePath(topic);
    if (path.isEmpty()) {
        Prompter().Warning(tr("The help page \"%1\" was not found in the folder \"%2\".")
                               .arg(topic, QDir::toNativeSeparators(folder_)));
        return false;
    }
    return ShowPage(path);
}

bool THelpSystem::ShowContents() {
    if (!FolderExists()) return false;
    for (const QString& topic : kContentsTopics) {
        const QString path = PagePath(topic);
        if (!path.isEmpty()) return ShowPage(path);
    }
    Prompter().Warning(tr("The help contents were not found in the folder \"%1\".")
                           .arg(QDir::toNativeSeparators(folder_)));
    return false;
}

bool THelpSystem::ShowPopup(int context, QWidget* control) {
    const QString text = PopupText(context);
    if (text.isEmpty()) return false;
    // The popup sits at the top centre of the control when that control carries this context, and
    // at the mouse cursor otherwise.
    const bool atControl = control && HelpContext(control) == context;
    const QPoint position =
        atControl ? control->mapToGlobal(QPoint(control->width() / 2, 0)) : QCursor::pos();
    QWhatsThis::showText(position, text, control);
    return true;
}

void THelpSystem::InstallHelpKey(QWidget* window) {
    // Parented to the window and active while focus is anywhere inside it, so each window needs
    // its own call.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setContext(Qt::WindowShortcut);
    connect(key, &QShortcut::activated, this, [this, window] { ShowForFocus(window); });
}

void THelpSystem::InstallPopupHelp() { qApp->installEventFilter(this); }

// QueryWhatsThis only asks whether help exists, and accepting it says yes. WhatsThis shows the
// popup. Controls without a popup text are left to normal handling by returning false.
bool THelpSystem::eventFilter(QObject* watched, QEvent* event) {
    const bool query = event->type() == QEvent::QueryWhatsThis;
    if (!query && event->type() != QEvent::WhatsThis) return false;
    QWidget* control = ControlWithContext(qobject_cast<QWidget*>(watched));
    if (!control || PopupText(HelpContext(control)).isEmpty()) return false;
    event->accept();
    if (!query) ShowPopup(HelpContext(control), control);
    return true;
}

bool THelpSystem::ShowPage(const QString& path) {
    if (!window_) {
        // The window is created once and reused for every later page. The system owns it, so it is
        // destroyed together with the system.
        window_ = std::make_unique<THelpWindow>(folder_);
        connect(window_.get(), &THelpWindow::contentsRequested, this, &THelpSystem::ShowContents);
    }
    window_->ShowPage(path);
    return true;
}

bool THelpSystem::FolderExists() const {
    // The warning comes on every call while the folder is missing.
    if (QFileInfo(folder_).isDir()) return true;
    Prompter().Warning(tr("The help files were not found: the folder \"%1\" does not exist.")
                           .arg(QDir::toNativeSeparators(folder_)));
    return false;
}

void THelpSystem::ShowForFocus(QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    // The focused control counts only when it lies inside `window`. Otherwise the window's own
    // context is used. A context without a topic falls back to the contents.
    QWidget* control = focus && window->isAncestorOf(focus) ? ControlWithContext(focus) : nullptr;
    if (!control) control = ControlWithContext(window);
    if (control && !TopicOf(HelpContext(control)).isEmpty()) {
        ShowContext(HelpContext(control));
    } else {
        ShowContents();
    }
}

}  // namespace tq
