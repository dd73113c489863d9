/*
 * Maps help-file paths to pages of the built-in help and shows them in one top-level window,
 * created on first use. HelpFilePath builds the path that callers pass around. HelpTopicUrl takes
 * the part after "::", splits off an anchor, and falls back to the contents page unless what
 * remains is a plain page name found under ":/help". OpenHelp passes the result to the single
 * window. That window holds a text browser and a hidden contents list whose rows carry page URLs.
 * Back and Forward follow the browser's history, and Contents shows the list.
 */
#include "app/HelpWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr const char* kContentsPage = "index.htm";

// The pages of the contents pane, in reading order.
const struct {
    const char* page;
    const char* title;
} kContents[] = {
    {"index.htm", "Contents"},
    {"navigation.htm", "Getting around"},
    {"parameters_screen.htm", "Parameters screen"},
    {"values_screen.htm", "Values screen"},
    {"items_screen.htm", "Items screen"},
    {"query_screen.htm", "Query editor"},
    {"view_screen.htm", "Query results"},
    {"view_howto.htm", "Viewing a report"},
};

// QPointer becomes null when the window is deleted, so Instance then creates a new one and
// Existing returns null.
QPointer<CHelpWindow> g_window;

QUrl PageUrl(const QString& page, const QString& anchor = {})
{
    // The anchor becomes the URL fragment, so the browser scrolls to it within the page.
    QUrl url(QStringLiteral("qrc:/help/") + page);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

}  // namespace

std::string HelpFilePath()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // For "/x/prog.exe" this gives "/x/prog.chm"; completeBaseName drops only the last suffix, so
    // "/x/a.b.exe" gives "/x/a.b.chm".
    return (program.path() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".chm"))
        .toStdString();
}

QUrl HelpTopicUrl(const std::string& helpPath)
{
    const QString path = QString::fromStdString(helpPath);
    // Only the first "::" counts; without one the result is the contents page.
    const qsizetype marker = path.indexOf(QLatin1String("::"));
    if (marker < 0)
        return PageUrl(kContentsPage);
    // Trace: "…chm::/view_howto.htm#print" gives topic "view_howto.htm" and anchor "print". All
    // leading slashes are removed.
    QString topic = path.mid(marker + 2);
    while (topic.startsWith(QLatin1Char('/')))
        topic.remove(0, 1);
    QString anchor;
    if (const qsizetype hash = topic.indexOf(QLatin1Char('#')); hash >= 0) {
        anchor = topic.mid(hash + 1);
        topic.truncate(hash);
    }
    // Only plain page names of the built-in help; anything else shows the contents.
    if (topic.isEmpty() || topic.contains(QLatin1Char('/')) ||
        topic.contains(QLatin1String("..")) || !QFile::exists(QStringLiteral(":/help/") + topic))
        return PageUrl(kContentsPage);
    return PageUrl(topic, anchor);
}

void OpenHelp(const std::string& helpPath, bool showContents)
{
    CHelpWindow::Instance()->ShowTopic(HelpTopicUrl(helpPath), showContents);
}

CHelpWindow* CHelpWindow::Instance()
{
    if (!g_window)
        g_window = new CHelpWindow;
    return g_window;
}

CHelpWindow* CHelpWindow::Existing() { return g_window; }

CHelpWindow::CHelpWindow()
    : QWidget(nullptr, Qt::Window), browser_(new QTextBrowser), contents_(new QListWidget)
{
    setWindowTitle(tr("Tavrin Help"));
    // Tells the application's last-window-closed check to ignore this ownerless window.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(760, 560);

    for (const auto& entry : kContents) {
        auto* row = new QListWidgetItem(tr(entry.title), contents_);
        // The page URL is stored under UserRole and read back by the itemClicked handler below.
        row->setData(Qt::UserRole, PageUrl(QString::fromLatin1(entry.page)));
    }
    connect(contents_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* row) { browser_->setSource(row->data(Qt::UserRole).toUrl()); });
    contents_->setMaximumWidth(200);

    // Links outside the built-in pages open externally; qrc links stay in this browser.
    browser_->setOpenExternalLinks(true);
    auto* bar = new QToolBar(this);
    QAction* back = bar->addAction(QIcon::fromTheme("go-previous"), tr("Back"), browser_,
                                   &QTextBrowser::backward);
    QAction* forward = bar->addAction(QIcon::fromTheme("go-next"), tr("Forward"), browser_,
                                      &QTextBrowser::forward);
    bar->addAction(QIcon::fromTheme("go-home"), tr("Contents"), this,
                   [this] { ShowTopic(PageUrl(kContentsPage), true); });
    // Both stay disabled until the browser reports history; the two connections keep them in step
    // from then on.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(contents_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(splitter);
    // The contents list stays hidden until ShowTopic is asked to show it; nothing here hides it
    // again.
    contents_->hide();
}

void CHelpWindow::ShowTopic(const QUrl& topic, bool showContents)
{
    browser_->setSource(topic);
    if (showContents)
        contents_->show();
    // show() alone leaves a minimized window minimized, so showNormal restores it; raise and
    // activate then bring it to the front.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

QUrl CHelpWindow::CurrentTopic() const { return browser_->source(); }

bool CHelpWindow::IsContentsShown() const { return !contents_->isHidden(); }
