/*
 * Tests the message box front end through its scripted responder, which records each box shown and
 * hands out prepared answers in order, and through the unattended mode, which writes each box to
 * stderr. A ScriptedMessages object answers while it lives, and an outer one takes over again when
 * an inner one goes. Once the prepared answers run out, or when there are none, a box returns the
 * default of its style, which is the first button of its set. In the unattended mode a scripted
 * responder still answers before the default is taken.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

TEST(MessageBox, ScriptedResponderRecordsTextCaptionAndStyleAndGivesPreparedAnswers)
{
    ScriptedMessages messages;
    // Answers are used in the order given, one per box, whatever its buttons: IDCANCEL answers a
    // Yes/No box below.
    messages.Answer(IDNO);
    messages.Answer(IDCANCEL);

    EXPECT_EQ(MessageBox("Save changes?", "Tavrin", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBox("Really?", "", MB_YESNO), IDCANCEL);
    // Prepared answers used up: the default (first) button answers.
    EXPECT_EQ(MessageBox("Invalid Path", "/tmp/a.tvd"), IDOK);

    ASSERT_EQ(messages.Shown().size(), 3u);
    EXPECT_EQ(messages.Shown()[0].caption, "Tavrin");
    EXPECT_EQ(messages.Shown()[0].style, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(messages.Shown()[2].caption, "/tmp/a.tvd");
    EXPECT_TRUE(messages.WasShown("Invalid Path"));
    // WasShown matches the whole text, not a prefix of it.
    EXPECT_FALSE(messages.WasShown("Invalid"));
}

TEST(MessageBox, DefaultAnswerIsTheFirstButtonOfEachSet)
{
    const struct {
        unsigned style;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},           {MB_OKCANCEL, IDOK},       {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNOCANCEL, IDYES}, {MB_RETRYCANCEL, IDRETRY}, {MB_ABORTRETRYIGNORE, IDABORT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultAnswer(c.style), c.answer) << "style " << c.style;
}

TEST(MessageBox, NestedResponderRestoresTheOuterOne)
{
    ScriptedMessages outer;
    {
        ScriptedMessages inner;
        MessageBox("inner");
        EXPECT_EQ(inner.Shown().size(), 1u);
    }
    MessageBox("outer");
    ASSERT_EQ(outer.Shown().size(), 1u);
    EXPECT_EQ(outer.Shown()[0].text, "outer");
}

TEST(MessageBox, AnUnattendedRunWritesEachBoxAndTakesItsDefaultWithoutADialog)
{
    // The widget application of the test runner could show a dialog: unattended, none waits.
    AnswerUnattended();
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox("Delete anyway?", {}, MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(MessageBox("Failed to save PDF file.", "Export", MB_OKCANCEL), IDOK);
    // Each box becomes one line, led by its caption and a colon only when the caption is not
    // empty.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Delete anyway?\nExport: Failed to save PDF file.\n");
    {
        ScriptedMessages scripted;  // a test's script still answers first
        scripted.Answer(IDNO);
        EXPECT_EQ(MessageBox("Delete anyway?", {}, MB_YESNO), IDNO);
    }
}
