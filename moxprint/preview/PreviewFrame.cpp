#include "moxprint/preview/PreviewFrame.h"

#include "moxprint/core/MoxDocument.h"
#include "moxprint/preview/MailSender.h"
#include "moxprint/preview/PreviewClient.h"
#include "moxprint/preview/PreviewRuler.h"
#include "moxprint/preview/PreviewStatusBar.h"
#include "moxprint/preview/PreviewTexts.h"
#include "moxprint/preview/PrintJob.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The virtual key code of a Qt key (letters and digits are their ASCII codes).
int VirtualKeyOf(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    switch (qtKey) {
    case Qt::Key_Backspace: return MOX_VK_BACK;
    case Qt::Key_Tab: return MOX_VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return MOX_VK_RETURN;
    case Qt::Key_Escape: return MOX_VK_ESCAPE;
    case Qt::Key_PageUp: return MOX_VK_PRIOR;
    case Qt::Key_PageDown: return MOX_VK_NEXT;
    case Qt::Key_End: return MOX_VK_END;
    case Qt::Key_Home: return MOX_VK_HOME;
    case Qt::Key_Left: return MOX_VK_LEFT;
    case Qt::Key_Up: return MOX_VK_UP;
    case Qt::Key_Right: return MOX_VK_RIGHT;
    case Qt::Key_Down: return MOX_VK_DOWN;
    case Qt::Key_Insert: return MOX_VK_INSERT;
    case Qt::Key_Delete: return MOX_VK_DELETE;
    case Qt::Key_Shift: return MOX_VK_SHIFT;
    case Qt::Key_Control: return MOX_VK_CONTROL;
    case Qt::Key_Alt: return MOX_VK_MENU;
    default: break;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return MOX_VK_F1 + (qtKey - Qt::Key_F1);
    return 0;
}

bool ModifierDown(int virtualKey, Qt::KeyboardModifiers modifiers)
{
    switch (virtualKey) {
    case MOX_VK_CONTROL: return modifiers & Qt::ControlModifier;
    case MOX_VK_SHIFT: return modifiers & Qt::ShiftModifier;
    case MOX_VK_MENU: return modifiers & Qt::AltModifier;
    default: return false;  // other keys cannot be told held on this platform
    }
}

// A host that set no icon theme (or a platform that knows no theme folders) still gets the
// pictures of the desktop's installed theme; a button whose picture no theme has shows its text.
void UseDesktopIcons()
{
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory))
        if (!paths.contains(folder))
            paths << folder;
    QIcon::setThemeSearchPaths(paths);
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("breeze"));
    else if (QIcon::fallbackThemeName().isEmpty())
        QIcon::setFallbackThemeName(QStringLiteral("breeze"));
}

}  // namespace

RFrameWindow::RFrameWindow(MoxDocument& document, QWidget* host)
    : QWidget(host,
              (document.openFlags & MOX_OPEN_CHILD_PREVIEW) || !host ? Qt::Widget : Qt::Window),
      document_(document), host_(host),
      child_((document.openFlags & MOX_OPEN_CHILD_PREVIEW) && host)
{
    setObjectName(QStringLiteral("Mox Layout Kit Frame"));
    setWindowTitle(QString::fromLocal8Bit(document.title.c_str()));
    language_ = LanguageOfLocale(QLocale::system().name());
    const uint32_t flags = document.openFlags;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildToolBar();
    layout->addWidget(toolBar_);
    toolBar_->setVisible(!(flags & MOX_OPEN_NO_TOOLBAR));

    auto* middle = new QGridLayout;
    middle->setSpacing(0);
    client_ = new MoxPreviewClient(document, *this);
    xRuler_ = new MoxRuler(Qt::Horizontal, *client_, this);
    yRuler_ = new MoxRuler(Qt::Vertical, *client_, this);
    corner_ = new QLabel(QStringLiteral("cm"), this);
    corner_->setAlignment(Qt::AlignCenter);
    corner_->setFixedSize(MoxRuler::kThickness, MoxRuler::kThickness);
    middle->addWidget(corner_, 0, 0);
    middle->addWidget(xRuler_, 0, 1);
    middle->addWidget(yRuler_, 1, 0);
    middle->addWidget(client_, 1, 1);
    const bool rulers = !(flags & MOX_OPEN_NO_RULERS);
    for (QWidget* ruler : {static_cast<QWidget*>(xRuler_), static_cast<QWidget*>(yRuler_),
                           static_cast<QWidget*>(corner_)})
        ruler->setVisible(rulers);
    layout->addLayout(middle, 1);

    statusBar_ = new MoxStatusBar(flags, this);
    statusBar_->setVisible(!(flags & MOX_OPEN_NO_STATUSBAR));
    layout->addWidget(statusBar_);
    connect(statusBar_, &MoxStatusBar::pageChosen, this, &RFrameWindow::GotoVisiblePage);
    connect(statusBar_, &MoxStatusBar::pageSegmentClicked, this,
            [this] { Command(CmdPageNumber); });

    setFocusProxy(client_);
    mailEnabled_ = MailCommandAvailable();
    RetranslateTexts();
    ReadVisibleSheet();
    if (child_) {
        host->installEventFilter(this);
        FollowHost();
    } else {
        resize(800, 900);
    }
    document.preview = this;
    UpdateBars();
    client_->UpdateScrollRanges();
}

RFrameWindow::~RFrameWindow()
{
    if (destroying_)
        return;  // DestroyWindow dealt with the document already
    // Destroyed with the host window: the document goes with it under auto delete.
    document_.preview = nullptr;
    if (document_.options.autoDelete)
        delete &document_;
}

// ---- Tool bar ---------------------------------------------------------------------------------

void RFrameWindow::AddAction(int command, int tipText, const char* iconName)
{
    QAction* action = toolBar_->addAction(QIcon::fromTheme(QString::fromLatin1(iconName)), {});
    action->setData(command);
    connect(action, &QAction::triggered, this, [this, command] { Command(command); });
    actions_[command] = action;
    tipOf_[command] = tipText;
}

void RFrameWindow::BuildToolBar()
{
    UseDesktopIcons();
    toolBar_ = new QToolBar(this);
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setAccessibleName(QStringLiteral("Preview tools"));
    const uint32_t flags = document_.openFlags;
    if (!(flags & MOX_OPEN_NO_PRINT))
        AddAction(CmdPrint, TextPrint, "document-print");
    if (!(flags & MOX_OPEN_NO_MAIL))
        AddAction(CmdMail, TextMail, "mail-send");
    if (!(flags & MOX_OPEN_NO_ZOOM)) {
        toolBar_->addSeparator();
        AddAction(CmdScale11, TextScale11, "zoom-original");
        AddAction(CmdFullPage, TextFullPage, "zoom-fit-best");
        AddAction(CmdZoomIn, TextZoomIn, "zoom-in");
        AddAction(CmdZoomOut, TextZoomOut, "zoom-out");
    }
    if (flags & MOX_OPEN_GRID_BUTTON) {
        toolBar_->addSeparator();
        AddAction(CmdGrid, TextGrid, "view-grid");
    }
    if (!(flags & MOX_OPEN_NO_NAVIGATION)) {
        toolBar_->addSeparator();
        AddAction(CmdFirstPage, TextFirstPage, "go-first");
        AddAction(CmdPreviousPage, TextPreviousPage, "go-previous");
        AddAction(CmdNextPage, TextNextPage, "go-next");
        AddAction(CmdLastPage, TextLastPage, "go-last");
    }
    if (!(flags & MOX_OPEN_NO_HELP) || !(flags & MOX_OPEN_NO_INFO))
        toolBar_->addSeparator();
    if (!(flags & MOX_OPEN_NO_HELP))
        AddAction(CmdHelp, TextHelp, "help-contents");
    if (!(flags & MOX_OPEN_NO_INFO))
        AddAction(CmdInformation, TextInformation, "help-about");
    if (!(flags & MOX_OPEN_NO_CLOSE)) {
        toolBar_->addSeparator();
        AddAction(CmdClose, TextClose, "window-close");
    }
}

QAction* RFrameWindow::Action(int command) const
{
    const auto found = actions_.find(command);
    return found == actions_.end() ? nullptr : found->second;
}

void RFrameWindow::RetranslateTexts()
{
    // The tool tip is the button's text too: a button without a theme icon shows it, and it is
    // the button's accessible name.
    for (const auto& [command, action] : actions_) {
        const QString tip = UiText(tipOf_[command], language_);
        action->setText(tip);
        action->setToolTip(tip);
    }
    statusBar_->SetToolTips(UiText(TextZoomFactor, language_), UiText(TextPageEntry, language_),
                            UiText(TextStatus, language_));
    SetStatusText(statusText_);
    UpdateBars();
}

// ---- Commands ---------------------------------------------------------------------------------

bool RFrameWindow::KeyAllowed(int command) const
{
    const uint32_t flags = document_.openFlags;
    switch (command) {
    case CmdPrint: return !(flags & MOX_OPEN_NO_PRINT);
    case CmdMail: return !(flags & MOX_OPEN_NO_MAIL) && mailEnabled_;
    case CmdClose: return !(flags & MOX_OPEN_NO_CLOSE) && closeEnabled_;
    case CmdGrid: return (flags & MOX_OPEN_GRID_BUTTON) != 0;
    default: return true;
    }
}

bool RFrameWindow::RunKeyFunction(int index)
{
    if (index < 0 || index >= kKeyFunctionCount)
        return false;
    const int command = CommandOfKeyFunction(index);
    if (command == 0) {
        client_->ScrollByKeyFunction(index);
        return true;
    }
    if (KeyAllowed(command))
        Command(command);
    return true;
}

bool RFrameWindow::HandleKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const int index = keys_.Lookup(VirtualKeyOf(qtKey),
                                   [&](int modifier) { return ModifierDown(modifier, modifiers); });
    if (index < 0)
        return false;
    RunKeyFunction(index);
    return true;
}

void RFrameWindow::Command(int command)
{
    if (command != CmdPageNumber)
        statusBar_->ClosePageBox();
    const int count = document_.PageCount();
    const int visible = document_.pages->VisibleNumber();
    switch (command) {
    case CmdScale11: SetZoom(1.0); break;
    case CmdClose:
        QMetaObject::invokeMethod(
            this, [this] { RequestClose(); }, Qt::QueuedConnection);
        break;
    case CmdFullPage: SetZoom(document_.scale.minimum); break;
    case CmdHelp:
        if (document_.options.helpRouting)
            document_.PostHostMessage(MoxMessage::Help, 0);
        else
            ShowUsage();
        break;
    case CmdInformation: ShowInformation(); break;
    case CmdFirstPage: GotoVisiblePage(1); break;
    case CmdLastPage: GotoVisiblePage(count); break;
    case CmdNextPage:
        if (visible < count)
            GotoVisiblePage(visible + 1);
        break;
    case CmdPreviousPage:
        if (visible > 1)
            GotoVisiblePage(visible - 1);
        break;
    case CmdPrint:
        RunPrintJob(document_, document_.options.printSetupDialog == 0 ? PrinterChoice::Dialog
                                                                       : PrinterChoice::Defaults);
        break;
    case CmdZoomIn:
        document_.scale.ZoomIn();
        AfterZoomChange();
        break;
    case CmdZoomOut:
        document_.scale.ZoomOut();
        AfterZoomChange();
        break;
    case CmdGrid:
        document_.options.gridVisible = document_.options.gridVisible ? 0 : 1;
        client_->viewport()->update();
        break;
    case CmdPageNumber: statusBar_->OpenPageBox(visible); break;
    case CmdMail: {
        document_.SendHostMessage(MoxMessage::BeforeMail, 0);
        SendDocumentByMail(document_);
        document_.SendHostMessage(MoxMessage::AfterMail, uintptr_t(document_.lastError));
        break;
    }
    default: break;
    }
}

// ---- View -------------------------------------------------------------------------------------

void RFrameWindow::SetZoom(double zoom)
{
    document_.scale.SetZoom(zoom);
    AfterZoomChange();
}

void RFrameWindow::AfterZoomChange()
{
    client_->UpdateScrollRanges();
    UpdateRulers();
    UpdateBars();
}

void RFrameWindow::GotoVisiblePage(int number)
{
    const int page = std::clamp(number, 1, document_.PageCount());
    if (page == document_.pages->VisibleNumber()) {
        UpdateBars();
        return;
    }
    document_.pages->SetVisibleNumber(page);
    ReadVisibleSheet();
    client_->UpdateScrollRanges();
    UpdateRulers();
    UpdateBars();
}

void RFrameWindow::ReadVisibleSheet()
{
    WithVisiblePage(
        [this](const MoxPage& page) { visibleSheet_ = QSize(page.width, page.height); });
}

void RFrameWindow::WithVisiblePage(const std::function<void(const MoxPage&)>& paint)
{
    const int current = document_.CurrentPageNumber();
    const int visible = std::clamp(document_.pages->VisibleNumber(), 1, document_.PageCount());
    try {
        document_.GotoPage(visible);
        paint(document_.CurrentPage());
        document_.GotoPage(current);
    } catch (...) {
        // A page the file cannot give is shown empty; the document stays where it was.
    }
}

void RFrameWindow::UpdateBars()
{
    const MoxViewScale& scale = document_.scale;
    const int count = document_.PageCount();
    const int visible = std::clamp(document_.pages->VisibleNumber(), 1, count);
    auto enable = [this](int command, bool on) {
        if (QAction* action = Action(command))
            action->setEnabled(on);
    };
    enable(CmdFullPage, scale.zoom > scale.minimum);
    enable(CmdZoomOut, scale.zoom > scale.minimum);
    enable(CmdZoomIn, scale.zoom < scale.maximum);
    enable(CmdScale11, scale.zoom != 1.0 && scale.maximum >= 1.0);
    if (count > 1) {
        enable(CmdFirstPage, visible > 1);
        enable(CmdPreviousPage, visible > 1);
        enable(CmdNextPage, visible < count);
        enable(CmdLastPage, visible < count);
    }
    enable(CmdMail, mailEnabled_);
    enable(CmdClose, closeEnabled_);
    statusBar_->SetPageText(QStringLiteral("%1 / %2").arg(visible).arg(count));
    statusBar_->SetZoomText(QStringLiteral("x ") + QString::number(scale.zoom, 'g', 4));
    statusBar_->SetPageRange(count, visible, document_.options.pageScrollerTracking != 0);
}

void RFrameWindow::UpdateRulers()
{
    xRuler_->update();
    yRuler_->update();
}

void RFrameWindow::Refresh()
{
    if (!isVisible())
        return;
    ReadVisibleSheet();
    client_->UpdateScrollRanges();
    UpdateRulers();
    UpdateBars();
}

void RFrameWindow::SetRulersInInches(bool inches)
{
    xRuler_->SetInches(inches);
    yRuler_->SetInches(inches);
    corner_->setText(inches ? QStringLiteral("in.") : QStringLiteral("cm"));
}

void RFrameWindow::SetCloseButtonEnabled(bool on)
{
    closeEnabled_ = on;
    UpdateBars();
}

void RFrameWindow::SetMailButtonEnabled(bool on)
{
    mailEnabled_ = on && MailCommandAvailable();
    UpdateBars();
}

void RFrameWindow::SetStatusText(const QString& text)
{
    statusText_ = text;
    statusBar_->SetStatusText(text.isEmpty() ? UiText(TextReady, language_) : text);
}

void RFrameWindow::SetLanguage(int language)
{
    language_ = language;
    RetranslateTexts();
    update();
}

void RFrameWindow::Show(int mode)
{
    if (mode == MOX_SHOW_HIDE) {
        hide();
        return;
    }
    if (mode != MOX_SHOW_NORMAL && mode != MOX_SHOW_MAXIMIZED)
        return;
    const bool wasHidden = !isVisible();
    if (wasHidden) {
        document_.pages->SetVisibleNumber(1);
        ReadVisibleSheet();
    }
    if (child_) {
        FollowHost();
        show();
    } else if (mode == MOX_SHOW_MAXIMIZED) {
        showMaximized();
    } else {
        showNormal();
    }
    client_->UpdateScrollRanges();
    if (wasHidden)
        client_->ScrollToTop();
    UpdateBars();
    client_->viewport()->update();
}

void RFrameWindow::Center(int width, int height, QWidget* reference)
{
    QScreen* screen = reference ? reference->screen() : this->screen();
    const QRect available = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    QSize size = this->size();
    if (width > 0)
        size.setWidth(width);
    else if (width == -2)
        size.setWidth(available.width());
    if (height > 0)
        size.setHeight(height);
    else if (height == -2)
        size.setHeight(available.height());
    resize(size);
    const QRect over =
        reference ? QRect(reference->mapToGlobal(QPoint(0, 0)), reference->size()) : available;
    QPoint place = over.center() - QPoint(size.width() / 2, size.height() / 2);
    place.setX(std::max(0, std::min(place.x(), available.right() + 1 - size.width())));
    place.setY(std::max(0, std::min(place.y(), available.bottom() + 1 - size.height())));
    move(child_ ? mapFromGlobal(place) : place);
}

void RFrameWindow::FollowHost()
{
    if (child_ && host_)
        setGeometry(host_->rect());
}

bool RFrameWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == host_ && event->type() == QEvent::Resize)
        FollowHost();
    return QWidget::eventFilter(watched, event);
}

// ---- Dialogs ----------------------------------------------------------------------------------

void RFrameWindow::ShowUsage()
{
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("Usage"));
    dialog->setWindowTitle(QStringLiteral("Usage"));
    auto* layout = new QVBoxLayout(dialog);
    auto* text = new QLabel(UsageText(), dialog);
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog->open();
}

void RFrameWindow::ShowInformation()
{
    auto* box = new QMessageBox(QMessageBox::Information, UiText(TextInformation, language_),
                                InformationText(MoxGetVersion(nullptr)), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("Information"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// ---- Closing ----------------------------------------------------------------------------------

bool RFrameWindow::MayClose() const { return !document_.printing; }

void RFrameWindow::RequestClose()
{
    if (!MayClose())
        return;
    if (document_.SendHostMessage(MoxMessage::CanClose, 0) != 0)
        return;
    if (document_.options.autoDelete) {
        DestroyWindow();
        return;
    }
    hide();
    document_.PostHostMessage(MoxMessage::CloseWindow, 0);
}

void RFrameWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (!destroying_)
        RequestClose();
}

void RFrameWindow::DestroyWindow()
{
    if (destroying_)
        return;
    destroying_ = true;
    hide();
    setEnabled(false);
    if (host_ && child_)
        host_->removeEventFilter(this);
    MoxDocument& document = document_;
    document.preview = nullptr;
    if (document.hostWindow)
        document.SendHostMessage(MoxMessage::DestroyWindow, 0);
    else if (!child_)
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    const bool freeDocument = document.options.autoDelete != 0;
    // The frame goes when control is back in the event loop (this may run inside one of its
    // own handlers); the document is freed now, so its handle is invalid when this returns.
    deleteLater();
    if (freeDocument)
        delete &document;
}

// ---- Making the window ------------------------------------------------------------------------

RFrameWindow* PreviewOf(MoxDocument& document, bool create)
{
    if (document.preview)
        return static_cast<RFrameWindow*>(document.preview);
    if (!create)
        return nullptr;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        document.lastError = MOX_ERROR_NO_WINDOWS;
        return nullptr;
    }
    return new RFrameWindow(document, document.hostWindow);
}
