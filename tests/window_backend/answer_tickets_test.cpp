/*
 * Checks the store that holds an answer's bytes under a ticket until they are taken. hold gives
 * the ticket, take hands the bytes back once, and a later take gets nullopt. Time comes from a
 * clock the tests move by hand, so expiry needs no waiting.
 */
#include "shell/gtk/answer_tickets.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace ridgeward;
using namespace std::chrono_literals;

namespace {

struct fake_clock {
    gtk::answer_tickets::clock::time_point now{};
    // The returned object reads the time through the captured this, so the clock must outlive it
    // and stay where it is.
    [[nodiscard]] gtk::answer_tickets tickets(gtk::answer_tickets::clock::duration lifetime = 60s) {
        return gtk::answer_tickets([this] { return now; }, lifetime);
    }
};

std::string every_byte() {
    std::string bytes;
    for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
    return bytes;
}

TEST(AnswerTickets, HandsOutEachAnswerOnceAsItWasHeld) {
    fake_clock clock;
    auto tickets = clock.tickets();
    auto full = tickets.hold(every_byte());
    auto empty = tickets.hold("");
    ASSERT_TRUE(full && empty);
    EXPECT_NE(*full, *empty);
    EXPECT_EQ(tickets.take(*full), every_byte());
    // An empty answer comes back as an empty string, which differs from the nullopt of a spent
    // ticket.
    EXPECT_EQ(tickets.take(*empty), std::string());
    EXPECT_EQ(tickets.take(*full), std::nullopt);
    EXPECT_EQ(tickets.take(*empty), std::nullopt);
}

TEST(AnswerTickets, TicketsAre128RandomBitsInHex) {
    fake_clock clock;
    auto tickets = clock.tickets();
    auto first = tickets.hold("a");
    auto second = tickets.hold("a");
    ASSERT_TRUE(first && second);
    // 32 hex digits of 4 bits each give the 128 bits.
    EXPECT_EQ(first->size(), 32U);
    EXPECT_EQ(first->find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(*first, *second);
}

TEST(AnswerTickets, RefusesUnknownTickets) {
    fake_clock clock;
    auto tickets = clock.tickets();
    auto held = tickets.hold("bytes");
    ASSERT_TRUE(held);
    for (const std::string unknown : {std::string(), std::string("0123456789abcdef0123456789abcdef"), held->substr(1),
                                      *held + "0", std::string("../") + *held}) {
        EXPECT_EQ(tickets.take(unknown), std::nullopt) << unknown;
    }
    // The near misses above must not have used up the real ticket.
    EXPECT_EQ(tickets.take(*held), "bytes");
}

TEST(AnswerTickets, ForgettingAllRefusesEveryTicketGivenBefore) {
    fake_clock clock;
    auto tickets = clock.tickets();
    auto before = tickets.hold("before");
    ASSERT_TRUE(before);
    tickets.forget_all();
    auto after = tickets.hold("after");
    ASSERT_TRUE(after);
    EXPECT_EQ(tickets.take(*before), std::nullopt);
    EXPECT_EQ(tickets.take(*after), "after");
}

TEST(AnswerTickets, ATicketLapsesAtTheEndOfItsLifetime) {
    fake_clock clock;
    auto tickets = clock.tickets(10s);
    auto kept = tickets.hold("kept");
    auto lapsing = tickets.hold("lapsing");
    ASSERT_TRUE(kept && lapsing);
    clock.now += 9s;
    EXPECT_EQ(tickets.take(*kept), "kept");
    // The age is now 9 + 1 = 10 seconds, exactly the lifetime, and that already counts as lapsed.
    clock.now += 1s;
    EXPECT_EQ(tickets.take(*lapsing), std::nullopt);
}

}  // namespace
