// The Items screen stepping through 1,000 and 100,000 items described by 20 parameters: one
// "Next" click (the store moves on, the screen reads and shows the new item's values, links,
// colours and description). Stepping must stay instant however large the dataset is: the time
// of a step may not grow with the number of items.
#include "bench/DatasetGenerator.h"
#include "platform/MessageBox.h"
#include "screens/DovaneItemEdit.h"
#include "store/DovaneDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The generated dataset, opened in the dataset store, and the screen shown over it.
class SteppedScreen {
public:
    explicit SteppedScreen(int items)
    {
        if (!GenerateAndOpenDataset(folder_.filePath("items.tvd").toStdString(), {items, 20, 4}))
            std::abort();
        screen_ = std::make_unique<CDovaneItemEdit>(TheDatabase());
        screen_->resize(900, 650);
        screen_->show();
        screen_->Reload();
    }
    ~SteppedScreen()
    {
        screen_.reset();
        TheDatabase().CloseDataset();
    }

    // One click on "Next", or on "Previous" at the end of the list, so that a long run walks
    // back and forth through the whole dataset.
    void Step()
    {
        if (!screen_->NextItemButton()->isEnabled())
            forward_ = false;
        else if (!screen_->PreviousButton()->isEnabled())
            forward_ = true;
        screen_->OnStep(forward_);
        QCoreApplication::processEvents();
    }

private:
    QTemporaryDir folder_;
    std::unique_ptr<CDovaneItemEdit> screen_;
    bool forward_ = true;
};

void NextItem(benchmark::State& state)
{
    SteppedScreen screen(int(state.range(0)));
    for (auto _ : state)
        screen.Step();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(NextItem)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AnswerUnattended();  // a question of the screen is written out and answered by default
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
