// Message boxes: every message the user sees goes through MessageBox(), so that tests can answer
// the questions and record each text and caption (ScriptedMessages). Without a widget
// application (a headless command) the text goes to standard error and the default button is
// the answer.
#pragma once

#include "platform/MessageText.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class QWidget;

// Shows a modal message box and returns the chosen button. `owner` may be null (a box without
// owner).
int MessageBox(const std::string& text, const std::string& caption = {}, unsigned style = MB_OK,
               QWidget* owner = nullptr);

// Shows each message in order, as MessageBox would (the messages a logic layer handed back).
void ShowMessages(const std::vector<ShownMessage>& messages, QWidget* owner = nullptr);

// The answer a box gives when nobody chooses: the first button of its set.
int DefaultAnswer(unsigned style);

// For a run that nobody watches (a benchmark driving a screen): from now on every box is written
// to standard error and answered with its default button, as in a headless command, even where a
// widget application could show it.
void AnswerUnattended();

// Replaces the real dialog for as long as it lives: records every message and answers with the
// prepared answers in order, then with the default button. One at a time.
class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    void Answer(int answer) { answers_.push_back(answer); }
    const std::vector<ShownMessage>& Shown() const { return shown_; }
    std::vector<std::string> Texts() const;
    bool WasShown(const std::string& text) const;
    void Clear() { shown_.clear(); }

private:
    friend int MessageBox(const std::string&, const std::string&, unsigned, QWidget*);
    int Respond(const ShownMessage& message);

    std::vector<ShownMessage> shown_;
    std::deque<int> answers_;
    ScriptedMessages* previous_ = nullptr;
};
