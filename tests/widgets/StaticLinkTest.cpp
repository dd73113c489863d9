/*
 * Tests for the link label. ShellTarget puts "mailto:" in front of a text that has an at sign
 * after its first character. A click hands that target to the shell opener, marks the link visited
 * and turns it to the visited colour. A target set with SetTarget is opened instead of the label
 * text, and an open that reports failure leaves the link unvisited.
 */
#include "widgets/StaticLink.h"

#include "platform/ShellOpen.h"

#include <gtest/gtest.h>

#include <QTest>

TEST(StaticLink, MailAddressesGetMailtoInFrontOfThem)
{
    const struct {
        const char* target;
        const char* opened;
        const char* why;
    } cases[] = {
        {"support@brennick.example", "mailto:support@brennick.example", "a plain mail address"},
        {"mailto:support@brennick.example", "mailto:support@brennick.example", "already marked"},
        {"https://www.brennick.example/tavrin", "https://www.brennick.example/tavrin",
         "no at sign"},
        {"@brennick.example", "@brennick.example", "an at sign first is no address"},
        {"x@y", "mailto:x@y", "the at sign right after the first character counts"},
    };
    // Each case prints its reason on failure, so it is clear which rule of the prefixing broke.
    for (const auto& c : cases)
        EXPECT_EQ(CStaticLink::ShellTarget(c.target).toStdString(), c.opened) << c.why;
}

TEST(StaticLink, AClickOpensTheTargetAndTurnsTheLinkPurple)
{
    // Targets() lists what was handed to the shell opener, so the click can be checked without
    // reading the link's own state.
    ScriptedShellOpen shell;
    CStaticLink link("support@brennick.example");
    link.resize(200, 20);
    EXPECT_EQ(link.palette().color(QPalette::WindowText), CStaticLink::UnvisitedColour());
    EXPECT_TRUE(link.font().underline());

    QTest::mouseClick(&link, Qt::LeftButton);
    ASSERT_EQ(shell.Targets().size(), 1u);
    EXPECT_EQ(shell.Targets()[0], "mailto:support@brennick.example");
    EXPECT_TRUE(link.Visited());
    EXPECT_EQ(link.palette().color(QPalette::WindowText), CStaticLink::VisitedColour());
}

TEST(StaticLink, ASetTargetWinsOverTheTextAndAFailedOpenChangesNothing)
{
    ScriptedShellOpen shell;
    // Answer(false) makes the shell open report failure, which Open passes on as its result.
    shell.Answer(false);
    CStaticLink link("Brennick");
    link.SetTarget("https://www.brennick.example/");
    // The set target is what reaches the shell, not the label text "Brennick".
    EXPECT_FALSE(link.Open());
    EXPECT_EQ(shell.Targets(), std::vector<std::string>{"https://www.brennick.example/"});
    EXPECT_FALSE(link.Visited());
    EXPECT_EQ(link.palette().color(QPalette::WindowText), CStaticLink::UnvisitedColour());
}
