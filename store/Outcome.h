// What an operation of the logic layers (a store, the query engine, an export) tells its caller:
// whether it succeeded, and the messages the user is to see because of it, in the order they
// are to be shown (a failure's text, or a notice such as the size a compaction reached). Logic
// never shows them: a screen shows them through the platform message box (ShowMessages), a
// headless command prints them.
#pragma once

#include "platform/MessageText.h"

#include <string>
#include <utility>
#include <vector>

class [[nodiscard]] Outcome {
public:
    // Succeeded, with nothing to tell.
    Outcome() = default;

    // Failed, telling why.
    static Outcome Failed(std::string text, std::string caption = {}, unsigned style = MB_OK)
    {
        Outcome outcome;
        outcome.succeeded_ = false;
        outcome.Tell(std::move(text), std::move(caption), style);
        return outcome;
    }
    // Failed with nothing (more) to tell: the user has been told already, or chose to stop.
    static Outcome FailedSilently()
    {
        Outcome outcome;
        outcome.succeeded_ = false;
        return outcome;
    }
    // Succeeded, telling something.
    static Outcome Notice(std::string text, std::string caption = {}, unsigned style = MB_OK)
    {
        Outcome outcome;
        outcome.Tell(std::move(text), std::move(caption), style);
        return outcome;
    }

    bool Succeeded() const { return succeeded_; }
    explicit operator bool() const { return succeeded_; }
    const std::vector<ShownMessage>& Messages() const { return messages_; }
    // The first message's text, or `fallback` when there is none (a headless command's one line).
    std::string FirstText(const std::string& fallback = {}) const
    {
        return messages_.empty() ? fallback : messages_.front().text;
    }

    // Adds a message after those already held; the success stays as it was.
    Outcome& Tell(std::string text, std::string caption = {}, unsigned style = MB_OK)
    {
        messages_.push_back({std::move(text), std::move(caption), style});
        return *this;
    }
    // Adds what `later` tells after this one's messages; fails when either failed.
    Outcome& Then(const Outcome& later)
    {
        AlsoTell(later);
        succeeded_ = succeeded_ && later.succeeded_;
        return *this;
    }
    // Adds what `later` tells after this one's messages; the success stays as it was (a side
    // step whose failure the user hears of but that does not fail the whole).
    Outcome& AlsoTell(const Outcome& later)
    {
        messages_.insert(messages_.end(), later.messages_.begin(), later.messages_.end());
        return *this;
    }

private:
    bool succeeded_ = true;
    std::vector<ShownMessage> messages_;
};
