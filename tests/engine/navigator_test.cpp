// The navigator: the arrows' rules at their edges, the mandatory count, and
// where a move leaves the position, the furthest position and the question.
#include "flow/navigator.h"
#include "flow/question_sequence.h"

#include <gtest/gtest.h>

using namespace vedalin;

namespace {

// 23 questions, 10 of them mandatory.
NavigationRules rules(bool auto_finish, bool going_back, bool may_skip) {
    return {23, 10, auto_finish, going_back, may_skip};
}

} // namespace

TEST(NavigatorRules, WhatForwardDoesAtAPosition) {
    using enum ForwardStep;
    const struct {
        NavigationRules rules;
        int position;
        bool answered;
        ForwardStep step;
    } cases[] = {
        // The last mandatory position finishes, answered or not, only with
        // no way back.
        {rules(true, false, false), 10, false, FinishTest},
        {rules(true, false, false), 10, true, FinishTest},
        {rules(true, true, false), 10, true, Move},
        {rules(false, false, false), 10, true, Move},
        {rules(true, false, false), 9, true, Move},
        {rules(true, false, false), 11, true, Move},
        // Nothing follows the last question, answered or not.
        {rules(false, false, true), 23, true, AtLastQuestion},
        {rules(false, true, true), 23, false, AtLastQuestion},
        // Every question mandatory: the finish comes first.
        {{23, 23, true, false, false}, 23, true, FinishTest},
        // Unanswered: asked only where there is no way back.
        {rules(false, false, true), 5, false, AskLeaveUnanswered},
        {rules(false, false, false), 5, false, AskLeaveUnanswered},
        {rules(false, true, false), 5, false, Move},
        {rules(false, false, false), 5, true, Move},
        // The start: position 0 counts as answered.
        {rules(false, false, false), 0, true, Move},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(forwardStep(c.rules, c.position, c.answered), c.step)
            << c.position << (c.answered ? " answered" : " unanswered")
            << (c.rules.auto_finish ? " auto-finish" : "") << (c.rules.going_back ? " back" : "");
    }
}

TEST(NavigatorRules, WhereTheArrowsLead) {
    const struct {
        bool may_skip;
        int position;
        bool answered;
        int next;
    } forward[] = {
        {false, 0, true, 1},   {false, 5, true, 6},  {false, 5, false, 5},   {true, 5, false, 6},
        {true, 22, false, 23}, {true, 23, true, 23}, {false, 23, false, 23},
    };
    for (const auto& c : forward) {
        EXPECT_EQ(nextPosition(rules(false, false, c.may_skip), c.position, c.answered), c.next)
            << c.position << " " << c.answered << " " << c.may_skip;
    }
    EXPECT_EQ(previousPosition(0), 0);
    EXPECT_EQ(previousPosition(1), 1);
    EXPECT_EQ(previousPosition(2), 1);
    EXPECT_EQ(previousPosition(23), 22);
    EXPECT_FALSE(backReachable(0));
    EXPECT_FALSE(backReachable(1));
    EXPECT_TRUE(backReachable(2));
}

TEST(NavigatorRules, MandatoryCount) {
    const struct {
        int setting;
        int questions;
        int mandatory;
    } cases[] = {
        {0, 23, 5},   {-3, 23, 5},  {5, 23, 5}, {6, 23, 6}, {23, 23, 23},
        {24, 23, 23}, {70, 23, 23}, {3, 3, 5},  {4, 3, 3},  {300, 400, 255},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mandatoryCount(c.setting, c.questions), c.mandatory)
            << c.setting << " of " << c.questions;
    }
}

TEST(Navigator, TheFurthestPositionFollowsAndTheQuestionComesFromTheOrder) {
    Navigator n;
    EXPECT_EQ(n.position(), 0);
    EXPECT_EQ(n.question(), 0);
    n.start(10, 5);
    n.setSequence({3, 7});
    EXPECT_EQ(n.mandatoryCount(), 5);
    EXPECT_EQ(n.sequence(), (QuestionSequence{3, 7}));
    n.moveTo(4);
    EXPECT_EQ(n.position(), 4);
    EXPECT_EQ(n.furthest(), 4);
    // The question follows only when it is shown.
    EXPECT_EQ(n.question(), 0);
    n.showQuestionAtPosition();
    EXPECT_EQ(n.question(), questionAtPosition(4, 3, 7, 10));
    EXPECT_EQ(n.question(), 1);
    n.moveTo(2);
    n.showQuestionAtPosition();
    EXPECT_EQ(n.position(), 2);
    EXPECT_EQ(n.furthest(), 4);
    EXPECT_EQ(n.question(), 7);
    // Never outside the test.
    n.moveTo(11);
    EXPECT_EQ(n.position(), 10);
    EXPECT_EQ(n.furthest(), 10);
    n.moveTo(-1);
    n.showQuestionAtPosition();
    EXPECT_EQ(n.position(), 0);
    EXPECT_EQ(n.question(), 0);
    EXPECT_EQ(n.furthest(), 10);
    // A new run starts from nothing.
    n.start(10, 5);
    EXPECT_EQ(n.furthest(), 0);
    // The authored order: each position shows its own question.
    n.setSequence({0, 1});
    for (int p = 1; p <= 10; ++p) {
        n.moveTo(p);
        n.showQuestionAtPosition();
        EXPECT_EQ(n.question(), p);
    }
}
