// The preview window of a document: a frame holding the tool bar, the rulers around the page
// view and the status bar. It runs the preview's commands (from buttons, keys and MoxSendKey),
// keeps the bars in step with the zoom and page, and carries out the closing protocol: refused
// while printing, then the host's can-close answer, then (auto delete) destruction with the
// document or (without) hiding with the close-window message.
// A top-level frame belongs to the host window; with open flag bit 15 it is a child that fills
// the host window and follows its size.
#pragma once

#include "moxprint/core/PreviewLink.h"
#include "moxprint/preview/KeyTable.h"
#include "moxprint/preview/PreviewCommands.h"

#include <QWidget>

#include <functional>
#include <map>

struct MoxDocument;
struct MoxPage;
class MoxPreviewClient;
class MoxRuler;
class MoxStatusBar;
class QAction;
class QLabel;
class QToolBar;

class RFrameWindow : public QWidget, public MoxPreviewLink {
    Q_OBJECT
public:
    RFrameWindow(MoxDocument& document, QWidget* host);
    ~RFrameWindow() override;

    // ---- MoxPreviewLink ----
    QWidget* Frame() override { return this; }
    bool MayClose() const override;
    void DestroyWindow() override;
    void Refresh() override;

    // ---- Commands and keys ----
    void Command(int command);
    // Runs key function `index` as if its key were pressed; false for an unknown index.
    bool RunKeyFunction(int index);
    // A key press of the page view: the key table's function for it, if any.
    bool HandleKey(int qtKey, Qt::KeyboardModifiers modifiers);
    MoxKeyTable& Keys() { return keys_; }

    // ---- View ----
    void SetZoom(double zoom);
    void GotoVisiblePage(int number);
    // Runs `paint` with the page the view shows made the document's current page (a file
    // document reads it), then returns to the page that was current.
    void WithVisiblePage(const std::function<void(const MoxPage&)>& paint);
    // Width and height of the visible page in 0.1 mm.
    QSize VisibleSheet() const { return visibleSheet_; }
    void Show(int mode);
    void Center(int width, int height, QWidget* reference);
    void SetLanguage(int language);
    void SetRulersInInches(bool inches);
    void SetCloseButtonEnabled(bool on);
    void SetMailButtonEnabled(bool on);
    void SetStatusText(const QString& text);  // empty: "Ready"
    void UpdateBars();
    void UpdateRulers();
    void AfterZoomChange();
    // The close request of the close button, the close key and the window's close box.
    void RequestClose();

    MoxPreviewClient* Client() const { return client_; }
    MoxStatusBar* StatusBar() const { return statusBar_; }
    QToolBar* ToolBar() const { return toolBar_; }
    QAction* Action(int command) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolBar();
    void AddAction(int command, int tipText, const char* iconName);
    void RetranslateTexts();
    void ShowUsage();
    void ShowInformation();
    void FollowHost();
    bool KeyAllowed(int command) const;
    void ReadVisibleSheet();

    MoxDocument& document_;
    QWidget* host_;
    bool child_;
    int language_ = 0;
    MoxKeyTable keys_;
    QToolBar* toolBar_ = nullptr;
    std::map<int, QAction*> actions_;
    std::map<int, int> tipOf_;
    MoxRuler* xRuler_ = nullptr;
    MoxRuler* yRuler_ = nullptr;
    QLabel* corner_ = nullptr;
    MoxPreviewClient* client_ = nullptr;
    MoxStatusBar* statusBar_ = nullptr;
    QString statusText_;
    bool destroying_ = false;
    bool mailEnabled_ = true;
    bool closeEnabled_ = true;
    QSize visibleSheet_{2100, 2970};
};

// The document's preview window, made now when `create` and the host has a QApplication; null
// otherwise (MOX_ERROR_NO_WINDOWS is then recorded when `create`).
RFrameWindow* PreviewOf(MoxDocument& document, bool create);
