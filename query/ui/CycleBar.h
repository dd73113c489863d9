// CCycleBar: the cycle tool bar of the result screen, shown under the tool bar while the user
// wants it. It steps the result list through arrangements of its parameter columns, each one
// re-sorting the rows: all arrangements in lexicographic order ("All") or the permutations saved
// for the query ("Saved"), by hand (Next, Previous, Reset) or automatically ("Auto": Start,
// Stop) at the speed of its slider, 5000 / speed ms between steps. Add saves the shown
// arrangement under a name; Delete removes the chosen saved one; "Saved:" lists the saved ones
// and applies the one chosen.
//
// The automatic stepping runs on a worker thread (query/CycleWorker.h); its synchronous send is
// a blocking queued call into this bar on the window thread, and the delay timer here sets the
// worker's step event. Stopping, finishing, removing the bar and ending the screen all end the
// thread before they return.
//
// The bar lives from the "Cycle toolbar" command until the command is given again or the
// screen lets it go; the screen owns it and gives it what it needs through ICycleHost. Source,
// mode and number start at All, Manual and the shown arrangement's number whenever the list is
// filled again.
#pragma once

#include "query/CycleWorker.h"
#include "query/Permutations.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class CDovaneView;
class QAction;
class QComboBox;
class QLabel;
class QSlider;
class QTimer;
class QToolBar;

// The buttons of the bar, in their order.
inline constexpr int ID_CYCLE_START = 32850;
inline constexpr int ID_CYCLE_STOP = 32851;
inline constexpr int ID_CYCLE_PREVIOUS = 32852;
inline constexpr int ID_CYCLE_NEXT = 32854;
inline constexpr int ID_CYCLE_RESET = 32857;
inline constexpr int ID_CYCLE_ADD = 32855;
inline constexpr int ID_CYCLE_DELETE = 32856;

inline constexpr const char* kCycleCounterFormat = "%d / %d";
inline constexpr const char* kCycleSpeedTip = "Cycling speed";
inline constexpr const char* kCycleTooManyText =
    "Using the Cycle feature with more than %d parameters selected will take a long time.";
inline constexpr const char* kCycleTooFewText =
    "Applying the Cycle feature to data with less than %d parameters selected probably will be "
    "useless. ";

// What the bar needs of the result screen.
class ICycleHost {
public:
    virtual ~ICycleHost() = default;
    virtual CDovaneView& Engine() = 0;
    virtual int32_t CurrentQueryId() const = 0;
    // The parameter columns in the order the list shows them now (entries 2 .. n+1 of the
    // screen's column order array).
    virtual PermutationOrder ListOrder() const = 0;
    // Shows the parameter columns in `order` and re-sorts the rows by them.
    virtual bool ApplyOrder(const PermutationOrder& order) = 0;
    // "Data changed\nSave changes?" when the list has unsaved edits; false when they could not be
    // saved and the bar leaves the list as it is.
    virtual bool OfferToSavePendingEdits() = 0;
    // The slider's position, kept by the screen for as long as it lives (1 to 10).
    virtual int CycleSpeed() const = 0;
    virtual void SetCycleSpeed(int speed) = 0;
};

class CCycleBar : public QWidget {
    Q_OBJECT

public:
    enum class Mode : int { Manual = 0, Auto = 1 };

    CCycleBar(ICycleHost& host, QWidget* parent = nullptr);
    // Ends a running cycle first.
    ~CCycleBar() override;

    // ---- Commands ------------------------------------------------------------------------------
    // Runs one of the seven buttons' commands; false for another command.
    bool RunCommand(int command);
    // The enabling of a button (false for another command).
    bool IsCommandEnabled(int command) const;
    // Enables or disables a button.
    void EnableButton(int command, bool enable);

    // ---- What the screen tells the bar ----------------------------------------------------------
    // The list was filled again: start over from the arrangement it shows.
    void Restart();
    // The user moved a column by hand: the number and the "Saved:" choice follow the new order.
    void OrderChangedByUser();
    // Ends a running cycle and waits for its thread.
    void StopCycle();
    bool IsRunning() const { return running_; }
    // A worker thread exists (running, or ended and not yet joined).
    bool HasWorkerThread() const { return worker_->IsStarted(); }

    // ---- State -----------------------------------------------------------------------------------
    CycleSource Source() const { return source_; }
    Mode StepMode() const { return mode_; }
    int64_t Number() const { return number_; }
    int64_t Total() const { return total_; }
    // The delay between automatic steps is base / speed ms; 5000 ms unless a test shortens it.
    void SetBaseDelay(int milliseconds) { baseDelay_ = milliseconds; }

    // ---- Controls --------------------------------------------------------------------------------
    QAction* Button(int command) const;
    QSlider* SpeedSlider() const { return speed_; }
    QLabel* CounterText() const { return counter_; }
    QComboBox* SourceBox() const { return sourceBox_; }
    QComboBox* ModeBox() const { return modeBox_; }
    QComboBox* SavedBox() const { return savedBox_; }

signals:
    // The enabling of the bar's controls changed.
    void stateChanged();

private:
    void BuildControls();
    QAction* AddButton(int command, const char* text, const char* themeIcon, int standardIcon);

    void OnModeChosen(int mode);
    void OnSourceChosen(int source);
    void OnSavedChosen(int entry);
    void OnSpeedChanged(int speed);

    void Step(bool forward);
    void Reset();
    void Start();
    void Stop();
    void AddPermutation();
    void DeletePermutation();

    // The worker's synchronous send, on the window thread.
    void ShowStep(const CycleStep& step);
    void SendStep(const CycleStep& step);
    void EndWorker();
    void OnDelayElapsed();

    int ParameterCount() const;
    PermutationOrder ShownOrder() const;
    bool Show(const PermutationOrder& order);
    void DisableEverything();
    void ReloadSaved();
    void UpdateSavedSelection();
    void UpdateCounter();
    void SelectSaved(int index);
    void FallBackToAll();
    void RewindToFirst(PermutationOrder& order);
    int64_t TotalOfSource() const;
    CPermutations& Saved() const;

    ICycleHost& host_;
    QSlider* speed_ = nullptr;
    QLabel* counter_ = nullptr;
    QComboBox* sourceBox_ = nullptr;
    QComboBox* modeBox_ = nullptr;
    QComboBox* savedBox_ = nullptr;
    QToolBar* buttons_ = nullptr;
    QTimer* delay_ = nullptr;

    CycleSource source_ = CycleSource::All;
    Mode mode_ = Mode::Manual;
    int n_ = 0;
    int64_t number_ = 0;
    int64_t total_ = 1;
    bool running_ = false;
    int baseDelay_ = 5000;

    CycleEvents events_;
    std::unique_ptr<CCycleWorker> worker_;
};
